// vl_mountain1: the storm path above the city edge. The full tincture bottle makes the fern
// grow, which drops the shovel; a small carving on the rocks opens vl_closeup_ringclue.
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/mountain/StormySky.hpp"

namespace qv::scenes {
namespace {

// Sizes of the path's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kLightning{360, 300};
constexpr ArtSize kFern{300, 400};
constexpr ArtSize kShovel{70, 160};

constexpr float kShovelStartX = 706, kShovelStartY = 263, kShovelFallenY = 430, kShovelFallenAngle = 10;

struct Fern {
    std::shared_ptr<Image> block, grown, shovel;
};

// The bottle's tincture makes the fern grow; as it spreads the shovel tumbles out of it.
void growFern(const Fern& f) {
    useUpItem(itemFullTinctureBottle, 106, fernGrown);
    ++busy;
    f.block->alpha = 1;
    f.shovel->alpha = 1;
    f.shovel->x = kShovelStartX;
    f.shovel->y = kShovelStartY;
    playSFX("sfx_vl_grow_ferns");
    transitionTo(f.grown, {.alpha = 1.0f}, {.time = 1000});
    transitionTo(f.shovel, {.y = kShovelFallenY, .rotation = kShovelFallenAngle},
                 {.time = 1000, .delay = 200, .easing = Easing::OutBounce, .onComplete = [] { --busy; }});
}

void touchFern(const Fern& f) {
    if (!slotSet(fernGrown)) {
        itemUseTest({.item = itemFullTinctureBottle, .describeText = 131, .effect = [&f] { growFern(f); }});
    } else if (!slotSet(shovelTaken)) {
        // Whatever is selected, the shovel lying there is picked up.
        takeSteps({.item = itemShovel, .takenSlot = shovelTaken, .hint = 107, .text = 132}, [&f] { f.shovel->alpha = 0; });
    }
}

ScenePtr vl_mountain1() {
    SceneBuilder path;
    RunPtr run = path.run;
    bool grown = slotSet(fernGrown);

    path.background("images/vl_mountain1_bg.jpg");
    StormySky sky = addStormySky(path, {"images/vl_mountain1_lightning.png", 180, 31, kLightning.w, kLightning.h,
                                        "images/vl_mountain1_cloudmask.jpg", 100, 50});
    Fern fern;
    fern.block = path.picture("images/vl_mountain1_fernblock.jpg", 710, 320, kFern.w, kFern.h, false);
    fern.grown = path.picture("images/vl_mountain1_fern.jpg", 710, 320, kFern.w, kFern.h, grown);
    fern.shovel = path.picture("images/vl_mountain1_shovel.png", kShovelStartX, kShovelStartY, kShovel.w, kShovel.h, false);
    if (grown && !slotSet(shovelTaken)) {
        fern.shovel->alpha = 1;
        fern.shovel->y = kShovelFallenY;
        fern.shovel->rotation = kShovelFallenAngle;
    }

    path.hotspots({
        {{350, 600, 150, 100}, walk("vl_mountain2")},
        {{300, 400, 710, 320}, [fern](SceneRun&, const Rect&) { touchFern(fern); }},
        {{120, 120, 410, 130}, closeUp("vl_closeup_ringclue")},
        backStrip("vl_cityedge"),
    });

    startStorm(run, sky, 780, 0.4f, -512, {"sfx_vl_lightning", "sfx_vl_thunder", "sfx_vl_thunder2"});
    saveMapLocation(45);
    return path.build();
}

// The carving that shows how the ring is worn; looking at it is its own step.
ScenePtr vl_closeup_ringclue() {
    SceneBuilder clue;
    clue.background("images/vl_closeup_ringclue_bg.jpg");
    clue.hotspot({{800, 600, 480, 320}, say(167)});
    setSlot(ringClueSeen);
    if (!hintDone(119)) markHintDone(119);
    return clue.build();
}

const SceneRegistration pathRegistration("vl_mountain1", vl_mountain1);
const SceneRegistration clueRegistration("vl_closeup_ringclue", vl_closeup_ringclue);

}  // namespace
}  // namespace qv::scenes
