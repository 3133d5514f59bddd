// vl_closeup_turtle: the stone turtle on the lava terrace. Each of the six shell plates swings
// one limb between two poses and lights that pose's symbol; once the compass circle is drawn
// on the blueprints, the pose it shows raises the lava steps.
#include <array>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/PuzzleEnd.hpp"
#include "scenes/mountain/Puzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes of the turtle's pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kSymbol{70, 70};
constexpr ArtSize kPlate{120, 100};
constexpr ArtSize kShellBlock{260, 220};

struct LimbArt {
    const char* image;
    float anchorX, anchorY;  // the point placed at the pose and turned about
    ArtSize size;
};
constexpr std::array<LimbArt, kTurtleLimbs> kLimbs{{
    {"images/vl_closeup_turtle_arm1.png", 1, 1, {140, 110}},
    {"images/vl_closeup_turtle_arm2.png", 0, 1, {140, 110}},
    {"images/vl_closeup_turtle_arm3.png", 1, 0, {140, 110}},
    {"images/vl_closeup_turtle_arm4.png", 0, 0, {140, 110}},
    {"images/vl_closeup_turtle_tail.png", 0, 0.5f, {120, 70}},
    {"images/vl_closeup_turtle_head.png", 1, 0.5f, {160, 110}},
}};

struct Point {
    float x, y;
};
constexpr std::array<Point, 2 * kTurtleLimbs> kSymbols{{
    {303, 80}, {488, 51}, {676, 80}, {817, 163}, {341, 549}, {214, 498},
    {655, 559}, {498, 588}, {881, 329}, {803, 461}, {61, 314}, {141, 173},
}};
constexpr std::array<Point, kTurtleLimbs> kPlates{{{405, 232}, {604, 232}, {406, 406}, {603, 406}, {666, 319}, {338, 320}}};
// The plates' touch areas; the tail's and the head's are turned by 45 degrees.
constexpr std::array<Rect, kTurtleLimbs> kPlateAreas{{
    {200, 200, 400, 220}, {200, 200, 600, 220}, {200, 200, 400, 420},
    {200, 200, 600, 420}, {200, 200, 730, 320, 45}, {200, 200, 280, 320, 45},
}};

struct Turtle {
    TurtlePoses poses;
    std::array<std::shared_ptr<Image>, 2 * kTurtleLimbs> symbols;
    std::array<std::shared_ptr<Image>, kTurtleLimbs> limbs, plates;
    bool lit(int symbol) const {
        for (int k = 1; k <= kTurtleLimbs; ++k)
            if (poseSymbol(k, poses[size_t(k - 1)]) == symbol) return true;
        return false;
    }
};
using TurtlePtr = std::shared_ptr<Turtle>;

// The right pose, once the circle on the blueprints shows it, sends the player back to the
// terrace, where the steps rise. It acts only while the close-up is on show.
void checkSolution(const RunPtr& run, const Turtle& t) {
    if (!run->running || t.poses != kTurtleSolution || !slotSet(blueprintCircleDrawn)) return;
    endPuzzle(run, {.hint = 128, .slot = turtleSolved, .location = "vl_mountain3"});
}

void pressPlate(const RunPtr& run, const TurtlePtr& t, int k) {
    playSFX("sfx_vl_turtle_legs");
    ++busy;
    const auto& plate = t->plates[size_t(k - 1)];
    const Point rest = kPlates[size_t(k - 1)];
    transitionTo(plate, {.x = rest.x + 2, .y = rest.y + 2}, {.time = 100});
    transitionTo(plate, {.x = rest.x, .y = rest.y}, {.time = 100, .delay = 100});

    int& pose = t->poses[size_t(k - 1)];
    pose = pose == 1 ? 2 : 1;
    setSlot(turtleLimbPose1 + k - 1, Value(pose));

    const LimbPose& to = limbPose(k, pose);
    transitionTo(t->limbs[size_t(k - 1)], {.x = to.x, .y = to.y, .rotation = to.rotation}, {.time = 400, .onComplete = [run, t] {
                                                                                                --busy;
                                                                                                checkSolution(run, *t);
                                                                                            }});
    for (int s = 1; s <= 2 * kTurtleLimbs; ++s) {
        const auto& symbol = t->symbols[size_t(s - 1)];
        if (t->lit(s))
            transitionTo(symbol, {.alpha = 1.0f}, {.time = 200, .delay = 200});
        else
            transitionTo(symbol, {.alpha = 0.0f}, {.time = 200});
    }
}

ScenePtr vl_closeup_turtle() {
    SceneBuilder closeUp;
    RunPtr run = closeUp.run;
    auto turtle = std::make_shared<Turtle>();
    turtle->poses = savedTurtlePoses();

    closeUp.background("images/vl_closeup_turtle_bg.jpg");
    for (int s = 1; s <= 2 * kTurtleLimbs; ++s) {
        const Point& p = kSymbols[size_t(s - 1)];
        turtle->symbols[size_t(s - 1)] = closeUp.picture("images/vl_closeup_turtle_s" + std::to_string(s) + ".jpg", p.x, p.y,
                                                         kSymbol.w, kSymbol.h, false);
    }
    for (int k = 1; k <= kTurtleLimbs; ++k) {
        const LimbArt& art = kLimbs[size_t(k - 1)];
        const LimbPose& at = limbPose(k, turtle->poses[size_t(k - 1)]);
        auto limb = closeUp.picture(art.image, at.x, at.y, art.size.w, art.size.h);
        limb->anchorX = art.anchorX;
        limb->anchorY = art.anchorY;
        limb->rotation = at.rotation;
        turtle->limbs[size_t(k - 1)] = limb;
    }
    closeUp.picture("images/vl_closeup_turtle_shellblock.png", 496, 316, kShellBlock.w, kShellBlock.h);
    for (int k = 1; k <= kTurtleLimbs; ++k) {
        const Point& p = kPlates[size_t(k - 1)];
        turtle->plates[size_t(k - 1)] =
            closeUp.picture("images/vl_closeup_turtle_shell" + std::to_string(k) + ".png", p.x, p.y, kPlate.w, kPlate.h);
    }
    for (int k = 1; k <= kTurtleLimbs; ++k)
        closeUp.hotspot({kPlateAreas[size_t(k - 1)], [run, turtle, k](SceneRun&, const Rect&) { pressPlate(run, turtle, k); },
                         unless(turtleSolved), true});

    for (int s = 1; s <= 2 * kTurtleLimbs; ++s) turtle->symbols[size_t(s - 1)]->alpha = turtle->lit(s) ? 1.0f : 0.0f;
    // A board left in the right pose is accepted a second after opening once the circle exists.
    timerAfter(1000, [run, turtle] { checkSolution(run, *turtle); });
    return closeUp.build();
}

const SceneRegistration registration("vl_closeup_turtle", vl_closeup_turtle);

}  // namespace
}  // namespace qv::scenes
