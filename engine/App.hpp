// Hooks by which the game plugs into the app: the window it wants, what to build once the
// engine runs, what `--list-scenes` prints and which `--language` codes it knows. The engine
// itself knows nothing of the game.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

struct EngineConfig;

struct GameHooks {
    std::function<void(EngineConfig&)> configure;       // before the engine opens
    std::function<bool()> start;                        // builds the first screen; false: cannot start
    std::function<void()> stop;                         // before the engine closes
    std::function<std::vector<std::string>()> scenes;   // every registered scene name
    std::function<std::vector<std::string>()> languages;  // the language codes the game has texts for
};
GameHooks& gameHooks();

}  // namespace qv
