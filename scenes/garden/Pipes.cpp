/*
 * Turns the saved pipe slots into a board whose tiles all lie within 0 to 3, the range
 * turnsToSolve relies on.
 */
#include "scenes/garden/Pipes.hpp"

#include <algorithm>
#include <cmath>

namespace qv::scenes::pipes {

int turnsFrom(const Value& saved, int tile) {
    int fallback = kStart[size_t(std::clamp(tile, 1, kTiles) - 1)];
    if (!saved.isNumber() || !std::isfinite(saved.number())) return fallback;
    // Clamping comes before rounding, so a huge number cannot overflow: 7.8 gives 3.
    return int(std::lround(std::clamp(saved.number(), 0.0, 3.0)));
}

Board savedBoard() {
    Board b{};
    for (int k = 1; k <= kTiles; ++k) b[size_t(k - 1)] = turnsFrom(gameData[size_t(pipeTiles + k)], k);
    return b;
}

bool solved(const Board& board) {
    return std::all_of(board.begin(), board.end(), [](int t) { return t == 0; });
}

int turnsToSolve(const Board& board) {
    int n = 0;
    // Tiles turn one way only, so 1 needs 3 more; the remainder makes 0 cost 0, not 4.
    for (int t : board) n += (4 - t) % 4;
    return n;
}

}  // namespace qv::scenes::pipes
