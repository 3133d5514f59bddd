// vl_crossroads: where the road from the alchemist's street forks to the chasm and the library.
// Fireflies hover here, the shovel digs a hole (vl_closeup_hole) and the magic ring opens a
// portal home to the bedroom.
#include <array>
#include <memory>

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

// Sizes of the crossroads' own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kVortexStage{300, 300};
constexpr ArtSize kVortexOpen{320, 320};
constexpr ArtSize kRainbow{180, 340};
constexpr ArtSize kHole{220, 110};

constexpr float kVortexX = 498, kVortexY = 146;
constexpr float kPortalX = 494, kPortalY = 139;
constexpr float kSpinPerFrame = 0.5f;

struct Portal {
    std::array<std::shared_ptr<Image>, 4> stages;
    std::shared_ptr<Image> open, swirl;
};

// The swirl turns 30 degrees a second for as long as the visit lasts.
void startSpin(SceneRun& run, const std::shared_ptr<Image>& swirl) {
    run.addFrameHandler([weak = std::weak_ptr<Image>(swirl)] {
        if (auto s = weak.lock()) s->rotation += kSpinPerFrame;
    });
}

void fadeTo(const std::shared_ptr<Image>& img, float alpha, double time, double delay) {
    transitionTo(img, {.alpha = alpha}, {.time = time, .delay = delay});
}

// The ring's work: four stages flare up, the open portal swells in and the swirl starts to
// turn, while the ground shakes harder and harder. Its slot is saved before it starts.
void playVortexSequence(const RunPtr& run, const ScenePtr& scene, const Portal& p) {
    ++busy;
    playSFX("sfx_vl_portal");
    auto shake = std::make_shared<Shake>(shakeScene(*run, scene, 0, 0.01f));
    p.open->xScale = p.open->yScale = 0.6f;
    fadeTo(p.stages[0], 1, 200, 0);
    fadeTo(p.stages[1], 1, 200, 300);
    fadeTo(p.stages[1], 0, 50, 450);
    fadeTo(p.stages[1], 1, 200, 600);
    fadeTo(p.stages[2], 1, 200, 800);
    fadeTo(p.stages[3], 1, 1000, 1000);
    transitionTo(p.open, {.xScale = 1.0f, .yScale = 1.0f, .alpha = 1.0f},
                 {.time = 2000, .delay = 2200, .easing = Easing::OutElastic});
    transitionTo(p.swirl, {.rotation = 20.0f, .alpha = 0.2f},
                 {.time = 500, .delay = 2400, .onComplete = [run, shake, swirl = p.swirl] {
                      --busy;
                      startSpin(*run, swirl);
                      stopShake(*run, *shake);
                  }});
}

void travelHome(SceneRun& run) {
    if (removedHints[122] == 1) markHintDone(122);
    playSFX("sfx_vl_travel_portal");
    leave(run, "vl_intro1", "fadetocolor", {.color = "white"});
}

ScenePtr vl_crossroads() {
    SceneBuilder crossroads;
    RunPtr run = crossroads.run;
    ScenePtr scene = crossroads.scene;
    bool portalOpen = slotSet(ringPortalOpen);

    crossroads.background("images/vl_crossroads_bg.jpg");
    Portal portal;
    for (int k = 1; k <= 4; ++k)
        portal.stages[size_t(k - 1)] =
            crossroads.picture("images/vl_crossroads_vortex" + std::to_string(k) + ".jpg", kVortexX, kVortexY,
                               kVortexStage.w, kVortexStage.h, false);
    portal.open = crossroads.picture("images/vl_crossroads_vortex5.png", kPortalX, kPortalY, kVortexOpen.w,
                                     kVortexOpen.h, portalOpen);
    portal.swirl = crossroads.picture("images/vl_crossroads_vortex6.png", kPortalX, kPortalY, kVortexOpen.w,
                                      kVortexOpen.h, false);
    portal.swirl->blendMode = BlendMode::Add;
    if (portalOpen) portal.swirl->alpha = 0.2f;
    crossroads.picture("images/vl_crossroads_rainbow.jpg", 880, 110, kRainbow.w, kRainbow.h, rainbowStands());
    auto hole = crossroads.picture("images/vl_crossroads_hole.png", 480, 465, kHole.w, kHole.h, slotSet(holeDug));

    auto sheet = frameSheet("images/vl_imagesheet_crossroads_fireflies.png", 78, 98, 29, 800, 300);
    auto fireflies = newSprite(scene.get(), sheet, {{.name = "normal", .start = 1, .count = 29, .time = 1800}});
    fireflies->x = 680;
    fireflies->y = 360;
    fireflies->xScale = fireflies->yScale = 1.2f;
    fireflies->blendMode = BlendMode::Add;
    if (slotSet(firefliesCaught)) {
        fireflies->alpha = 0;
    } else {
        fireflies->play();
        run->pauseOnCleanUp(fireflies);
    }

    auto portalHotspot = [run, weakScene = std::weak_ptr<Scene>(scene), portal](SceneRun& r, const Rect&) {
        if (slotSet(ringPortalOpen)) {
            travelHome(r);
            return;
        }
        itemUseTest({.item = itemMagicRing, .describeText = 144, .effect = [&] {
                         markHintDone(121);
                         setSlot(ringPortalOpen);  // the ring stays in the satchel
                         if (auto s = weakScene.lock()) playVortexSequence(run, s, portal);
                     }});
    };
    auto groundHotspot = [hole](SceneRun& r, const Rect& rect) {
        if (slotSet(holeDug)) {
            closeUp("vl_closeup_hole")(r, rect);
            return;
        }
        // Nothing in hand, the ground says nothing.
        itemUseTest({.item = itemShovel, .effect = [&] {
                         useUpItem(itemShovel, 108, holeDug);
                         playSFX("sfx_vl_dig_hole");
                         hole->alpha = 1;
                         popText(133);
                     },
                     .emptyHand = [] {}});
    };
    auto firefliesHotspot = [fireflies](SceneRun&, const Rect&) {
        itemUseTest({.item = itemInsectCollectingKit, .describeText = 51, .effect = [&] {
                         markHintDone(34);
                         // The kit turns into the jar of fireflies in its own place.
                         updateInventory(itemName(itemInsectCollectingKit), itemName(itemFireflies));
                         setSlot(firefliesCaught);
                         fireflies->pause();
                         fireflies->alpha = 0;
                         playSFX("sfx_takeitem");
                         popText(52);
                     }});
    };

    crossroads.hotspots({
        {{350, 500, 75, 230}, walk("vl_chasm")},
        {{350, 400, 480, 190}, portalHotspot},
        {{350, 150, 480, 465}, groundHotspot},
        {{350, 500, 834, 285}, walk("vl_outside_library")},
        // The swarm keeps its touches from the portal, the ground and the way right, also
        // once it is caught.
        {{100, 120, 680, 360}, firefliesHotspot, unless(firefliesCaught), true},
    });
    // While the rainbow stands it keeps its touches from the way right.
    if (rainbowStands()) crossroads.hotspot({{100, 300, 880, 100, -20}, say(99), {}, true});
    crossroads.hotspot(backStrip("vl_outside_alchemy"));

    if (portalOpen) startSpin(*run, portal.swirl);
    saveMapLocation(16);
    return crossroads.build();
}

const SceneRegistration registration("vl_crossroads", vl_crossroads);

}  // namespace
}  // namespace qv::scenes
