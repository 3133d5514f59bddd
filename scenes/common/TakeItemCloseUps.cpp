#include "scenes/common/TakeItemCloseUps.hpp"

#include "scenes/common/Items.hpp"

namespace qv::scenes {

namespace {

// Patches the art will bring; placeholders of this size stand in until then.
constexpr float kPatchW = 200, kPatchH = 150;

TakeItemMember member(const std::string& name, TakeItem take, const std::string& patch, float x, float y,
                      float w = kPatchW, float h = kPatchH) {
    return {name, {.take = take,
                   .background = "images/" + name + "_bg.jpg",
                   .emptyPicture = "images/" + name + "_" + patch,
                   .x = x, .y = y, .w = w, .h = h}};
}

}  // namespace

// Every member adds its item before it sets its slot: a kill between the two saves leaves the
// item carried and the close-up still offering it, and a second take adds nothing.
const std::vector<TakeItemMember>& takeItemCloseUps() {
    static const std::vector<TakeItemMember> members{
        member("vl_closeup_treeknot", {.item = itemGlowingStar1, .takenSlot = treeKnotStarTaken, .hint = 73, .text = 40},
               "star.jpg", 464, 352),
        // The crystal's empty place is a whole second background.
        member("vl_closeup_crystal", {.item = itemBlueCrystal, .takenSlot = blueCrystalTaken, .hint = 68, .text = 96},
               "crystal.jpg", 480, 320, 1440, 726),
        member("vl_closeup_hole", {.item = itemFlameGem2, .takenSlot = flameGem2Taken, .hint = 109, .text = 110},
               "flamegem.jpg", 463, 362),
        member("vl_closeup_conch", {.item = itemConchShell, .takenSlot = conchTaken, .hint = 92, .text = 119},
               "shell.jpg", 467, 342.5f),
        member("vl_closeup_treeroots", {.item = itemSymbolWheel, .takenSlot = symbolWheelTaken, .hint = 30, .text = 48},
               "symbolwheel.jpg", 462, 305),
        member("vl_closeup_chasmnook", {.item = itemStrangeKey, .takenSlot = chasmKeyTaken, .hint = 120, .text = 151},
               "key.jpg", 479, 348),
        member("vl_closeup_bucket", {.item = itemWaxStamp, .takenSlot = waxStampTaken, .hint = 89, .text = 112},
               "stamp.jpg", 510, 425),
        member("vl_closeup_bottle", {.item = itemEmptyTinctureBottle, .takenSlot = tinctureBottleTaken, .hint = 104, .text = 129},
               "bottle.jpg", 514, 355),
    };
    return members;
}

namespace {

const bool registered = [] {
    for (const TakeItemMember& m : takeItemCloseUps())
        registerScene(m.name, [setup = m.setup] { return takeItemHotspot(setup); });
    return true;
}();

}  // namespace
}  // namespace qv::scenes
