// The balloon's control room: its door (vl_closeup_ballooncontroldoor), opened by the large
// pearl run down a track onto the door's button; the room (vl_ballooncontrol) with the jeweled
// flower and the red lamp; and its rope panel (vl_closeup_ropes), whose code releases the
// balloon. Rope values are kept as whole numbers and the strips drawn from them.
#include "scenes/garden/Ropes.hpp"

#include <iterator>
#include <memory>
#include <string>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/PuzzleEnd.hpp"
#include "scenes/common/Saved.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {

Ropes savedRopes() {
    auto saved = savedWholeNumbers(ropeSegments, 4, 0, 3);
    if (!saved) return kStartRopes;
    return {(*saved)[0], (*saved)[1], (*saved)[2], (*saved)[3]};
}

namespace {

// Sizes of the control room's pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kDoorButton{70, 36};
constexpr ArtSize kDoorBlock{50, 60};
constexpr ArtSize kPearl{40, 40};
constexpr ArtSize kFlower{120, 220};
constexpr ArtSize kRoomLamp{60, 120};
constexpr ArtSize kRopeSegment{160, 640};

// ---- the door ------------------------------------------------------------------------------

// Each leg takes over the pearl from wherever it is when the leg begins.
struct Leg {
    double start, time;
    float x, y;
    Easing easing;
};
constexpr Leg kPearlRun[8] = {{0, 400, 420, 129, Easing::OutBounce},    {300, 1000, 535, 225, Easing::OutBounce},
                              {1000, 1000, 410, 300, Easing::OutBounce}, {1700, 1000, 535, 375, Easing::OutBounce},
                              {2400, 800, 440, 420, Easing::OutBounce},  {2900, 400, 440, 530, Easing::Linear},
                              {3200, 200, 490, 560, Easing::Linear},     {3400, 400, 600, 560, Easing::Linear}};

void rollPearl(const RunPtr& run, Scene& scene, const std::shared_ptr<Image>& button) {
    ++busy;
    playSFX("sfx_vl_pearl_door");
    auto track = newGroup(&scene);
    track->setMask("images/vl_closeup_ballooncontroldoor_mask.jpg", 1440, 726);
    track->setMaskPosition(480, 320);
    auto pearl = newImage(track.get(), "images/vl_closeup_ballooncontroldoor_pearl.png", kPearl.w, kPearl.h);
    pearl->x = 420;
    pearl->y = 119;
    auto moving = std::make_shared<TransitionId>(0);
    for (size_t i = 0; i < std::size(kPearlRun); ++i)
        timerAfter(kPearlRun[i].start, [pearl, moving, i] {
            const Leg& leg = kPearlRun[i];
            // A leg due to have ended by now has ended, whatever frame its timer falls on.
            if (i > 0 && kPearlRun[i - 1].start + kPearlRun[i - 1].time <= leg.start) {
                pearl->x = kPearlRun[i - 1].x;
                pearl->y = kPearlRun[i - 1].y;
            }
            cancelTransition(*moving);
            *moving = transitionTo(pearl, {.x = leg.x, .y = leg.y}, {.time = leg.time, .easing = leg.easing});
        });
    transitionTo(button, {.x = 635.0f}, {.time = 100, .delay = 3700, .onComplete = [run] {
                                             --busy;
                                             leave(*run, "vl_balloon");
                                         }});
}

// The door is saved open and only then does the pearl leave the satchel, both at the touch: the
// run only shows what is saved.
ScenePtr vl_closeup_ballooncontroldoor() {
    SceneBuilder view;
    RunPtr run = view.run;
    view.background("images/vl_closeup_ballooncontroldoor_bg.jpg");
    auto button = view.picture("images/vl_closeup_ballooncontroldoor_btn.png", 610, 555, kDoorButton.w, kDoorButton.h);
    view.picture("images/vl_closeup_ballooncontroldoor_block.png", 633, 554, kDoorBlock.w, kDoorBlock.h);
    Scene* scene = view.scene.get();
    view.hotspot({{400, 600, 480, 320}, [run, scene, button](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemLargePearl, .describeText = 56, .effect = [run, scene, button] {
                                       useUpItem(itemLargePearl, 37, balloonControlDoorOpen);
                                       rollPearl(run, *scene, button);
                                   }});
                  },
                  unless(balloonControlDoorOpen)});
    return view.build();
}

// ---- the room ------------------------------------------------------------------------------

