#include "core/NewGame.hpp"

#include "core/Hints.hpp"
#include "core/HudPort.hpp"
#include "core/Saves.hpp"
#include "core/State.hpp"
#include "engine/TextLayout.hpp"

namespace qv {

HudPort& hudPort() {
    static HudPort port;
    return port;
}

std::string fontFor(const std::string& code) { return code == "en" ? "Cochin" : "system"; }

void resetGame() {
    userSettings[1] = Value(false);
    userSettings[4] = Value("vl_intro1");
    userSettings[6] = Value(1);
    userSettings[7] = Value(1);
    userSettings[8] = Value(5);
    saveUserSettings();

    inv = {itemName(1)};
    saveInventory();

    for (int i = 1; i <= kGameDataSlots; ++i) gameData[size_t(i)] = slotDefault(i);
    saveGameData();

    unlockedJournalPages.clear();
    saveUnlockedJournalPages();

    unlockedMapLocations = {"5"};
    saveUnlockedMapLocations();

    // A tick still pending would run out later and start a second chain beside a new one.
    cancelHintCountdown();
    removedHints.assign(size_t(kHintCount) + 1, 1);
    removedHints[0] = 0;
    hintTimeRemaining = 0;
    saveRemovedHints();

    hintIsDecrementing = false;
    saveHintTimeRemaining();

    currentHint = 1;
    saveCurrentHint();
}

bool changeLanguage(const std::string& code) {
    // Load into a copy first: a broken table must not leave the game half-translated.
    auto savedSettings = userSettings[5];
    auto savedGame = gametext;
    auto savedUi = uitext;
    auto savedHints = hintstext;
    auto savedRemoved = removedHints;
    auto oldNames = invnames;
    // The carried items by id, read while the old names are loaded; a name of another
    // language is still its item, so no order of the two writes below can drop one.
    std::vector<int> carried;
    for (const auto& name : inv)
        if (int id = itemIdInAnyLanguage(name)) carried.push_back(id);

    userSettings[5] = Value(code);
    bool ok = loadGameText() && loadUIText() && loadHintsText() && loadInventoryNames();
    removedHints = savedRemoved;  // hint progress survives the change
    if (!ok) {
        userSettings[5] = savedSettings;
        gametext = std::move(savedGame);
        uitext = std::move(savedUi);
        hintstext = std::move(savedHints);
        invnames = std::move(oldNames);
        return false;
    }
    myFont = fontFor(code);
    TextLayout::instance().setLanguage(code);

    inv.clear();
    for (int id : carried) inv.push_back(itemName(id));
    saveInventory();
    saveUserSettings();
    callHud(hudPort().setInventoryItems);
    return true;
}

}  // namespace qv
