// vl_planetarium: the planetarium's hall, with the scales and the space poster, the planet panel,
// the lake telescope (vl_closeup_lakescope) and the rainbow controls
// (vl_closeup_rainbowcontrols). The blue crystal starts the rainbow machine: the hall shakes,
// a rainbow fades in and the cut-scene vl_rainbowmachine sweeps it across the machine.
#include <algorithm>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/common/World.hpp"

namespace qv::scenes {
namespace {

// Sizes (and, where the art will say, places) of the hall's own pictures; placeholders stand
// in until then.
constexpr ArtSize kBlueCrystal{80, 80};
constexpr ArtSize kHallRainbow{700, 260};
constexpr ArtSize kSunStatue{50, 80};
// Shared by the poster and the ingot, which occupy the same spot on the wall.
constexpr ArtSize kPosterPlace{230, 180};
constexpr ArtSize kOpenPanel{150, 100};
constexpr ArtSize kOrbGlow{80, 80};
constexpr ArtSize kSpark{200, 200};
constexpr ArtSize kControlsOverlay{300, 300};

// ---- the hall ------------------------------------------------------------------------------

void openPlanetPanel(SceneRun& run, const Rect& r) {
    // The rings' puzzle comes first, then the orb's scene; once the orb is taken neither branch
    // applies and the tap does nothing.
    if (!slotSet(planetRingsSolved))
        closeUp("vl_closeup_planetpuzzle")(run, r);
    else if (!slotSet(planetOrbTaken))
        closeUp("vl_closeup_planetpuzzle2")(run, r);
}

void lookThroughTelescope(SceneRun& run, const Rect& r) {
    playSFX("sfx_vl_planetarium_steps");
    closeUp("vl_closeup_lakescope")(run, r);
}

// The hall shakes while the machine starts, the rainbow fades in, then the cut-scene follows.
void startRainbowMachine(const RunPtr& run, const ScenePtr& hall, const std::shared_ptr<Image>& rainbow) {
    // Called on each build of the hall, with rainbowActivated as the condition. Counted from the
    // start of the animation, the hall shakes until 1500 ms, the rainbow fades in from 1200 to
    // 1400 ms, and the cut-scene is called for at 2500 ms.
    playArrivalAnimation(slotSet(rainbowActivated), rainbowSceneShown, 0, [run, hall, rainbow](std::function<void()> done) {
        // Held by a shared pointer because the timer that stops the shake runs long after this
        // function has returned.
        auto shake = std::make_shared<Shake>(shakeScene(*run, hall, 0, 0.02f));
        // The pointer is null when rainbowStands() was false as the hall was built; the shake and
        // the cut-scene go ahead without the fade.
        if (rainbow) transitionTo(rainbow, {.alpha = 1.0f}, {.time = 200, .delay = 1200});
        timerAfter(1500, [run, shake, done] {
            stopShake(*run, *shake);
            timerAfter(1000, [run, done] {
                // Called before leave, so the arrival animation is reported finished before the
                // change of scene is asked for.
                done();
                leave(*run, "vl_rainbowmachine");
            });
        });
    });
}

ScenePtr vl_planetarium() {
    SceneBuilder hall;
    // Read once as the hall is built; a change made in a close-up shows when the hall is built
    // again.
    bool activated = slotSet(rainbowActivated), balanced = slotSet(scalesBalanced), solved = slotSet(planetRingsSolved);

    hall.background("images/vl_planetarium_bg.jpg");
    hall.picture("images/vl_planetarium_blue.jpg", 860, 430, kBlueCrystal.w, kBlueCrystal.h, activated);
    std::shared_ptr<Image> rainbow;
    // Until rainbowSceneShown is set the picture is built hidden, ready for startRainbowMachine to
    // fade in; afterwards it is visible from the start.
    if (rainbowStands())
        rainbow = hall.picture("images/vl_planetarium_rainbow.jpg", 480, 140, kHallRainbow.w, kHallRainbow.h,
                               slotSet(rainbowSceneShown));
    hall.picture("images/vl_planetarium_sunstatue.jpg", 110, 380, kSunStatue.w, kSunStatue.h, slotSet(sunStatuePlaced));
    // The poster shows while the scales are unbalanced and the ingot after that, until it is
    // taken, so the two do not overlap.
    hall.picture("images/vl_planetarium_ingot.jpg", 150, 255, kPosterPlace.w, kPosterPlace.h, balanced && !slotSet(ingotTaken));
    hall.picture("images/vl_planetarium_poster.jpg", 150, 255, kPosterPlace.w, kPosterPlace.h, !balanced);
    hall.picture("images/vl_planetarium_planetpuzzleopen.jpg", 420, 420, kOpenPanel.w, kOpenPanel.h, solved);
    hall.picture("images/vl_planetarium_orbglow.jpg", 420, 420, kOrbGlow.w, kOrbGlow.h, solved && !slotSet(planetOrbTaken));

    hall.hotspots({
        {{150, 150, 860, 430}, closeUp("vl_closeup_rainbowcontrols"), unless(rainbowActivated)},
        {{220, 130, 150, 420}, closeUp("vl_closeup_scales"), unless(scalesBalanced)},
        {{150, 100, 420, 420}, openPlanetPanel},
        {{250, 200, 150, 255}, closeUp("vl_closeup_spaceposter"), unless(ingotTaken)},
        {{250, 590, 660, 245}, lookThroughTelescope, unless(lakeStarTaken)},
        {{200, 300, 435, 160}, lookThroughTelescope, unless(lakeStarTaken)},
        backStrip("vl_outside_planetarium"),
    });
    // Has to follow the pictures, since it is handed the rainbow pointer set above.
    startRainbowMachine(hall.run, hall.scene, rainbow);
    saveMapLocation(2);
    return hall.build();
}

// ---- the rainbow machine -------------------------------------------------------------------

// The mask sweeps right, fast at first, then at its floor speed, until it has crossed the machine.
void sweepRainbow(const RunPtr& run, const GroupPtr& sweep) {
    // The speed lives across frames and loses 0.25 in each: 18.75 on the first, down to the floor
    // of 5 on the 56th. By then the mask has gone 665 units, from x 50 to 715, and the rest at 5 a
    // frame takes it past 950 after about 104 frames in all.
    auto speed = std::make_shared<float>(19);
    // The handler must remove itself, but its id is known only once addFrameHandler returns; the
    // shared holder is captured first and filled in afterwards.
    auto listener = std::make_shared<ListenerId>(0);
    *listener = run->addFrameHandler([run, sweep, speed, listener] {
        *speed = std::max(5.0f, *speed - 0.25f);
        MaskState* mask = sweep->mask();
        if (!mask) return;
        sweep->setMaskPosition(mask->x + *speed, mask->y);
        if (mask->x <= 950) return;
        // Removed before leaving, so that busy is lowered once and the change of scene is asked
        // for once.
        run->removeFrameHandler(*listener);
        // Matches the ++busy in vl_rainbowmachine, which is held through the wait and the whole
        // sweep.
        --busy;
        leave(*run, "vl_planetarium");
    });
}

ScenePtr vl_rainbowmachine() {
    SceneBuilder view;
    view.background("images/vl_rainbowmachine_bg.jpg");
    auto sweep = view.group();
    sweep->setMask("images/vl_rainbowmachine_mask.jpg");
    sweep->setMaskPosition(50, 320);
    // The rainbow and the block share one place and one mask, with the block on top: both appear
    // as the sweep begins, then the block fades within 200 ms and leaves the rainbow showing.
    auto rainbow = view.picture("images/vl_rainbowmachine_rainbow.jpg", 480, 320, 648, 432, false, sweep.get());
    auto block = view.picture("images/vl_rainbowmachine_block.jpg", 480, 320, 648, 432, false, sweep.get());
    auto spark = view.picture("images/vl_rainbowmachine_spark.png", 130, 330, kSpark.w, kSpark.h, false);

    RunPtr run = view.run;
    // Taken before the 600 ms timer rather than inside it, so the opening pause is covered too.
    ++busy;
    timerAfter(600, [run, sweep, rainbow, block, spark] {
        sweepRainbow(run, sweep);
        rainbow->alpha = block->alpha = 1;
        transitionTo(block, {.alpha = 0.0f}, {.time = 200});
        transitionTo(spark, {.alpha = 1.0f}, {.time = 200, .delay = 200});
        // Starts at 400 ms, just as the fade-in above ends, so the two transitions do not pull the
        // spark's alpha in opposite directions.
        transitionTo(spark, {.xScale = 0.2f, .yScale = 0.2f, .alpha = 0.0f}, {.time = 1000, .delay = 400});
    });
    return view.build();
}

// ---- the rainbow controls ------------------------------------------------------------------

void placeCrystal(const RunPtr& run, const std::shared_ptr<Image>& blue, const std::shared_ptr<Sprite>& crystal) {
    // rainbowActivated is the slot the hall tests as it is built, so it is handed over here,
    // before the return to vl_planetarium that starts the machine.
    useUpItem(itemBlueCrystal, 69, rainbowActivated);
    playSFX("sfx_vl_rainbow_sequence");
    ++busy;
    blue->alpha = 1;
    // The fast sequence runs through the same 38 frames in 400 ms instead of 1500, so the 800 ms
    // before leaving give the crystal two quick turns.
    crystal->setSequence("fast");
    crystal->play();
    leaveWhenDone(run, 800, "vl_planetarium");
}

ScenePtr vl_closeup_rainbowcontrols() {
    SceneBuilder view;
    view.background("images/vl_closeup_rainbowcontrols_bg.jpg");
    auto blue = view.picture("images/vl_closeup_rainbowcontrols_blue.jpg", 480, 300, kControlsOverlay.w, kControlsOverlay.h,
                             slotSet(rainbowActivated));
    // Ten frames of 98 by 126 fit across the 1000 by 512 sheet and four down, 40 places for the 38
    // frames; both sequences below must keep to that count.
    auto sheet = frameSheet("images/vl_imagesheet_crystal.png", 98, 126, 38, 1000, 512);
    auto crystal = newSprite(view.scene.get(), sheet,
                             {{.name = "normal", .count = 38, .time = 1500}, {.name = "fast", .count = 38, .time = 400}});
    crystal->x = 480;
    crystal->y = 300;
    crystal->setSequence("normal");
    crystal->play();
    view.run->pauseOnCleanUp(crystal);
    startAmbientLoop(*view.run, "sfx_vl_spinning_gem_panel");

    RunPtr run = view.run;
    view.hotspot({{700, 600, 480, 320}, [run, blue, crystal](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemBlueCrystal, .describeText = 97,
                                   .effect = [run, blue, crystal] { placeCrystal(run, blue, crystal); }});
                  }, unless(rainbowActivated)});
    return view.build();
}

// ---- the lake telescope --------------------------------------------------------------------

ScenePtr vl_closeup_lakescope() {
    SceneBuilder view;
    // The oars are tested first: without them in the boat the view is 1, whatever the rainbow's
    // state. With them it is 2 until the rainbow is activated and 3 after.
    int lakeView = !slotSet(oarsInBoat) ? 1 : !slotSet(rainbowActivated) ? 2 : 3;
    view.background("images/vl_closeup_lakescope_bg" + std::to_string(lakeView) + ".jpg");
    view.hotspot({{800, 600, 480, 320}, say(98)});
    return view.build();
}

// The names must match the strings given to leave and closeUp, here and in the other scenes.
const SceneRegistration hallRegistration("vl_planetarium", vl_planetarium);
const SceneRegistration machineRegistration("vl_rainbowmachine", vl_rainbowmachine);
const SceneRegistration controlsRegistration("vl_closeup_rainbowcontrols", vl_closeup_rainbowcontrols);
const SceneRegistration telescopeRegistration("vl_closeup_lakescope", vl_closeup_lakescope);

}  // namespace
}  // namespace qv::scenes
