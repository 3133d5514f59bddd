// The blacksmith's and the balloon's flows from their prepared games: each prepared game keeps
// every promise of the game, and so does what each flow leaves behind.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/NewGame.hpp"
#include "engine/Script.hpp"
#include "scenes/common/Items.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/GardenFixture.hpp"
#include "tests/scenes/SaveOrder.hpp"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class GardenFlows : public GardenFixture, public ::testing::WithParamInterface<std::string> {
protected:
    static std::string broken(const fs::path& folder) {
        std::string all;
        for (const auto& line : promises::checkPromises(folder)) all += line + "\n";
        return all;
    }
};

TEST_P(GardenFlows, KeepThePromisesFromTheirPreparedGameToTheirEnd) {
    fs::path flows = fs::path(QV_SOURCE_DIR) / "tests/scenes/scripts/garden";
    fs::copy(flows / (GetParam() + ".saves"), saves, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    EXPECT_EQ(broken(saves), "") << "the prepared game";
    ASSERT_TRUE(start());
    // A restart first, as a fresh run of the flow begins: the script's sound log starts anew.
    fs::path restart = saves.parent_path() / (saves.filename().string() + "-restart.play");
    std::ofstream(restart) << "restart\n";
    std::ostringstream out;
    ASSERT_EQ(runScript(restart, out), 0) << out.str();
    fs::remove(restart);
    EXPECT_EQ(runScript(flows / (GetParam() + ".play"), out), 0) << out.str();
    EXPECT_EQ(broken(saves), "") << "where the flow ends";
}

INSTANTIATE_TEST_SUITE_P(Garden, GardenFlows,
                         ::testing::Values("blacksmith_yard", "blacksmith_workshop", "blacksmith_trunk", "blacksmith_ladder",
                                           "bird_balcony", "balloon_field", "balloon_ledge"));

// Where a step gives an item, the item is saved before the slot that says it was given; where it
// takes one, the slot that says it was used is saved first. A close between the two saves then
// never loses an item nor leaves a step undoable.
class SaveOrderOfSteps : public GardenFixture {};

TEST_F(SaveOrderOfSteps, EachStepSavesWhatItGivesBeforeItsSlotAndWhatItTakesAfter) {
    using namespace qv::scenes;
    struct Case {
        const char* step;
        std::vector<int> slots;
        int item;  // selected before the touch; 0: nothing
        const char* scene;
        float x, y;
        bool gives;  // else takes
    } cases[] = {
        {"the ladder against the tree", {aqueductLadderTaken}, itemWoodenLadder, "vl_outside_blacksmith", 90, 330, false},
        {"the chopped wood", {hatchetTaken, logChopped}, 0, "vl_outside_blacksmith", 310, 405, true},
        {"the wood into the furnace", {choppedWoodTaken}, itemChoppedWood, "vl_blacksmith", 830, 431, false},
        {"the birdseed", {}, 0, "vl_blacksmith", 300, 420, true},
        {"the ingot into the hopper", {furnaceWoodPlaced, abacusSolved, furnaceLit, ingotTaken}, itemSilverIngot,
         "vl_blacksmith", 840, 125, false},
        {"the brass key in the trunk", {brassKeyTaken}, itemBrassKey, "vl_closeup_trunk", 480, 320, false},
        {"the hatchet", {}, 0, "vl_birdbalcony", 140, 470, true},
        {"the birdseed into the feeder", {birdseedTaken}, itemBirdseed, "vl_closeup_birdfeeder", 480, 320, false},
        {"the pearl on the track", {pearlTaken}, itemLargePearl, "vl_closeup_ballooncontroldoor", 480, 320, false},
        {"the jeweled flower", {}, 0, "vl_ballooncontrol", 90, 130, true},
        {"the lens on the ledge", {lensTaken}, itemTelescopicLens, "vl_balloonledge", 470, 270, false},
        {"the lens in the telescope", {lensTaken}, itemTelescopicLens, "vl_closeup_telescope_broken", 480, 320, false},
    };
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        settle();
        resetGame();
        for (int slot : c.slots) gameData[size_t(slot)] = Value(true);
        saveGameData();
        enterInGame(c.scene);
        if (c.item) choose(c.item);
        order.saved();
        tap(c.x, c.y);
        if (c.gives)
            EXPECT_TRUE(order.inOrder("inventory.txt", "gamedata.txt"));
        else
            EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));
        settle();
    }
}

}  // namespace
}  // namespace qv::test
