// The eight save files: one per shared table, rewritten whole whenever the table changes.
#pragma once

#include <string>

namespace qv {

void loadUserSettings();
void saveUserSettings();
void loadGameData();
void saveGameData();
void loadInventory();
void saveInventory();
void loadUnlockedJournalPages();
void saveUnlockedJournalPages();
void loadUnlockedMapLocations();
void saveUnlockedMapLocations();
void loadRemovedHints();
void saveRemovedHints();
void loadHintTimeRemaining();
void saveHintTimeRemaining();
void loadCurrentHint();
void saveCurrentHint();

// Records the current map tile: adds it to the visited tiles when new, and always saves it as
// the current tile.
void saveMapLocation(int tile);

// The text tables of the language in userSettings slot 5. Each returns false (and reports the
// file and line on stderr) when the table cannot be read; the table in memory is then unchanged.
bool loadUIText();
bool loadGameText();
bool loadHintsText();  // also makes removedHints one pending entry per hint
bool loadInventoryNames();

// The id of an item name in the current language or, failing that, in any of the 17 (a satchel
// written just before a kill in the middle of a language change); 0 for a name of no item.
int itemIdInAnyLanguage(const std::string& name);

}  // namespace qv
