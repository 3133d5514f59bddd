// Easings, transitions, timers, frame listeners and scopes on the virtual clock: each step
// is exactly 1000/60 ms, so every timing here is exact.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.hpp"
#include "engine/Engine.hpp"

namespace qv {
namespace {

using test::EngineFixture;

// Checks the easing curves as plain functions, then drives tweens, timers, frame listeners and
// scopes by stepping a counted number of frames and comparing object state and callback counters.
// Expected values follow from the frame count: three frames are 50 ms, six are 100 ms. The small
// helpers build a tween and its options, and TransitionTest gives its tests a new rectangle on the
// stage. Callbacks capture test locals by reference, so those locals must live through every later
// step. Timer and scope tests use the engine fixture under alias names, which serve as their suite
// names.
struct EasePoint {
    Easing easing;
    double t, value;
};

TEST(TransitionEasing, CurvesAtKnownPoints) {
    const EasePoint points[] = {
        {Easing::Linear, 0, 0},       {Easing::Linear, 0.25, 0.25},    {Easing::Linear, 0.5, 0.5},   {Easing::Linear, 1, 1},
        {Easing::InQuad, 0, 0},       {Easing::InQuad, 0.25, 0.0625},  {Easing::InQuad, 0.5, 0.25},  {Easing::InQuad, 1, 1},
        {Easing::OutQuad, 0, 0},      {Easing::OutQuad, 0.25, 0.4375}, {Easing::OutQuad, 0.5, 0.75}, {Easing::OutQuad, 1, 1},
        {Easing::InOutQuad, 0, 0},    {Easing::InOutQuad, 0.25, 0.125}, {Easing::InOutQuad, 0.5, 0.5},
        {Easing::InOutQuad, 0.75, 0.875}, {Easing::InOutQuad, 1, 1},
        {Easing::OutElastic, 0, 0},   {Easing::OutElastic, 1, 1},      {Easing::OutBounce, 0, 0},    {Easing::OutBounce, 1, 1},
        // outBounce touches 1 at the end of each bounce.
        {Easing::OutBounce, 1 / 2.75, 1}, {Easing::OutBounce, 2 / 2.75, 1}, {Easing::OutBounce, 2.5 / 2.75, 1},
    };
    // The tolerance is needed because bounce joints such as 1 / 2.75 have no exact double. A
    // failure prints the easing as its number.
    for (const auto& p : points) EXPECT_NEAR(ease(p.easing, p.t), p.value, 1e-9) << int(p.easing) << " at " << p.t;
}

// Samples 1001 points, both ends included. The bounce bound allows 1e-12 for rounding, since the
// curve reaches 1 itself at its joints.
TEST(TransitionEasing, ElasticOvershootsAndBounceNeverDoes) {
    double elasticMax = 0, bounceMax = 0;
    for (int i = 0; i <= 1000; ++i) {
        elasticMax = std::max(elasticMax, ease(Easing::OutElastic, i / 1000.0));
        bounceMax = std::max(bounceMax, ease(Easing::OutBounce, i / 1000.0));
    }
    EXPECT_GT(elasticMax, 1.2);
    EXPECT_LE(bounceMax, 1.0 + 1e-12);
    // 0.5 lies between the touches at 1 / 2.75 (0.364) and 2 / 2.75 (0.727), close to the bottom
    // of that arc at 0.545.
    EXPECT_LT(ease(Easing::OutBounce, 0.5), 0.8);  // falls back between bounces
}

// Tween and TweenOptions have fields without initialisers, so designated initialisers that skip
// some do not build warning-free: these fill them field by field.
Tween toX(float x) {
    Tween t;
    t.x = x;
    return t;
}
TweenOptions over(double ms, std::function<void()> onComplete = {}) {
    TweenOptions o;
    o.time = ms;
    o.onComplete = std::move(onComplete);
    return o;
}

class TransitionTest : public EngineFixture {
protected:
    // Held by the test as well as by the stage, so it can still be read after removeSelf().
    std::shared_ptr<Shape> rect;
    void SetUp() override {
        EngineFixture::SetUp();
        rect = newRect(&stage(), 0, 0, 10, 10);
    }
};

TEST_F(TransitionTest, EndsExactlyOnTheTargetOnItsLastFrameAndCompletesOnce) {
    int completed = 0;
    float xWhenCompleted = 0;
    Tween to = toX(100.3f);
    to.alpha = 0.2f;
    TweenOptions options = over(100, [&] {
        ++completed;
        xWhenCompleted = rect->x;
    });
    options.easing = Easing::OutQuad;
    transitionTo(rect, to, options);
    steps(3);  // half way
    // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75 of the way; alpha covers the same share of
    // its fall from 1 to 0.2.
    EXPECT_NEAR(rect->x, 100.3f * 0.75f, 1e-3);
    EXPECT_NEAR(rect->alpha, 1 - 0.8f * 0.75f, 1e-5);
    steps(2);
    // Five frames are 83 ms: 1 - 1/36 of the way, about 97.5, so close but not there.
    EXPECT_NE(rect->x, 100.3f);
    EXPECT_EQ(completed, 0);
    steps(1);  // 100 ms
    // Compared exactly, not nearly: the last frame must leave the target itself, not a start plus
    // difference that may round to a neighbouring float.
    EXPECT_EQ(rect->x, 100.3f);
    EXPECT_EQ(rect->alpha, 0.2f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(xWhenCompleted, 100.3f);
    steps(30);
    EXPECT_EQ(completed, 1);
}

TEST_F(TransitionTest, DefaultsToHalfASecondLinear) {
    Tween to;
    to.rotation = 90;
    TransitionId id = transitionTo(rect, to);
    steps(15);
    EXPECT_NEAR(rect->rotation, 45, 1e-4);
    // 29 frames are 483 ms, one short of the end, with rotation near 87.
    steps(14);
    EXPECT_LT(rect->rotation, 90);
    EXPECT_TRUE(transitionRunning(id));
    steps(1);
    EXPECT_EQ(rect->rotation, 90);
    EXPECT_FALSE(transitionRunning(id));
}

TEST_F(TransitionTest, DelayHoldsItAndTheStartIsReadWhenTheDelayEnds) {
    TweenOptions options = over(100);
    options.delay = 50;
    transitionTo(rect, toX(100), options);
    steps(2);
    EXPECT_EQ(rect->x, 0);
    rect->x = 20;  // moved by someone else while the transition waits
    steps(1);      // 50 ms: the delay ends
    EXPECT_EQ(rect->x, 20);
    steps(3);
    // Half way from 20 to 100 is 60. Had the start been read when the transition was made, this
    // would be 50.
    EXPECT_NEAR(rect->x, 60, 1e-4);
    steps(3);
    EXPECT_EQ(rect->x, 100);
}

TEST_F(TransitionTest, CancelStopsItWhereItIsWithoutCompleting) {
    bool completed = false;
    Tween to;
    to.y = 60;
    TransitionId id = transitionTo(rect, to, over(100, [&] { completed = true; }));
    steps(3);
    cancelTransition(id);
    // Read after the cancel, so any movement in the next ten frames, well past the 100 ms, would
    // show.
    float y = rect->y;
    steps(10);
    EXPECT_EQ(rect->y, y);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(transitionRunning(id));

    transitionTo(rect, toX(5), over(-1, [&] { completed = true; }));
    cancelTransitionsOf(rect.get());
    // Forty frames are 667 ms, longer than even the default half second, so a transition still
    // alive would have had time to move the rectangle.
    steps(40);
    EXPECT_EQ(rect->x, 0);
    EXPECT_FALSE(completed);
}

TEST_F(TransitionTest, MovesMaskOffsetsAndSnapshotCorners) {
    rect->setMask(test::kHalfMask);
    auto snap = newSnapshot(&stage(), 100, 100);
    Tween mask;
    mask.maskX = -40;
    mask.maskY = 12;
    mask.maskRotation = 30;
    transitionTo(rect, mask, over(100));
    Tween corners;
    // The tween's path is a flat list of x, y pairs from 0, while the snapshot's accessors count
    // corners from 1: index 0 is x(1) and index 7 is y(4).
    corners.path[0] = 25;   // top-left x
    corners.path[7] = -10;  // top-right y
    transitionTo(snap, corners, over(100));
    steps(3);
    EXPECT_NEAR(rect->mask()->x, -20, 1e-4);
    EXPECT_NEAR(snap->path.x(1), 12.5f, 1e-4);
    steps(3);
    EXPECT_EQ(rect->mask()->x, -40);
    EXPECT_EQ(rect->mask()->y, 12);
    EXPECT_EQ(rect->mask()->rotation, 30);
    EXPECT_EQ(snap->path.x(1), 25);
    EXPECT_EQ(snap->path.y(4), -10);
    // Index 1 was never set in the tween, so that coordinate must stay as it was.
    EXPECT_EQ(snap->path.y(1), 0);
}

TEST_F(TransitionTest, AMaskReplacedOrClearedMidwayIsSafe) {
    rect->setMask(test::kHalfMask);
    Tween mask;
    mask.maskX = 50;
    transitionTo(rect, mask, over(100));
    steps(2);
    rect->setMask(test::kGreyMask);  // frees the mask the transition was moving
    steps(2);
    rect->clearMask();
    // The transition's sixth and last frame falls in here, when there is no mask at all, so it
    // must cope with finding none.
    steps(4);
    EXPECT_EQ(rect->mask(), nullptr);
}

TEST_F(TransitionTest, ARemovedObjectsTransitionEndsQuietly) {
    bool completed = false;
    TransitionId id = transitionTo(rect, toX(100), over(100, [&] { completed = true; }));
    steps(2);
    rect->removeSelf();
    float x = rect->x;
    steps(10);
    EXPECT_EQ(rect->x, x);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(transitionRunning(id));
    // An object already removed gets no transition, and the id returned is 0.
    EXPECT_EQ(transitionTo(rect, toX(1)), 0u);

    // Nobody holds the object any more: the transition lets go of it too.
    auto other = newRect(&stage(), 0, 0, 1, 1);
    id = transitionTo(other, toX(100), over(100, [&] { completed = true; }));
    other->removeSelf();
    other.reset();
    steps(10);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(transitionRunning(id));
}

TEST_F(TransitionTest, CompletionMayStartTheNextTransition) {
    std::vector<float> atCompletion;
    transitionTo(rect, toX(10), over(50, [&] {
                     atCompletion.push_back(rect->x);
                     // Starts a transition from inside the completion of another, on the same
                     // object. It begins at the third frame, so its own 50 ms end on the sixth.
                     transitionTo(rect, toX(0), over(50, [&] { atCompletion.push_back(rect->x); }));
                 }));
    steps(3);
    EXPECT_EQ(rect->x, 10);
    steps(3);
    EXPECT_EQ(rect->x, 0);
    EXPECT_EQ(atCompletion, (std::vector<float>{10, 0}));
}

// ---- timers and frame listeners ----------------------------------------------------------

using EngineTimers = EngineFixture;

// Due times sort first: d at 0, b and c at 5, a and e at 10. Ties keep the order of creation.
TEST_F(EngineTimers, RunInOrderOfDueTimeThenCreation) {
    std::string order;
    timerAfter(10, [&] { order += 'a'; });
    timerAfter(5, [&] { order += 'b'; });
    timerAfter(5, [&] { order += 'c'; });
    timerAfter(0, [&] { order += 'd'; });
    timerAfter(10, [&] { order += 'e'; });
    steps(1);  // all due within the first frame
    EXPECT_EQ(order, "dbcae");
}

TEST_F(EngineTimers, FireOnTheFrameTheyAreDue) {
    int fired = 0;
    timerAfter(100, [&] { ++fired; });
    steps(5);
    EXPECT_EQ(fired, 0);
    steps(1);
    EXPECT_EQ(fired, 1);
    steps(10);
    EXPECT_EQ(fired, 1);
}

// If a zero delay could run in the frame that made it, a timer that always sets itself again would
// never let that frame end.
TEST_F(EngineTimers, ATimerMadeInACallbackWaitsForTheNextFrame) {
    std::vector<std::uint64_t> frames;
    timerAfter(0, [&] {
        frames.push_back(Engine::get().frameCount());
        timerAfter(0, [&] { frames.push_back(Engine::get().frameCount()); });
    });
    steps(3);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(EngineTimers, CancelledTimersNeverRunEvenWhenCancelledByAnEarlierOne) {
    bool ran = false;
    TimerId later = timerAfter(5, [&] { ran = true; });
    // Both timers fall due in the same frame and this one runs first, so a cancel must still count
    // for a timer that is already due.
    timerAfter(0, [&] { cancelTimer(later); });
    TimerId other = timerAfter(50, [&] { ran = true; });
    cancelTimer(other);
    steps(10);
    EXPECT_FALSE(ran);
}

TEST_F(EngineTimers, FrameListenersRunEveryFrameUntilRemoved) {
    int a = 0, b = 0;
    // Counts are compared with this starting value, so listeners present before the test do not
    // matter.
    const size_t before = frameListenerCount();
    ListenerId la = addFrameListener([&] { ++a; });
    // Declared before the listener is added because the callback captures it by reference and
    // reads the id only when it runs.
    ListenerId lb = 0;
    lb = addFrameListener([&] {
        if (++b == 3) removeFrameListener(lb);  // removing itself
    });
    EXPECT_EQ(frameListenerCount(), before + 2);
    steps(5);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(frameListenerCount(), before + 1);
    removeFrameListener(la);
    EXPECT_EQ(frameListenerCount(), before);
    steps(2);
    EXPECT_EQ(a, 5);
}

// ---- scopes ------------------------------------------------------------------------------

using EngineScopes = EngineFixture;

TEST_F(EngineScopes, WhatASceneStartedDiesWithItsGroupAndTheRootsSurvives) {
    auto scene = newGroup(&stage());
    auto sceneScope = Scope::make();
    scene->attachScope(sceneScope);
    auto outside = newRect(&stage(), 0, 0, 10, 10);  // not in the scene: only the scope can stop its transition
    int sceneCalls = 0, rootCalls = 0;
    {
        // While the guard lives, whatever is started belongs to the scene's scope; after the
        // closing brace new work falls outside it.
        ScopeGuard guard(sceneScope);
        timerAfter(100, [&] { ++sceneCalls; });
        // The inner timer is created during the first frame, long after the guard has gone, so it
        // can only get the scope from the timer that runs it.
        timerAfter(0, [&] { timerAfter(100, [&] { ++sceneCalls; }); });  // inherits the scene's scope
        transitionTo(outside, toX(100), over(100, [&] { ++sceneCalls; }));
        addFrameListener([&] { ++sceneCalls; });
        outside->onTouch([&](const TouchEvent&) { return bool(++sceneCalls); });
    }
    timerAfter(100, [&] { ++rootCalls; });
    Tween down;
    down.y = 50;
    // Runs on the same object as the scene's transition but moves y instead of x, so stopping one
    // must leave the other going.
    transitionTo(outside, down, over(100, [&] { ++rootCalls; }));
    addFrameListener([&] { ++rootCalls; });

    steps(1);
    EXPECT_EQ(sceneCalls, 1);  // the listener's first frame
    const size_t withScene = frameListenerCount();
    scene->removeSelf();
    EXPECT_TRUE(sceneScope->cancelled());
    EXPECT_EQ(frameListenerCount(), withScene - 1);  // no longer counted, even before the next frame
    Engine::get().injectTouch(TouchEvent::Began, 0, 0);
    steps(10);
    EXPECT_EQ(sceneCalls, 1);
    // One frame of six covers 100 / 6, about 16.7.
    EXPECT_LT(outside->x, 20);  // stopped after one frame
    EXPECT_EQ(outside->y, 50);
    // The root's listener ran in 1 + 10 frames, giving 13 calls with the other two.
    EXPECT_EQ(rootCalls, 11 + 2);  // every frame, the timer and the transition
    EXPECT_FALSE(Scope::root()->cancelled());
}

}  // namespace
}  // namespace qv
