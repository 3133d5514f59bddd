// The test-script runner: its report lines, its exit codes, and touches placed in the
// design space wherever the design space lies on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.hpp"
#include "engine/Engine.hpp"
#include "engine/Script.hpp"

namespace qv {
namespace {

// Plays small scripts through runScript and checks both the exit code and the exact report: 0 when
// every expectation held, 1 for a failed one, 2 for a line that can't be carried out. run() leaves
// the report in output, so each call overwrites the previous one. The touch tests build on the
// same helper, but change the screen size first and compare a log of delivered touches.
class ScriptTest : public test::EngineFixture {
protected:
    std::string output;
    int run(const std::string& script) {
        auto file = root / "test.play";
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before runScript opens it.
        std::ofstream(file) << script;
        std::ostringstream out;
        int code = runScript(file, out);
        output = out.str();
        return code;
    }
};

TEST_F(ScriptTest, AFailedExpectationNamesItsLineAndWhatWasThere) {
    newText(&stage(), {.text = "Quorvane"});
    newText(&stage(), {.text = "Hidden"})->isVisible = false;
    EXPECT_EQ(run("# a comment\n\nexpect text Quorvane\n  expect text Other words   \nexpect text Quorvane\n"), 1);
    EXPECT_EQ(output, "FAIL line 4: expect text Other words (got: Quorvane)\n");
    EXPECT_EQ(run("expect text Hidden\n"), 1);
    EXPECT_EQ(output, "FAIL line 1: expect text Hidden (got: Quorvane)\n");
}

TEST_F(ScriptTest, CountsTheExpectationsThatHeld) {
    newText(&stage(), {.text = "A # not a comment"});
    // After wait the # starts a comment, but after expect text it belongs to the expected text.
    EXPECT_EQ(run("expect text A # not a comment\nwait 100 # a comment\nexpect text A # not a comment\n"), 0);
    EXPECT_EQ(output, "ok: 2 expectations\n");
    EXPECT_EQ(Engine::get().frameCount(), 6u);
}

TEST_F(ScriptTest, UnknownCommandsAndBadArgumentsAreErrors) {
    const char* scripts[] = {"wait 10\nfly 1 2\nexpect text never reached\n", "expect colour red\n", "wait soon\n",
                             "tap 1\n", "drag 1 2 3 4 -5\n", "expect text\n", "wait 1e300\n",
                             "drag 1 2 3 4 1e300\n"};
    for (const char* s : scripts) {
        EXPECT_EQ(run(s), 2) << s;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(output.rfind("ERROR line ", 0), 0u) << output;
    }
    run(scripts[0]);
    EXPECT_EQ(output.rfind("ERROR line 2: fly 1 2 (", 0), 0u) << output;
}

// Where the design space lands on two screens: letterboxed at the sides, and above and below.
class ScriptTouch : public ScriptTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    ScriptTouch() {
        system.screenWidth = GetParam().first;
        system.screenHeight = GetParam().second;
    }
    std::vector<std::string> seen;
    // A 20x20 (design) area around a design point that logs what reaches it, in design units.
    void area(float x, float y, const std::string& n) {
        Engine& e = Engine::get();
        Vec2 p = e.designToDevice(x, y);
        float s = e.designFit().scale;
        auto r = newHitArea(&stage(), p.x, p.y, 20 * s, 20 * s);
        r->onTouch([this, n, s](const TouchEvent& t) {
            Engine::DesignFit f = Engine::get().designFit();
            // Undoes designToDevice; rounding absorbs the float error.
            int dx = int(std::lround((t.x - f.offsetX) / s)), dy = int(std::lround((t.y - f.offsetY) / s));
            seen.push_back(n + std::to_string(int(t.phase)) + "@" + std::to_string(dx) + "," + std::to_string(dy));
            // Without focus the drag's moves would be lost once they leave the 20x20 area.
            if (t.phase == TouchEvent::Began) setFocus(t.target);
            return true;
        });
    }
};

TEST_P(ScriptTouch, TapsAndDragsLandInDesignSpace) {
    area(700, 200, "a");
    area(40, 600, "b");
    Vec2 b = Engine::get().designToDevice(40, 600);
    // tapd takes device pixels, so the point is converted first, yet must be logged as 40,600.
    std::string tapd = "tapd " + std::to_string(std::lround(b.x)) + " " + std::to_string(std::lround(b.y)) + "\n";
    EXPECT_EQ(run("tap 705 195\ntap 660 200\n" + tapd + "drag 700 200 300 400 50\n"), 0) << output;
    // The tap at 660 misses a, which spans 690 to 710, and logs nothing. The 50 drag makes three
    // equal moves: 700 - 400/3 rounds to 567, 200 + 200/3 to 267.
    EXPECT_EQ(seen, (std::vector<std::string>{"a0@705,195", "a2@705,195", "b0@40,600", "b2@40,600", "a0@700,200", "a1@567,267",
                                              "a1@433,333", "a1@300,400", "a2@300,400"}));
}

INSTANTIATE_TEST_SUITE_P(ScriptScreens, ScriptTouch, ::testing::Values(std::pair{1136, 726}, std::pair{1024, 768}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
}  // namespace qv