ScenePtr vl_ballooncontrol() {
    SceneBuilder room;
    bool released = slotSet(balloonReleased);
    room.background("images/vl_ballooncontrol_bg.jpg");
    auto flower = room.picture("images/vl_ballooncontrol_flower.jpg", 90, 130, kFlower.w, kFlower.h, !slotSet(jeweledFlowerTaken));
    if (!released) room.picture("images/vl_ballooncontrol_red.jpg", 675, 340, kRoomLamp.w, kRoomLamp.h);

    room.hotspots({
        {{300, 200, 475, 340}, closeUp("vl_closeup_ropes"), unless(balloonReleased)},
        // The item goes into the satchel before the slot that says it was taken is saved.
        {{150, 250, 90, 130}, [flower](SceneRun&, const Rect&) {
             takeSteps({.item = itemJeweledFlower, .takenSlot = jeweledFlowerTaken, .hint = 38, .text = 57},
                       [flower] { flower->alpha = 0; });
         },
         unless(jeweledFlowerTaken)},
        {{100, 200, 675, 340}, [](SceneRun&, const Rect&) { popText(slotSet(balloonReleased) ? 74 : 73); }},
        {{500, 350, 480, 70}, say(75)},
        {{1136, 150, 480, 615}, walk("vl_balloon")},
    });
    saveMapLocation(27);
    return room.build();
}

// ---- the rope panel ------------------------------------------------------------------------

constexpr float kRopeX[4] = {180, 380, 580, 780};

struct Panel {
    Ropes ropes{};
    std::array<GroupPtr, 4> strips;
    bool releasing = false;  // the code is in: the balloon is released in a moment
};
using PanelPtr = std::shared_ptr<Panel>;

// Counts only while the stained glass is in its window and the panel is still open.
void checkRopes(const RunPtr& run, const PanelPtr& p) {
    if (!run->running || p->releasing || !slotSet(stainedGlassPlaced) || !ropesMatchCode(p->ropes)) return;
    p->releasing = true;
    endPuzzle(run, {.hint = 50, .sound = "sfx_vl_lit_button", .slot = balloonReleased, .location = "vl_ballooncontrol"});
}

void moveRope(const RunPtr& run, const PanelPtr& p, int k) {
    ++busy;
    playSFX("sfx_vl_rope_slider");
    int& value = p->ropes[size_t(k - 1)];
    value = nextSegment(value);
    const GroupPtr& strip = p->strips[size_t(k - 1)];
    transitionTo(strip, {.y = strip->y - 640}, {.time = 400, .onComplete = [run, p, k] {
                                                    // Past the last segment the strip's first copy stands in for the
                                                    // second: the strip is drawn from the value again.
                                                    p->strips[size_t(k - 1)]->y = ropeStripY(p->ropes[size_t(k - 1)]);
                                                    for (int n = 1; n <= 4; ++n)
                                                        gameData[size_t(ropeSegments + n)] = Value(p->ropes[size_t(n - 1)]);
                                                    saveGameData();
                                                    --busy;
                                                    checkRopes(run, p);
                                                }});
}

ScenePtr vl_closeup_ropes() {
    SceneBuilder view;
    RunPtr run = view.run;
    auto p = std::make_shared<Panel>();
    p->ropes = savedRopes();

    view.background("images/vl_closeup_ropes_bg.jpg");
    auto ropes = view.group();
    ropes->setMask("images/vl_closeup_ropes_mask.jpg", 1440, 726);
    ropes->setMaskPosition(480, 320);
    for (int k = 1; k <= 4; ++k) {
        auto strip = view.group(ropes.get());
        strip->x = kRopeX[k - 1];
        strip->y = ropeStripY(p->ropes[size_t(k - 1)]);
        for (int i = 1; i <= 5; ++i)
            view.picture("images/vl_ropesegment" + std::to_string((i - 1) % 4 + 1) + ".png", 0, 640.0f * float(i), kRopeSegment.w,
                         kRopeSegment.h, true, strip.get());
        p->strips[size_t(k - 1)] = strip;
    }
    for (int k = 1; k <= 4; ++k)
        view.hotspot({{200, 600, kRopeX[k - 1], 320}, [run, p, k](SceneRun&, const Rect&) {
                          if (!p->releasing) moveRope(run, p, k);
                      }});
    // Ropes set to the code before the stained glass was placed count on the next visit.
    timerAfter(1000, [run, p] { checkRopes(run, p); });
    return view.build();
}

const SceneRegistration doorRegistration("vl_closeup_ballooncontroldoor", vl_closeup_ballooncontroldoor);
const SceneRegistration roomRegistration("vl_ballooncontrol", vl_ballooncontrol);
const SceneRegistration ropesRegistration("vl_closeup_ropes", vl_closeup_ropes);

}  // namespace
}  // namespace qv::scenes
