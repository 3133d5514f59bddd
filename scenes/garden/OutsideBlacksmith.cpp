// vl_outside_blacksmith: the blacksmith's yard. The tall tree takes the ladder, which then
// leads up to the knothole (vl_closeup_treeknot); the hatchet splits the log on the stump into
// wood for the furnace; the door opens by its tile puzzle and then leads into the workshop.
#include <memory>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the yard's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kLog{170, 150};
constexpr ArtSize kDoor{190, 330};
constexpr ArtSize kLadder{110, 400};

struct Yard {
    std::shared_ptr<Image> wholeLog, splitLog, stump, ladder;
};
using YardPtr = std::shared_ptr<Yard>;

void placeLadder(const Yard& yard) {
    useUpItem(itemWoodenLadder, 72, ladderPlaced);
    yard.ladder->alpha = 1;
    playSFX("sfx_vl_place_ladder");
    popText(39);
}

void touchTree(SceneRun& run, const Rect& r, const YardPtr& yard) {
    if (!slotSet(ladderPlaced)) {
        itemUseTest({.item = itemWoodenLadder, .describeText = 38, .effect = [yard] { placeLadder(*yard); }});
    } else if (!slotSet(treeKnotStarTaken)) {
        playSFX("sfx_vl_climb_ladder");
        // The knot sits high in the tree: the zoom goes there, not to the hotspot's centre.
        closeUpAbout("vl_closeup_treeknot", 180, 160)(run, r);
    }
}

// The hatchet's first use keeps it; whichever of the log and the aqueduct rope comes second
// takes it, after the slot that records this use is saved.
void splitLog(const Yard& yard) {
    setSlot(logChopped);
    if (slotSet(aqueductWallDropped)) updateInventory(itemName(itemHatchet), 0);
    markHintDone(8);
    playSFX("sfx_vl_chop_wood");
    yard.wholeLog->alpha = 0;
    yard.splitLog->alpha = 1;
    popText(7);
}

void touchLog(const YardPtr& yard) {
    if (!slotSet(logChopped)) {
        itemUseTest({.item = itemHatchet, .describeText = 6, .effect = [yard] { splitLog(*yard); }});
    } else if (!slotSet(choppedWoodTaken)) {
        takeSteps({.item = itemChoppedWood, .takenSlot = choppedWoodTaken, .hint = 9, .text = 8}, [yard] {
            yard->splitLog->alpha = 0;
            yard->stump->alpha = 1;
        });
    }
}

ScenePtr vl_outside_blacksmith() {
    SceneBuilder yard;
    auto parts = std::make_shared<Yard>();
    bool chopped = slotSet(logChopped), woodTaken = slotSet(choppedWoodTaken);

    yard.background("images/vl_outsideblacksmith_bg.jpg");
    parts->wholeLog = yard.picture("images/vl_outside_blacksmith_log1.jpg", 310, 405, kLog.w, kLog.h, !chopped);
    parts->splitLog = yard.picture("images/vl_outside_blacksmith_log2.jpg", 310, 405, kLog.w, kLog.h, chopped && !woodTaken);
    parts->stump = yard.picture("images/vl_outside_blacksmith_log3.jpg", 310, 405, kLog.w, kLog.h, chopped && woodTaken);
    yard.picture("images/vl_blacksmith_door.jpg", 620, 350, kDoor.w, kDoor.h, !slotSet(blacksmithDoorOpen));
    parts->ladder = yard.picture("images/vl_outside_blacksmith_ladder.png", 150, 360, kLadder.w, kLadder.h, slotSet(ladderPlaced));

    yard.hotspots({
        {{250, 600, 90, 330}, [parts](SceneRun& run, const Rect& r) { touchTree(run, r, parts); }},
        {{180, 180, 310, 405}, [parts](SceneRun&, const Rect&) { touchLog(parts); }},
        {{200, 350, 620, 350}, [](SceneRun& run, const Rect& r) {
             if (slotSet(blacksmithDoorOpen))
                 walk("vl_blacksmith")(run, r);
             else
                 closeUp("vl_closeup_blacksmithdoorpuzzle")(run, r);
         }},
        {{200, 150, 620, 95}, say(101)},
        // Lies over the foot of the tree: a touch there leaves, and the tree beneath finds the
        // lock raised by the change of scene.
        backStrip("vl_garden"),
    });
    saveMapLocation(15);
    return yard.build();
}

const SceneRegistration yardRegistration("vl_outside_blacksmith", vl_outside_blacksmith);

}  // namespace
}  // namespace qv::scenes
