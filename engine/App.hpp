// Hooks by which the game plugs into the app: what to build once the engine runs, and what
// `--list-scenes` prints. The engine itself knows nothing of the game.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

struct GameHooks {
    std::function<void()> start;                        // builds the first screen
    std::function<std::vector<std::string>()> scenes;   // every registered scene name
};
GameHooks& gameHooks();

}  // namespace qv
