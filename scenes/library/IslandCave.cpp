// vl_island2: the cave inside the island, dark until the mirror shard is set into its pedestal
// (vl_closeup_pedestal), where the magic ring lies. In the light the cave wall
// (vl_closeup_cavewall) shows the clue for the bell melody.
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the cave's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kRing{90, 60};

// ---- the cave ------------------------------------------------------------------------------

ScenePtr vl_island2() {
    SceneBuilder cave;
    RunPtr run = cave.run;
    bool lit = slotSet(pedestalMirrorPlaced);

    cave.background(lit ? "images/vl_island3_bg.jpg" : "images/vl_island2_bg.jpg");
    cave.picture("images/vl_island2_ring.png", 313, 297, kRing.w, kRing.h, !slotSet(ringTaken));
    auto water = loopingSprite(
        cave, {lit ? "images/vl_imagesheet_island3water.jpg" : "images/vl_imagesheet_island2water.png", 510, 152, 12, 1024, 924},
        900, 376, 606);
    water->alpha = 0;
    transitionTo(water, {.alpha = 1.0f}, {.time = 500, .delay = 590});

    cave.hotspots({
        {{200, 280, 760, 175}, closeUp("vl_closeup_cavewall"), unless(caveWallClueSeen)},
        {{350, 350, 300, 290}, closeUp("vl_closeup_pedestal"), unless(pedestalMirrorPlaced)},
        backStrip("vl_island1"),
    });

    playIdleCycle(run, 2000, 3500, [](std::function<void()> done) {
        playSFX("sfx_vl_cave_drip");
        done();
    });
    // No loop of its own; the shore faded its own on the way in.
    run->fadesAmbientInCleanUp = true;
    saveMapLocation(42);
    return cave.build();
}

// ---- the pedestal --------------------------------------------------------------------------

struct Pedestal {
    std::shared_ptr<Image> withRing, withShard;
};

// The shard set, the cave lights up: everything is saved now, and the close-up shows the
// light for a second before it returns to the cave.
void setShard(const RunPtr& run, const Pedestal& p) {
    playSFX("sfx_vl_cave_mirror_sequence");
    ++busy;
    useUpItem(itemMirrorShard, 97, pedestalMirrorPlaced);
    p.withShard->alpha = 1;
    leaveWhenDone(run, 1000, "vl_island2");
}

void touchPedestal(const RunPtr& run, const Pedestal& p) {
    if (!slotSet(ringTaken)) {
        takeSteps({.item = itemMagicRing, .takenSlot = ringTaken, .hint = 95, .text = 121}, [p] { p.withRing->alpha = 0; });
    } else if (!slotSet(pedestalMirrorPlaced)) {
        itemUseTest({.item = itemMirrorShard, .describeText = 122, .effect = [run, p] { setShard(run, p); }});
    }
}

ScenePtr vl_closeup_pedestal() {
    SceneBuilder pedestal;
    RunPtr run = pedestal.run;
    bool ring = slotSet(ringTaken);

    pedestal.picture("images/vl_closeup_pedestal_bg2.jpg", 480, 320, 1440, 726);
    Pedestal p;
    p.withRing = pedestal.picture("images/vl_closeup_pedestal_bg1.jpg", 480, 320, 1440, 726, !ring);
    p.withShard = pedestal.picture("images/vl_closeup_pedestal_bg3.jpg", 480, 320, 1440, 726,
                                   ring && slotSet(pedestalMirrorPlaced));
    pedestal.hotspot({{800, 600, 480, 320}, [run, p](SceneRun&, const Rect&) { touchPedestal(run, p); }});
    return pedestal.build();
}

// ---- the cave wall -------------------------------------------------------------------------

ScenePtr vl_closeup_cavewall() {
    SceneBuilder wall;
    bool lit = slotSet(pedestalMirrorPlaced);

    wall.background(lit ? "images/vl_closeup_cavewall2_bg.jpg" : "images/vl_closeup_cavewall_bg.jpg");
    if (!lit) wall.hotspot({{800, 600, 480, 320}, say(120)});

    if (lit) {
        // The page first, then the slot that says the clue was seen.
        hud::takeNote("page5");
        setSlot(caveWallClueSeen);
        markHintDone(98);
    }
    return wall.build();
}

const SceneRegistration caveRegistration("vl_island2", vl_island2);
const SceneRegistration pedestalRegistration("vl_closeup_pedestal", vl_closeup_pedestal);
const SceneRegistration wallRegistration("vl_closeup_cavewall", vl_closeup_cavewall);

}  // namespace
}  // namespace qv::scenes
