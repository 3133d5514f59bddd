// The island's two boards as plain rules: the octopus picture grid and the shell board.
#pragma once

#include <array>

namespace qv::scenes {

struct Point {
    float x, y;
};

// ---- the octopus tiles ---------------------------------------------------------------------

inline constexpr int kOctopusCells = 17;
// Element k - 1: the number of the picture shown in cell k.
using OctopusGrid = std::array<int, kOctopusCells>;

OctopusGrid octopusStart();
// The saved grid while it shows each of the 17 pictures once; anything else gives the start.
OctopusGrid savedOctopusGrid();
// Every cell shows its own picture.
bool octopusInOrder(const OctopusGrid& grid);
// The centre of cell k (1 to 17) on the 4 x 5 grid, whose first column has two rows and whose
// last column three.
Point octopusCellCentre(int cell);

// ---- the shell board -----------------------------------------------------------------------

inline constexpr int kShellGap = 0, kSilverShell = 1, kGoldShell = 2;
// The nine places row by row (index 0 is row 1, column 1).
using ShellBoard = std::array<int, 9>;

ShellBoard shellStart();
// The saved board while it holds one gap, five silver and three gold shells; else the start.
ShellBoard savedShellBoard();
Point shellPlaceCentre(int place);  // place 0 to 8
int shellGap(const ShellBoard& board);

// What a touch on the shell at `place` does: whether it slides into the gap, and how long.
struct ShellSlide {
    bool moves = false;
    double ms = 0;
};
ShellSlide shellSlide(const ShellBoard& board, int place);
// The board after the shell at `place` has slid into the gap.
ShellBoard slideShell(ShellBoard board, int place);
// The three gold shells lie where the telescope's flags stand.
bool shellGoal(const ShellBoard& board);

}  // namespace qv::scenes
