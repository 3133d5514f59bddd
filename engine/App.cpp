/*
 * Keeps the process-wide hooks in a static created on first call.
 */
#include "engine/App.hpp"

namespace qv {

GameHooks& gameHooks() {
    static GameHooks hooks;
    return hooks;
}

}  // namespace qv
