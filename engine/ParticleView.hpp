// A display object that draws the live particles of one emitter, in its parent's units.
#pragma once

#include "engine/Display.hpp"

namespace qv {

std::shared_ptr<CustomObject> newParticleView(Group* parent, int emitterId);

}  // namespace qv
