// The abacus on the furnace: three rows (red, blue, green) of four beads that slide between the
// ends of their rods. It is set by the bird code on the balcony railing, and counts only once
// the birds have been fed.
#pragma once

#include <array>
#include <vector>

namespace qv::scenes {

// The side of each bead 1 to 12 (0 left, 1 right); bead n is in row (n - 1) / 4 and column
// (n - 1) % 4, counted from 0. In every row the beads on the right end at the last column.
using Beads = std::array<int, 12>;

// The saved beads, or all on the left where a slot holds anything but 0 or 1 or a row breaks
// the rule above.
Beads savedBeads();
bool beadsKeepTheirRows(const Beads& beads);
// The beads that move when bead n (1 to 12) is touched: on the left, it and the left beads of
// its row beyond it; on the right, it and the right beads of its row before it.
std::vector<int> beadsMoving(const Beads& beads, int bead);
// The code of the railing: 3 red, 2 blue and 1 green bead on the right.
bool beadsMatchBirds(const Beads& beads);

}  // namespace qv::scenes
