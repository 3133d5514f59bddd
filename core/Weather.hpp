// Weather effects drawn with particles: rain, snow, summer sparkles and a local shower.
#pragma once

#include <string>

#include "engine/Display.hpp"

namespace qv::weatherfx {

// "spr", "sum", "aut", "win" or "springstatue_rain".
void startWeather(const std::string& kind);
void clearWeather();
const std::string& currentWeather();
// The module's group (built when the module is first used), and its two weather emitters.
GroupPtr localGroup();
int rainEmitter();
int summerEmitter();
// Forgets everything (a restart of the engine drops the particle system).
void reset();

}  // namespace qv::weatherfx
