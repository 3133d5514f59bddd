// The belltower's two puzzles as plain rules: the lamp door's pattern and the bell melody.
#pragma once

#include <array>
#include <vector>

namespace qv::scenes {

// ---- the lamp door -------------------------------------------------------------------------

// Nine lamps row by row from the top left, 1 lit and 0 dark.
using Lamps = std::array<int, 9>;
// The middle column and the bottom row lit.
inline constexpr Lamps kLampPattern{0, 1, 0, 0, 1, 0, 1, 1, 1};
// The lamps as saved; all dark unless every one of the nine slots holds 0 or 1.
Lamps savedLamps();
inline bool lampPatternRight(const Lamps& lamps) { return lamps == kLampPattern; }

// ---- the bells -----------------------------------------------------------------------------

// Bells numbered from the right.
inline constexpr std::array<int, 6> kMelody{2, 3, 1, 4, 3, 1};
// Adds a strike to the visit's list and says whether the melody is now played: a strike
// that does not follow the melody empties the list, itself included, and so does a seventh
// strike after a whole melody that did not count because the clue was not yet seen.
bool strikeBell(std::vector<int>& entered, int bell, bool clueSeen);

}  // namespace qv::scenes
