// What the scene manager and the core services ask of the heads-up display. The display
// fills these in when it is built; until then they do nothing.
#pragma once

#include <functional>

namespace qv {

struct HudPort {
    std::function<void()> showBackButton, hideBackButton;
    std::function<void()> changeHUDtoGame, changeHUDfromGameToMenu;
    std::function<void()> clearText;
    std::function<void()> lowerInventory;
    std::function<void()> setInventoryItems;
};
HudPort& hudPort();

// Calls a hook if it is there.
inline void callHud(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace qv
