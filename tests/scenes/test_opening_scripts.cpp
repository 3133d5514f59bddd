// The opening's flows (tests/scripts/opening_*.play) played with their front-end stretches
// replaced by a direct entry, so that they prove the scenes whatever the front end does.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Sound.hpp"
#include "engine/Script.hpp"
#include "scenes/common/Blocks.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// "enter start" does what the main menu's Start does, "enter continue" what Continue does.
const bool g_registered = [] {
    registerScriptCommand("enter", [](const ScriptLine& l) {
        if (l.words.size() != 2) return ScriptResult::error("usage: enter start|continue");
        for (int i = 0; i < 1200 && (busy != 0 || stagehand::changing()); ++i) runFrames(1);
        if (busy != 0 || stagehand::changing()) return ScriptResult::failed("busy " + std::to_string(busy) + " after 20 s");
        if (l.words[1] == "start") {
            playMusic({1});
            stagehand::changeScene("vl_story", "fadetocolor");
        } else if (l.words[1] == "continue") {
            hud::changeHUDtoGame();
            playMusic({scenes::chapter() + 1});
            stagehand::changeScene(userSettings[4].text(), "fadetocolor");
        } else {
            return ScriptResult::error("usage: enter start|continue");
        }
        return ScriptResult::ok();
    });
    return true;
}();

// The script with every "#> NAME" ... "#<" stretch replaced by "enter NAME".
std::string directVersion(const fs::path& file) {
    std::ifstream in(file);
    std::string line, out;
    bool skipping = false;
    while (std::getline(in, line)) {
        if (line.rfind("#> ", 0) == 0) {
            out += "enter " + line.substr(3) + "\n";
            skipping = true;
        } else if (line.rfind("#<", 0) == 0) {
            skipping = false;
            out += "\n";
        } else {
            out += skipping ? "\n" : line + "\n";  // keeps the line numbers of failures
        }
    }
    return out;
}

class OpeningScripts : public SceneFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(OpeningScripts, PlayWithTheScenesEnteredDirectly) {
    ASSERT_TRUE(start());
    fs::path source = fs::path(QV_SOURCE_DIR) / "tests/scripts" / GetParam();
    fs::path direct = saves / ("direct_" + GetParam());
    std::ofstream(direct) << directVersion(source);
    std::ostringstream out;
    int code = runScript(direct, out);
    EXPECT_EQ(code, 0) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Opening, OpeningScripts, ::testing::Values("opening_newgame.play", "opening_restart.play"),
                         [](const auto& info) {
                             std::string n = info.param.substr(8, info.param.size() - 13);
                             return n;
                         });

}  // namespace
}  // namespace qv::test
