// Touch: offered topmost first until handled, visibility rules, focus, transformed boxes and
// handlers that change the tree while a touch is being delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.hpp"
#include "engine/Engine.hpp"

namespace qv {
namespace {

using test::EngineFixture;

class TouchTest : public EngineFixture {
protected:
    std::string log;  // one letter per delivery, the object's name

    // A rect that logs its name and answers `handled`.
    std::shared_ptr<Shape> target(Group* parent, const std::string& n, float x, float y, float w, float h, bool handled = true) {
        auto r = newRect(parent, x, y, w, h);
        r->name = n;
        r->onTouch([this, n, handled](const TouchEvent&) {
            log += n;
            return handled;
        });
        return r;
    }
    static void touch(TouchEvent::Phase phase, float x, float y) {
        Engine::get().injectTouch(phase, x, y);
        steps(1);
    }
};

TEST_F(TouchTest, OfferedTopmostFirstUntilAHandlerTakesIt) {
    target(&stage(), "a", 100, 100, 50, 50);
    target(&stage(), "b", 100, 100, 50, 50, false);
    auto group = newGroup(&stage());
    target(group.get(), "c", 100, 100, 50, 50, false);
    target(&stage(), "d", 300, 300, 50, 50);  // topmost, but elsewhere
    touch(TouchEvent::Began, 110, 110);
    EXPECT_EQ(log, "cba");
    log.clear();
    group->toBack();
    touch(TouchEvent::Began, 110, 110);
    EXPECT_EQ(log, "ba");
}

struct Visibility {
    bool isVisible;
    float alpha, parentAlpha;
    bool parentVisible, isHitTestable, touched;
};

TEST_F(TouchTest, HiddenObjectsTakeTouchesOnlyWhenHitTestable) {
    const Visibility cases[] = {
        {true, 1, 1, true, false, true},    {false, 1, 1, true, false, false}, {false, 1, 1, true, true, true},
        {true, 0, 1, true, false, false},   {true, 0, 1, true, true, true},    {true, 1, 0, true, false, false},
        {true, 1, 1, false, false, false},
    };
    for (const auto& c : cases) {
        auto parent = newGroup(&stage());
        parent->alpha = c.parentAlpha;
        parent->isVisible = c.parentVisible;
        auto r = target(parent.get(), "x", 100, 100, 50, 50);
        r->isVisible = c.isVisible;
        r->alpha = c.alpha;
        r->isHitTestable = c.isHitTestable;
        log.clear();
        touch(TouchEvent::Began, 100, 100);
        EXPECT_EQ(log == "x", c.touched) << "visible " << c.isVisible << " alpha " << c.alpha << " parent alpha "
                                         << c.parentAlpha << " parent visible " << c.parentVisible << " hit-testable "
                                         << c.isHitTestable;
        parent->removeSelf();
    }
    // The game's hotspots are invisible and take touches.
    auto hotspot = newHitArea(&stage(), 400, 400, 20, 20);
    hotspot->onTouch([this](const TouchEvent&) { return log += "h", true; });
    log.clear();
    touch(TouchEvent::Began, 405, 405);
    EXPECT_EQ(log, "h");
}

TEST_F(TouchTest, FocusKeepsTheRestOfTheTouchWhereverItGoes) {
    std::vector<std::string> seen;
    auto knob = newRect(&stage(), 100, 100, 40, 40);
    knob->onTouch([&](const TouchEvent& e) {
        seen.push_back(std::to_string(int(e.phase)) + "@" + std::to_string(int(e.x)) + "," + std::to_string(int(e.xStart)));
        if (e.phase == TouchEvent::Began) setFocus(e.target);
        return true;
    });
    target(&stage(), "o", 500, 500, 100, 100);  // where the drag ends, above the knob in order
    touch(TouchEvent::Began, 100, 100);
    EXPECT_EQ(focus(), knob.get());
    touch(TouchEvent::Moved, 300, 300);
    touch(TouchEvent::Moved, 500, 500);
    touch(TouchEvent::Ended, 510, 510);
    EXPECT_EQ(seen, (std::vector<std::string>{"0@100,100", "1@300,100", "1@500,100", "2@510,100"}));
    EXPECT_EQ(log, "");
    EXPECT_EQ(focus(), nullptr);

    // Without focus the moves go to whatever lies under them.
    seen.clear();
    knob->onTouch([&](const TouchEvent&) { return seen.push_back("k"), true; });
    touch(TouchEvent::Began, 100, 100);
    touch(TouchEvent::Moved, 500, 500);
    touch(TouchEvent::Ended, 500, 500);
    EXPECT_EQ(seen, std::vector<std::string>{"k"});
    EXPECT_EQ(log, "oo");
}

struct Transformed {
    float rotation, xScale, yScale, groupScale;
    float px, py;
    bool hit;
};

TEST_F(TouchTest, TransformedObjectsHitTestByTheirTransformedBox) {
    // A 100x20 rect centred on (400, 300).
    const Transformed cases[] = {
        {0, 1, 1, 1, 445, 300, true},    {0, 1, 1, 1, 400, 315, false},
        {90, 1, 1, 1, 400, 345, true},   {90, 1, 1, 1, 445, 300, false},   // now standing upright
        {45, 1, 1, 1, 430, 330, true},   {45, 1, 1, 1, 445, 300, false},
        {0, 2, 1, 1, 495, 300, true},    {0, 2, 1, 1, 505, 300, false},
        {0, 1, 3, 1, 400, 328, true},    {0, 1, 3, 1, 400, 332, false},
        {0, 1, 1, 2, 890, 600, true},    {0, 1, 1, 2, 800, 625, false},   // inside a group scaled about the stage's corner
        {180, -1, 1, 1, 445, 300, true}, {0, 1, 1, 0, 20, 20, false},     // mirrored; a group shrunk to nothing
        {0, 0, 1, 1, 700, 100, false},   {30, 1, 0, 1, 100, 600, false},  // flattened objects cover nowhere
    };
    for (const auto& c : cases) {
        auto group = newGroup(&stage());
        group->xScale = group->yScale = c.groupScale;
        auto r = target(group.get(), "r", 400, 300, 100, 20);
        r->rotation = c.rotation;
        r->xScale = c.xScale;
        r->yScale = c.yScale;
        log.clear();
        touch(TouchEvent::Began, c.px, c.py);
        EXPECT_EQ(log == "r", c.hit) << "rotation " << c.rotation << " scale " << c.xScale << "x" << c.yScale << " group "
                                     << c.groupScale << " at " << c.px << "," << c.py;
        group->removeSelf();
    }
}

TEST_F(TouchTest, HandlersMayRemoveThemselvesAndOthersWhileTheTouchIsDelivered) {
    auto bottom = target(&stage(), "b", 100, 100, 50, 50);
    auto middle = target(&stage(), "m", 100, 100, 50, 50, false);
    auto group = newGroup(&stage());
    auto top = newRect(group.get(), 100, 100, 50, 50);
    top->onTouch([&](const TouchEvent& e) {
        log += "t";
        top->onTouch(nullptr);     // replaces the running handler
        middle->removeSelf();       // beneath: must not be offered the touch any more
        e.target->removeSelf();     // itself, while its handler runs
        return false;
    });
    touch(TouchEvent::Began, 110, 110);
    EXPECT_EQ(log, "tb");
    EXPECT_TRUE(top->removed());
    EXPECT_TRUE(middle->removed());
    top.reset();
    middle.reset();

    // A focused object that removes its whole scene while dragged.
    log.clear();
    auto scene = newGroup(&stage());
    auto knob = newRect(scene.get(), 300, 300, 50, 50);
    knob->onTouch([&, s = scene.get()](const TouchEvent& e) {
        log += "k";
        if (e.phase == TouchEvent::Began) setFocus(e.target);
        if (e.phase == TouchEvent::Moved) s->removeSelf();
        return true;
    });
    knob.reset();
    scene.reset();  // only the stage holds the scene now
    touch(TouchEvent::Began, 300, 300);
    touch(TouchEvent::Moved, 110, 110);
    touch(TouchEvent::Moved, 110, 110);  // the focus is gone: the bottom rect gets it
    touch(TouchEvent::Ended, 110, 110);
    EXPECT_EQ(log, "kkbb");
    EXPECT_EQ(focus(), nullptr);
}

// Rings nested about one centre: the smaller circle lies above and takes the touch within its
// radius; beyond it the touch reaches the larger one, and beyond every radius nothing does.
TEST_F(TouchTest, HitCirclesTakeTouchesWithinTheirRadius) {
    for (auto [name, radius] : {std::pair{"o", 100.0f}, {"m", 60.0f}, {"i", 20.0f}}) {
        auto ring = newHitCircle(&stage(), 160, 120, radius);
        ring->onTouch([this, n = std::string(name)](const TouchEvent&) { return log += n, true; });
    }
    struct Point {
        float x, y;
        const char* got;
    };
    const Point cases[] = {{160, 120, "i"}, {179, 120, "i"}, {160, 141, "m"}, {202, 162, "m"},
                           {218, 120, "m"}, {222, 120, "o"}, {230, 190, "o"}, {232, 192, ""}};
    for (const auto& c : cases) {
        log.clear();
        touch(TouchEvent::Began, c.x, c.y);
        EXPECT_EQ(log, c.got) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace qv
