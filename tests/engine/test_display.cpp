// The display list: ownership, removal order and what a handle to a removed object may do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.hpp"
#include "engine/Display.hpp"
#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"

namespace qv {
namespace {

using test::EngineFixture;
using DisplayTest = EngineFixture;

// Records the moment it is destroyed, to observe the order of removal.
template <class Base>
class Probe : public Base {
public:
    Probe(std::vector<std::string>& log, std::string n) : log_(log) { this->name = std::move(n); }

protected:
    void destroy() override {
        bool first = !this->removed();
        Base::destroy();
        if (first) log_.push_back(this->name);
    }

private:
    std::vector<std::string>& log_;
};

template <class T>
std::shared_ptr<T> probe(const GroupPtr& parent, std::vector<std::string>& log, const std::string& name) {
    auto p = std::make_shared<Probe<T>>(log, name);
    parent->insert(p);
    return p;
}

TEST_F(DisplayTest, RemovingAGroupRemovesItsChildrenLastToFirstAndItselfLast) {
    std::vector<std::string> log;
    auto g = probe<Group>(Engine::get().stagePtr(), log, "g");
    probe<CustomObject>(g, log, "a");
    probe<CustomObject>(g, log, "b");
    auto h = probe<Group>(g, log, "h");
    probe<CustomObject>(h, log, "c");
    probe<CustomObject>(h, log, "d");
    probe<CustomObject>(g, log, "e");

    g->removeSelf();
    g->removeSelf();  // twice is harmless
    EXPECT_EQ(log, (std::vector<std::string>{"e", "d", "c", "h", "b", "a", "g"}));
    EXPECT_EQ(stage().numChildren(), 0u);
    EXPECT_EQ(g->numChildren(), 0u);
    EXPECT_EQ(h->parent(), nullptr);
}

TEST_F(DisplayTest, ARemovedHandleAcceptsEveryCallAndDoesNothing) {
    auto live = newGroup(&stage());
    auto gone = newGroup(&stage());
    auto child = newRect(gone.get(), 0, 0, 10, 10);
    auto text = newText(gone.get(), {.text = "before"});
    gone->removeSelf();
    ASSERT_TRUE(child->removed());

    child->x = 40;
    child->setMask(test::kHalfMask);
    child->setMaskPosition(3, 4);
    child->onTouch([](const TouchEvent&) { return true; });
    child->toFront();
    child->toBack();
    child->removeSelf();
    text->setText("after");
    gone->insert(newRect(nullptr, 0, 0, 1, 1));
    live->insert(child);
    live->insert(gone);
    EXPECT_EQ(child->mask(), nullptr);
    EXPECT_FALSE(child->hasTouchHandler());
    EXPECT_EQ(text->text(), "before");
    EXPECT_EQ(gone->numChildren(), 0u);
    EXPECT_EQ(live->numChildren(), 0u);
    Tween to;
    to.x = 100;
    EXPECT_EQ(transitionTo(child, to), 0u);
    EXPECT_EQ(newRect(gone.get(), 0, 0, 1, 1)->parent(), nullptr);

    // Touching and drawing where it stood finds nothing of it.
    Engine::get().injectTouch(TouchEvent::Began, 40, 0);
    steps(2);
    Engine::get().render();
}

TEST_F(DisplayTest, InsertMovesAChildAndRefusesCycles) {
    auto a = newGroup(&stage());
    auto b = newGroup(a);
    auto r = newRect(a.get(), 0, 0, 1, 1);
    b->insert(r);  // moves
    EXPECT_EQ(a->numChildren(), 1u);
    EXPECT_EQ(r->parent(), b.get());
    b->insert(a);  // a holds b
    a->insert(a);
    EXPECT_EQ(a->parent(), &stage());
    EXPECT_EQ(b->parent(), a.get());
    auto s = newRect(b.get(), 0, 0, 1, 1);
    r->toFront();
    EXPECT_EQ(b->child(1), r);
    r->toBack();
    EXPECT_EQ(b->child(0), r);
    EXPECT_EQ(b->child(1), s);
}

// Handlers that hold their siblings and their parent make cycles of shared pointers;
// removal must break them all.
TEST_F(DisplayTest, ATreeWithHandlersHoldingEachOtherIsFreedOnRemoval) {
    const long before = DisplayObject::liveCount();
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{.path = test::kBlue, .frameWidth = 10, .frameHeight = 10, .numFrames = 4});
    SpriteSequence once;
    once.count = 4;
    once.loopCount = 1;
    GroupPtr top = newGroup(&stage());
    {
        std::vector<ObjectPtr> all;
        for (int g = 0; g < 10; ++g) {
            GroupPtr group = newGroup(top);
            for (int i = 0; i < 99; ++i) {
                ObjectPtr o;
                if (i == 50) {
                    auto custom = std::make_shared<CustomObject>();
                    group->insert(custom);
                    custom->draw = [custom](Canvas&, const Affine&, float) {};
                    o = custom;
                } else if (i % 3 == 2) {
                    auto sprite = newSprite(group.get(), sheet, {once});
                    sprite->onSequenceEnd = [sprite, group] { sprite->removeSelf(); };
                    o = sprite;
                } else {
                    o = newRect(group.get(), float(i), 0, 5, 5);
                }
                ObjectPtr sibling = all.empty() ? ObjectPtr(group) : all.back();
                o->onTouch([o, sibling, group, top](const TouchEvent&) { return o && sibling && group && top; });
                all.push_back(o);
            }
            group->onTouch([group, top](const TouchEvent&) { return bool(group && top); });
        }
        ASSERT_EQ(DisplayObject::liveCount() - before, 1 + 10 + 990);
        Tween to;
        to.x = 500;
        TweenOptions holdsAll;
        holdsAll.onComplete = [keep = all] {};
        transitionTo(all[5], to, holdsAll);
        steps(1);
    }
    top->removeSelf();
    top.reset();
    steps(1);  // lets go of the transitions that ended
    EXPECT_EQ(DisplayObject::liveCount(), before);
}

TEST_F(DisplayTest, ShapesAndGroupsContainWhatTheirBoxesCover) {
    auto circle = newCircle(&stage(), 0, 0, 10);
    EXPECT_TRUE(circle->containsLocal({7, 7}));
    EXPECT_FALSE(circle->containsLocal({8, 8}));  // inside the box, outside the circle
    auto corner = newRect(&stage(), 0, 0, 20, 10);
    corner->anchorX = 0;
    corner->anchorY = 1;
    EXPECT_TRUE(corner->containsLocal({19, -9}));
    EXPECT_FALSE(corner->containsLocal({-1, -5}));
    auto group = newGroup(&stage());
    auto inner = newRect(group.get(), 100, 0, 10, 10);
    inner->rotation = 45;
    EXPECT_TRUE(group->containsLocal({100, 6.9f}));
    EXPECT_FALSE(group->containsLocal({104, 4}));
}

// The knocker's swing: a sequence given as a list of the sheet's frames, played once.
TEST_F(DisplayTest, ASequenceGivenAsAFrameListPlaysItsFramesInOrderOnce) {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{.path = test::kBlue, .frameWidth = 10, .frameHeight = 10, .numFrames = 5});
    const std::vector<int> swing{1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 2, 1};
    auto knocker = newSprite(&stage(), sheet, {{.name = "normal", .frames = swing, .time = 800, .loopCount = 1}});
    int ended = 0;
    knocker->onSequenceEnd = [&ended] { ++ended; };
    for (int pass = 1; pass <= 2; ++pass) {
        knocker->setSequence("normal");  // from its first frame again
        knocker->play();
        std::vector<int> shown;
        int index = 0;
        for (int i = 0; i < 60; ++i) {
            steps(1);
            if (knocker->frame() != index) shown.push_back(knocker->sheetFrame());
            index = knocker->frame();
        }
        EXPECT_EQ(shown, swing) << "pass " << pass;
        EXPECT_EQ(ended, pass);
        EXPECT_FALSE(knocker->isPlaying());
    }
}

