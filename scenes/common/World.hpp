// States of the world that scenes of several regions show.
#pragma once

#include "core/State.hpp"

namespace qv::scenes {

// The rainbow stands from the blue crystal's placement until the star is taken from the lake.
inline bool rainbowStands() { return slotSet(rainbowActivated) && !slotSet(lakeStarTaken); }

}  // namespace qv::scenes
