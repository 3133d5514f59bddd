// vl_chasm: the gate of the belltower region. The orb shrine on the left takes mystical orb 2
// in its socket (vl_closeup_shrine2); the first build after that raises the orb and builds a
// bridge of ten steps over the chasm, which leads to the belltower square and opens chapter 3.
// The nook on the right holds the strange key (vl_closeup_chasmnook).
#include <array>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Clouds.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/OrbShrine.hpp"

namespace qv::scenes {
namespace {

// Sizes of the chasm's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kCloud{1024, 364};
constexpr ArtSize kMist{1500, 260};
constexpr ArtSize kStep{120, 46};
constexpr ArtSize kShrineBlock{220, 520};
constexpr ArtSize kKey{60, 90};

// Step 1 is the nearest, step 10 the far end of the bridge.
struct Place {
    float x, y;
};
constexpr std::array<Place, 10> kStepPlaces{{
    {647, 477}, {699, 445}, {646, 404}, {588, 381}, {552, 356}, {521, 327}, {499, 311}, {503, 291}, {507, 274}, {514, 265},
}};

void crossBridge(SceneRun& run, const Rect&) {
    if (!slotSet(chasmShrineOrbPlaced)) {
        popText(92);
        return;
    }
    raiseChapter(3);
    leave(run, "vl_outside_belltower");
}

ScenePtr vl_chasm() {
    SceneBuilder chasm;
    RunPtr run = chasm.run;
    bool revealed = slotSet(chasmShrineOrbPlaced) && slotSet(chasmBridgeRevealed);

    chasm.background("images/vl_chasm_bg.jpg");
    auto sky = chasm.group();
    sky->setMask("images/vl_chasm_cloudmask.jpg");
    sky->setMaskPosition(480, 320);
    auto cloud = chasm.picture("images/vl_shrine1_cloud1.png", 480, 150, kCloud.w, kCloud.h, true, sky.get());
    auto haze = chasm.group();
    haze->setMask("images/vl_chasm_mistmask.jpg");
    haze->setMaskPosition(480, 320);
    auto mist = chasm.picture("images/vl_chasm_mist.png", 480, 450, kMist.w, kMist.h, true, haze.get());
    ShrineParts shrine = addShrineOrb(chasm, kChasmShrine);
    // Farthest first, so that nearer steps cover farther ones; each flash lies under its step.
    std::vector<std::shared_ptr<Image>> steps(kStepPlaces.size()), flashes(kStepPlaces.size());
    for (size_t k = kStepPlaces.size(); k-- > 0;) {
        std::string n = std::to_string(k + 1);
        const Place& p = kStepPlaces[k];
        flashes[k] = chasm.picture("images/vl_chasm_white" + n + ".png", p.x, p.y, kStep.w, kStep.h, false);
        steps[k] = chasm.picture("images/vl_chasm_step" + n + ".png", p.x, p.y, kStep.w, kStep.h, revealed);
    }
    addShrineSymbols(chasm, kChasmShrine, shrine);
    chasm.picture("images/vl_chasm_block.png", 166, 278, kShrineBlock.w, kShrineBlock.h);
    chasm.picture("images/vl_chasm_key.jpg", 886, 362, kKey.w, kKey.h, !slotSet(chasmKeyTaken));

    chasm.hotspots({
        {{400, 550, 634, 265}, crossBridge},
        {{240, 600, 160, 300}, closeUp("vl_closeup_shrine2"), unless(chasmShrineOrbPlaced)},
        {{120, 150, 900, 350}, closeUp("vl_closeup_chasmnook"), unless(chasmKeyTaken)},
        backStrip("vl_crossroads"),
    });

    animateClouds(*run, cloud, 1648, 0.2f);
    animateClouds(*run, mist, 1500, 0.8f, 0);
    startShrine(*run, kChasmShrine, shrine, bridgeWay(steps, flashes));
    saveMapLocation(22);
    return chasm.build();
}

const SceneRegistration chasmRegistration("vl_chasm", vl_chasm);

}  // namespace
}  // namespace qv::scenes
