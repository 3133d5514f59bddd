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
        for (int s : slots) gameData[size_t(s)] = Value(true);
        saveGameData();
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
    // The slot's line in gamedata.txt.
    std::string savedSlot(int slot) const {
        std::istringstream in(read("gamedata.txt"));
        std::string line;
        for (int k = 1; k <= slot && std::getline(in, line); ++k) {
        }
        return line;
    }
    static bool fadedAmbient() {
        for (auto& e : Engine::get().audio().log())
            if (e.op == "fadeOut" && e.channel == 3) return true;
        return false;
    }

    // The promises the prepared state already breaks; a close at any moment must break none besides.
    void notePromises() { brokenBefore_ = promises::checkPromises(saves); }
    void closeAndStartAgain() {
        for (const auto& broken : promises::checkPromises(saves))
            if (std::find(brokenBefore_.begin(), brokenBefore_.end(), broken) == brokenBefore_.end())
                ADD_FAILURE() << "closed here, the files break: " << broken;
        ASSERT_TRUE(start());
    }

private:
    std::vector<std::string> brokenBefore_;
};

}  // namespace qv::test
