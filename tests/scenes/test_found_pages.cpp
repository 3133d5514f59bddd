// A journal page is saved before the slot that says its step is done: the step is not offered
// again once its slot is saved, so a close between the two saves would lose the page for good.
#include <algorithm>
#include <vector>

#include "core/Hud.hpp"
#include "core/NewGame.hpp"
#include "scenes/common/Items.hpp"
#include "tests/scenes/GardenFixture.hpp"
#include "tests/scenes/SaveOrder.hpp"

namespace qv::test {
namespace {

class FoundPages : public GardenFixture {};

TEST_F(FoundPages, AreSavedBeforeTheSlotOfTheirStep) {
    using namespace qv::scenes;
    struct Case {
        const char* step;
        const char* scene;
        std::vector<int> slots;  // set beforehand
        int item;                // selected before the touch; 0: nothing
        float x, y;              // the touch; none (negative): the scene's build is the step
        const char* page;
    } cases[] = {
        {"the banner hung", "vl_outside_planetarium", {}, itemOrangeBanner, 270, 260, "page3"},
        {"the window's pattern shown", "vl_alchemy2", {stainedGlassPlaced}, 0, -1, -1, "page7"},
        {"the ivy cut", "vl_closeup_ivy", {}, itemShears, 480, 320, "page8"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        settle();
        resetGame();
        for (int slot : c.slots) gameData[size_t(slot)] = Value(true);
        saveGameData();
        SaveOrder order(saves);
        enterInGame(c.scene);
        if (c.x >= 0) {
            if (c.item) choose(c.item);
            order.saved();
            tap(c.x, c.y);
        }
        EXPECT_TRUE(order.inOrder("journalpages.txt", "gamedata.txt"));
        EXPECT_NE(std::find(unlockedJournalPages.begin(), unlockedJournalPages.end(), c.page), unlockedJournalPages.end());
        settle();
    }
}

}  // namespace
}  // namespace qv::test
