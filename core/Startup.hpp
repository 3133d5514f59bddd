// Start-up of the game on a running engine.
#pragma once

#include <functional>
#include <string>

#include "core/State.hpp"
#include "engine/Engine.hpp"

namespace qv {

struct DensityClass {
    std::string suffix;
    double multiplier;
};
DensityClass densityClass(double scaleFactorRatio, int usableWidth);
InventorySheetData inventorySheetFor(const std::string& suffix, double multiplier);
// A built app on a desktop platform: a fixed 1136x726 screen and the click wording.
bool isDesktopBuild(const SystemInfo& system);

// The whole start-up; false when the game cannot start (its English texts are broken).
bool startUp();
bool startGame();
// The scene start-up opens last: the maker splash. Unit tests that open their own scenes set
// it empty, so that no front-end timeline runs beside them.
extern std::string firstScene;
// The heads-up display registers how it builds itself.
void setHudBuilder(std::function<void()> build);

}  // namespace qv
