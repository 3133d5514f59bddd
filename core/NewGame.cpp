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
    removedHints.assign(hintstext.size(), 1);
    if (!removedHints.empty()) removedHints[0] = 0;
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

    std::vector<std::string> renamed;
    for (const auto& name : inv)
        for (size_t i = 1; i < oldNames.size(); ++i)
            if (oldNames[i] == name && i < invnames.size()) renamed.push_back(invnames[i]);
    inv = std::move(renamed);
    saveInventory();
    saveUserSettings();
    callHud(hudPort().setInventoryItems);
    return true;
}

}  // namespace qv
