// The whole game started headless, with helpers to enter a scene, touch it and find its parts.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Stagehand.hpp"
#include "engine/Audio.hpp"
#include "tests/core/CoreFixture.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/SaveOrder.hpp"

namespace qv::test {

// Every prepared save folder of a region's flows (tests/scenes/scripts/REGION/NAME.saves) is a
// state a played game reaches: it keeps every promise of the game.
inline void expectFlowSavesKeepPromises(const std::string& region) {
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QV_SOURCE_DIR) / "tests/scenes/scripts" / region)) {
        if (entry.path().extension() != ".saves") continue;
        ++folders;
        for (const auto& broken : promises::checkPromises(entry.path())) ADD_FAILURE() << entry.path().filename() << ": " << broken;
    }
    EXPECT_GT(folders, 0);
}

// One step of a scene and where its saves land: an item given before the slot that says so,
// an item used after the slot that says so.
struct StepSaves {
    const char* scene;
    int given;    // slot set beforehand, 0 for none
    int carried;  // item selected, 0 for none
    float x, y;
    int slot;        // what the touch sets
    bool itemFirst;  // given (item first) or used (slot first)
};

class SceneFixture : public QuietCoreFixture {
protected:
    // Enters the scene as a location is entered in play, the HUD in game mode.
    void enterInGame(const std::string& scene) {
        hud::changeHUDtoGame();
        enter(scene);
    }
    // Plays the step on a new game and checks the order of its saves; leaves the folder empty.
    void expectStepSaveOrder(const StepSaves& c) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(start());
        if (c.given) given({c.given});
        if (c.carried) hud::updateInventory(c.carried);
        enterInGame(c.scene);
        if (c.carried) {
            hud::raiseInventory();
            settle();
            hud::selectItem(itemName(c.carried));
        }
        SaveOrder order(saves);
        tap(c.x, c.y);
        EXPECT_TRUE(slotSet(c.slot));
        EXPECT_FALSE(c.carried && carries(c.carried));
        EXPECT_TRUE(c.itemFirst ? order.inOrder("inventory.txt", "gamedata.txt") : order.inOrder("gamedata.txt", "inventory.txt"));
        settle();
        stop();
        for (const auto& file : std::filesystem::directory_iterator(saves)) std::filesystem::remove(file.path());
    }
    // Enters the scene with no effect and lets the change finish.
    void enter(const std::string& scene) {
        settle();
        stagehand::changeScene(scene);
        settle();
    }
    // Enters the scene and stops on the frame on which it has come in, before its own timers run.
    void enterNow(const std::string& scene) {
        settle();
        stagehand::changeScene(scene);
        steps(1);
    }
    static void run(double ms) {
        double end = now() + ms;
        while (now() < end - 0.001) steps(1);
    }
    static void tap(float x, float y) { tapDesign(x, y); }
    // The first object of the current scene drawn from this image, or nullptr.
    static DisplayObject* image(const std::string& path, int nth = 1) {
        DisplayObject* found = nullptr;
        Scene* s = stagehand::currentScene();
        if (!s) return nullptr;
        forEachObject(*s, [&](DisplayObject& o) {
            if (!found && o.kind == DisplayObject::Kind::Image && static_cast<Image&>(o).path == path && --nth == 0) found = &o;
        });
        return found;
    }
    // Sets the slots and saves them, as earlier play would have.
    static void given(std::initializer_list<int> slots) {
        for (int s : slots) gameData[size_t(s)] = Value(true);
        saveGameData();
    }
    // The slot's line in the saved table.
    std::string savedSlot(int slot) const {
        std::istringstream in(read("gamedata.txt"));
        std::string line;
        for (int k = 1; k <= slot && std::getline(in, line); ++k) {
        }
        return line;
    }
    // The promises the prepared state already breaks (slots set without the play before them);
    // a close at any moment must break none besides.
    void notePromises() { brokenBefore_ = promises::checkPromises(saves); }
    void expectPromisesKept() {
        for (const auto& broken : promises::checkPromises(saves))
            if (std::find(brokenBefore_.begin(), brokenBefore_.end(), broken) == brokenBefore_.end())
                ADD_FAILURE() << "closed here, the files break: " << broken;
    }
    void closeAndStartAgain() {
        expectPromisesKept();
        ASSERT_TRUE(start());
    }
    static Text* textShowing(const std::string& s) {
        Text* found = nullptr;
        if (Scene* scene = stagehand::currentScene())
            forEachObject(*scene, [&](DisplayObject& o) {
                if (!found && o.kind == DisplayObject::Kind::Text && static_cast<Text&>(o).text() == s) found = static_cast<Text*>(&o);
            });
        return found;
    }

private:
    std::vector<std::string> brokenBefore_;
};

}  // namespace qv::test
