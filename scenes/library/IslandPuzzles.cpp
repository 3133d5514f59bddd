/*
 * Rebuilds the two island puzzle boards from saved slots and answers where pieces lie, whether a
 * shell may move and whether a board is solved. Nothing here writes to the save, so a caller that
 * changes a board must store it itself. The shell rules rest on geometry: shellSlide measures
 * between the centres that shellPlaceCentre gives, and slideShell asks shellSlide before it moves
 * anything.
 */
#include "scenes/library/IslandPuzzles.hpp"

#include <algorithm>
#include <cmath>

#include "core/State.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

namespace {

// A saved element as a number in [lo, hi] (lo >= 0), or -1 when it is none.
int savedElement(int slot, int lo, int hi) { return slotWithin(slot, lo, hi, -1); }

}  // namespace

// ---- the octopus tiles ---------------------------------------------------------------------

OctopusGrid octopusStart() { return {4, 2, 9, 14, 17, 12, 8, 16, 7, 15, 13, 5, 1, 6, 3, 10, 11}; }

OctopusGrid savedOctopusGrid() {
    OctopusGrid grid{};
    std::array<bool, kOctopusCells + 1> seen{};
    for (int k = 1; k <= kOctopusCells; ++k) {
        int picture = savedElement(octopusTiles + k, 1, kOctopusCells);
        // Seventeen values in 1 to 17 without a repeat must be a full set, so no later check for
        // missing pictures is needed.
        if (picture < 0 || seen[size_t(picture)]) return octopusStart();
        seen[size_t(picture)] = true;
        grid[size_t(k - 1)] = picture;
    }
    return grid;
}

bool octopusInOrder(const OctopusGrid& grid) {
    for (int k = 1; k <= kOctopusCells; ++k)
        if (grid[size_t(k - 1)] != k) return false;
    return true;
}

Point octopusCellCentre(int cell) {
    // The cells that exist, row by row: rows 1 and 2 span columns 1 to 5, row 3 columns 2 to 5,
    // row 4 columns 2 to 4.
    static constexpr std::array<int, 4> kFirstColumn{1, 1, 2, 2}, kCells{5, 5, 4, 3};
    // The clamp also ends the loop below: the rows hold 17 cells together, so row never passes 3.
    // Cell 13 gives k = 12, less 5 and 5 leaves 2 in row 2, hence column 4 and the centre (659,
    // 394).
    int k = std::clamp(cell, 1, kOctopusCells) - 1;
    int row = 0;
    while (k >= kCells[size_t(row)]) k -= kCells[size_t(row++)];
    int column = kFirstColumn[size_t(row)] + k;
    return {119.0f + 180.0f * float(column - 1), 94.0f + 150.0f * float(row)};
}

// ---- the shell board -----------------------------------------------------------------------

ShellBoard shellStart() { return {2, 2, 2, 1, 1, 1, 1, 0, 1}; }

ShellBoard savedShellBoard() {
    ShellBoard board{};
    std::array<int, 3> count{};
    for (int p = 0; p < 9; ++p) {
        int kind = savedElement(shellCells + 1 + p, kShellGap, kGoldShell);
        if (kind < 0) return shellStart();
        board[size_t(p)] = kind;
        // Safe as an index only because kinds outside 0 to 2 have already returned.
        ++count[size_t(kind)];
    }
    if (count[kShellGap] != 1 || count[kSilverShell] != 5 || count[kGoldShell] != 3) return shellStart();
    return board;
}

Point shellPlaceCentre(int place) {
    int p = std::clamp(place, 0, 8);
    return {250.0f + 234.0f * float(p % 3), 90.0f + 234.0f * float(p / 3)};
}

// Gives 9 when the board has no gap, which shellSlide refuses.
int shellGap(const ShellBoard& board) {
    return int(std::find(board.begin(), board.end(), kShellGap) - board.begin());
}

ShellSlide shellSlide(const ShellBoard& board, int place) {
    int gap = shellGap(board);
    if (place < 0 || place > 8 || gap > 8 || place == gap) return {};
    Point a = shellPlaceCentre(place), b = shellPlaceCentre(gap);
    double d = std::hypot(double(a.x - b.x), double(a.y - b.y));
    // Only the gap's neighbours are nearer than 350: straight ones at 234, diagonal ones at 331.
    if (d >= 350) return {};
    // The 300 splits straight slides (600 ms) from the longer diagonal ones (700 ms).
    return {true, d < 300 ? 600.0 : 700.0};
}

ShellBoard slideShell(ShellBoard board, int place) {
    if (!shellSlide(board, place).moves) return board;
    int gap = shellGap(board);
    // The shell is copied before its old place is cleared; the other way round it would be lost.
    board[size_t(gap)] = board[size_t(place)];
    board[size_t(place)] = kShellGap;
    return board;
}

bool shellGoal(const ShellBoard& board) {
    return board[0] == kGoldShell && board[5] == kGoldShell && board[7] == kGoldShell;
}

}  // namespace qv::scenes
