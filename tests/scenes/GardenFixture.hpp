// The scene fixture with what the blacksmith's and the balloon's tests share: a prepared game,
// items selected by hand, the saved line of a slot, and a close of the app at any moment that
// must leave the save files keeping the game's promises.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/Saves.hpp"
#include "scenes/common/Blocks.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {

class GardenFixture : public SceneFixture {
protected:
    // Sets the slots (true) and gives the items, then saves, as earlier play would have.
    static void given(std::initializer_list<int> slots, std::initializer_list<int> items = {}) {
        SceneFixture::given(slots);
        for (int item : items)
            if (!carries(item)) updateInventory(item);
    }
    // Enters the scene in game mode, afresh even when it is on show.
    void enterInGame(const std::string& scene) {
        hud::changeHUDtoGame();
        if (stagehand::currentSceneName() == scene) enter(scene == "vl_balloon" ? "vl_ballooncontrol" : "vl_balloon");
        enter(scene);
    }
    static void choose(int item) {
        if (!carries(item)) updateInventory(item);
        hud::raiseInventory();
        settle();
        hud::selectItem(itemName(item));
    }
};

}  // namespace qv::test