// A weight that changes trays: it keeps its place in its new group, rides with that group and
// keeps its touch handler.
TEST_F(DisplayTest, APictureMovedToAnotherGroupStandsAndAnswersInThatGroup) {
    auto left = newGroup(&stage());
    left->y = 100;
    auto right = newGroup(&stage());
    right->y = 50;
    auto weight = newRect(left.get(), 40, -10, 20, 20);
    int touched = 0;
    weight->onTouch([&touched](const TouchEvent&) { return ++touched, true; });
    right->insert(weight);
    EXPECT_EQ(weight->parent(), right.get());
    EXPECT_EQ(left->numChildren(), 0u);
    Vec2 at = weight->localToContent(0, 0);
    EXPECT_EQ(at.x, 40);
    EXPECT_EQ(at.y, 40);
    transitionTo(right, {.y = 80.0f}, {.time = 100});
    steps(10);
    Engine::get().injectTouch(TouchEvent::Began, 40, 40);  // where it stood
    steps(1);
    EXPECT_EQ(touched, 0);
    Engine::get().injectTouch(TouchEvent::Began, 40, 70);
    steps(1);
    EXPECT_EQ(touched, 1);
}

// A paused sprite holds its frame however long it waits, and play goes on from there; a
// sequence played once ends after its frames, the pause not counted.
TEST_F(DisplayTest, APausedSpriteHoldsItsFrameAndResumesFromIt) {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{.path = test::kBlue, .frameWidth = 10, .frameHeight = 10, .numFrames = 6});
    // 6 frames over 600 ms: one frame each 6 steps of 1000/60 ms.
    auto looping = newSprite(&stage(), sheet, {{.name = "normal", .count = 6, .time = 600}});
    auto once = newSprite(&stage(), sheet, {{.name = "normal", .count = 6, .time = 600, .loopCount = 1}});
    int ended = 0;
    once->onSequenceEnd = [&] { ++ended; };
    looping->play();
    once->play();
    steps(13);  // 216 ms: the third frame
    EXPECT_EQ(looping->frame(), 3);
    looping->pause();
    once->pause();
    EXPECT_FALSE(once->isPlaying());
    steps(120);
    EXPECT_EQ(looping->frame(), 3);
    EXPECT_EQ(once->frame(), 3);
    looping->play();
    once->play();
    steps(6);
    EXPECT_EQ(looping->frame(), 4);
    steps(18);  // frame 6, then round to the first again
    EXPECT_EQ(looping->frame(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(once->frame(), 6);
    EXPECT_FALSE(once->isPlaying());
}

}  // namespace
}  // namespace qv
