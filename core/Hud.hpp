// The heads-up display: the one layer of controls over every scene, laid out in device pixels
// inside the safe-area insets. It keeps no mode variable: a mode is where its parts stand.
#pragma once

#include <string>
#include <variant>

#include "engine/Display.hpp"

namespace qv::hud {

// Builds every element off-screen above the scene layers and hooks the display into the core.
void build();
void teardown();

extern GroupPtr localGroup;

// Modes.
void changeHUDtoGame();
void changeHUDfromGameToJournal();
void changeHUDfromGameToMap();
void changeHUDfromGameToMenu();
void showBackButton();
void hideBackButton();
void updatePagingButtons();

// The satchel bar.
void raiseInventory();
void lowerInventory();
void setInventoryItems();
// Add by id; remove by (name, 0) or (name, 1); replace by (old name, new name).
void updateInventory(int item);
void updateInventory(const std::string& name, int mode);
void updateInventory(const std::string& oldName, const std::string& newName);
void selectItem(const std::string& name);
int inventoryPage();
bool inventoryRaised();

// The banner.
void popText(int id);
void clearText();
int bannerText();  // the game text shown now, 0 for none

// The journal-entry animation.
void takeNote(const std::string& key, bool replay = false);

// Where a control stands now, by its script name (satchel, menu, map, hints, back, close,
// prev, next); false for an unknown name.
bool controlCentre(const std::string& name, float& x, float& y);
// The centre of the item's widget in the bar, in device pixels; false when it is not carried.
bool itemCentre(int item, float& x, float& y);

}  // namespace qv::hud

namespace qv {
// The global forms that scenes call.
inline void popText(int id) { hud::popText(id); }
inline void updateInventory(int item) { hud::updateInventory(item); }
inline void updateInventory(const std::string& name, int mode) { hud::updateInventory(name, mode); }
inline void updateInventory(const std::string& oldName, const std::string& newName) { hud::updateInventory(oldName, newName); }
}  // namespace qv
