// vl_lakeside: the lake shore beside the library. The boat rows to the island once the oars lie
// in it; the tree roots hold the symbol wheel (vl_closeup_treeroots); while the rainbow stands
// the lake water holds the third glowing star (vl_closeup_lakewater).
#include <cmath>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/common/World.hpp"

namespace qv::scenes {
namespace {

// Sizes of the shore's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kSymbolWheel{150, 150};
constexpr ArtSize kBoat{420, 220};
constexpr ArtSize kRainbow{760, 330};
constexpr ArtSize kStarPatch{200, 150};

const std::string kLakeLoop = "sfx_vl_lakeside_water";
constexpr int kFirstTripHint = 58;

// ---- the boat ------------------------------------------------------------------------------

struct Boat {
    GroupPtr hull, oars;  // each in its own masked window; they bob together
};

// One 2000 ms bob: tilt one way as the boat sinks, the other as it rises; the next bob follows
// the rise for as long as the scene runs.
void bob(const RunPtr& run, const Boat& boat) {
    if (!run->running) return;
    Engine& engine = Engine::get();
    float down = float(engine.randomInt(1, 3)), up = -float(engine.randomInt(1, 3));
    std::weak_ptr<SceneRun> weak = run;
    for (const GroupPtr& g : {boat.hull, boat.oars}) {
        bool leads = g == boat.hull;  // the hull's rise starts the next bob
        transitionTo(g, {.y = 402.0f, .rotation = down}, {.time = 1000, .easing = Easing::InQuad});
        transitionTo(g, {.y = 398.0f, .rotation = up},
                     {.time = 1000, .delay = 1000, .easing = Easing::OutQuad, .onComplete = [weak, boat, leads] {
                          if (auto r = weak.lock(); r && leads) bob(r, boat);
                      }});
    }
}

void placeOars(const Boat& boat) {
    useUpItem(itemOars, 57, oarsInBoat);
    playSFX("sfx_vl_place_oars");
    boat.oars->alpha = 1;
    popText(86);
}

// The same lake loop plays on the island, so it goes on.
void rowToIsland(SceneRun& run, const Rect&) {
    if (!hintDone(kFirstTripHint)) markHintDone(kFirstTripHint);
    playSFX("sfx_vl_paddle_boat");
    leave(run, "vl_island1");
}

// ---- the shore -----------------------------------------------------------------------------

ScenePtr vl_lakeside() {
    SceneBuilder shore;
    RunPtr run = shore.run;

    shore.background("images/vl_lakeside_bg.jpg");
    // The wheel lies in the roots, under their hotspot.
    shore.picture("images/vl_lakeside_symbolwheel.jpg", 50, 300, kSymbolWheel.w, kSymbolWheel.h, !slotSet(symbolWheelTaken));
    auto water = loopingSprite(shore, {"images/vl_imagesheet_lakesidewater2.png", 931, 339, 3, 933, 1024}, 500, 582, 359);
    water->alpha = 0.6f;
    // The boat and its oars each move inside a window of their own that stays put.
    auto window = [&shore](const std::string& mask) {
        auto masked = shore.group();
        masked->setMask(mask, 1440, 726);
        masked->setMaskPosition(480, 320);
        auto moving = shore.group(masked.get());
        moving->x = 510;
        moving->y = 400;
        return moving;
    };
    Boat boat;
    boat.hull = window("images/vl_lakeside_boatmask.jpg");
    shore.picture("images/vl_lakeside_boat.png", 0, 0, kBoat.w, kBoat.h, true, boat.hull.get());
    boat.oars = window("images/vl_lakeside_oarmask.jpg");
    boat.oars->alpha = slotSet(oarsInBoat) ? 1.0f : 0.0f;
    shore.picture("images/vl_lakeside_boatoars.png", 0, 0, kBoat.w, kBoat.h, true, boat.oars.get());
    auto rainbow = shore.picture("images/vl_lakeside_rainbow.png", 580, 233, kRainbow.w, kRainbow.h, rainbowStands());

    auto boatTouched = [boat](SceneRun& r, const Rect& rect) {
        if (slotSet(oarsInBoat)) {
            rowToIsland(r, rect);
            return;
        }
        itemUseTest({.item = itemOars, .describeText = 84, .effect = [boat] { placeOars(boat); }});
    };
    auto farIsland = [](SceneRun& r, const Rect& rect) {
        if (slotSet(oarsInBoat))
            rowToIsland(r, rect);
        else
            popText(85);  // whatever is selected
    };
    shore.hotspots({
        {{340, 400, 50, 300}, closeUp("vl_closeup_treeroots"), unless(symbolWheelTaken)},
        {{460, 280, 475, 380}, boatTouched},
        {{250, 150, 810, 145}, farIsland},
        {{250, 180, 830, 430}, closeUp("vl_closeup_lakewater"), rainbowStands},
        {{1136, 150, 480, 615}, fadingAmbient(walk("vl_outside_library"))},
    });

    startAmbientLoop(*run, kLakeLoop, false);
    bob(run, boat);
    // The star taken: the rainbow is already hidden, and the slot records that it has gone.
    playArrivalAnimation(slotSet(lakeStarTaken), lakeRainbowFaded, 500, [rainbow](std::function<void()> done) {
        transitionTo(rainbow, {.alpha = 0.0f}, {.time = 1, .onComplete = done});
    }, false);
    saveMapLocation(30);
    return shore.build();
}

// ---- the lake water ------------------------------------------------------------------------

struct LakeWater {
    GroupPtr drift;
    std::shared_ptr<Image> overlay;
};

// Both layers sway on the app's clock, the overlay mirrored on both axes.
void animateWater(const LakeWater& w) {
    double t = now();
    w.drift->x = float(568 + 5 * std::sin(t / 300));
    w.drift->y = float(363 + 5 * std::sin(t / 420));
    w.drift->xScale = float(1.1 + 0.02 * std::sin(t / 800));
    w.drift->yScale = float(1.1 + 0.02 * std::sin(t / 640));
    w.overlay->xScale = float(-1.2 + 0.05 * std::sin(t / 400));
    w.overlay->yScale = float(-1.2 + 0.05 * std::sin(t / 320));
}

ScenePtr vl_closeup_lakewater() {
    SceneBuilder lake;
    LakeWater w;
    w.drift = lake.group();
    lake.picture("images/vl_closeup_lakewater_bg.jpg", -41, -52, 1440, 726, true, w.drift.get());
    auto star = lake.picture("images/vl_closeup_lakewater_star.jpg", -40, -40, kStarPatch.w, kStarPatch.h,
                             slotSet(lakeStarTaken), w.drift.get());
    w.overlay = lake.picture("images/vl_closeup_lakewater_water.jpg", 480, 320, 1440, 726);
    w.overlay->alpha = 0.4f;
    w.overlay->blendMode = BlendMode::Add;
    lake.hotspot({{800, 600, 480, 320},
                  [star](SceneRun&, const Rect&) {
                      takeSteps({.item = itemGlowingStar3, .takenSlot = lakeStarTaken, .hint = 77, .text = 40},
                                [star] { star->alpha = 1; });
                  },
                  unless(lakeStarTaken)});

    animateWater(w);
    lake.run->addFrameHandler([weak = std::weak_ptr<Group>(w.drift), overlay = std::weak_ptr<Image>(w.overlay)] {
        auto d = weak.lock();
        auto o = overlay.lock();
        if (d && o) animateWater({d, o});
    });
    return lake.build();
}

const SceneRegistration shoreRegistration("vl_lakeside", vl_lakeside);
const SceneRegistration waterRegistration("vl_closeup_lakewater", vl_closeup_lakewater);

}  // namespace
}  // namespace qv::scenes
