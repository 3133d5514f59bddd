// The rope panel in the balloon's control room: four ropes, each showing one of four segments;
// a tap advances a rope by one, and the rope code releases the balloon.
#pragma once

#include <array>

namespace qv::scenes {

// The segment shown on ropes 1 to 4, each 0 to 3 (segment picture value + 1).
using Ropes = std::array<int, 4>;
inline constexpr Ropes kStartRopes{0, 1, 2, 3};

// The saved ropes, or the start where any slot holds anything but 0 to 3.
Ropes savedRopes();
inline int nextSegment(int value) { return (value + 1) % 4; }
// Where a rope's strip stands for its value: its picture value + 1 centred at y 320.
inline float ropeStripY(int value) { return -320.0f - 640.0f * float(value); }
// The code of the coloured light in the alchemist's back room.
inline bool ropesMatchCode(const Ropes& ropes) { return ropes == Ropes{2, 0, 3, 1}; }

}  // namespace qv::scenes
