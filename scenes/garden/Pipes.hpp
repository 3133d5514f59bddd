// The pipe board of the aqueduct's panel: 19 square pipe tiles on a 4x6 grid, each turned a
// quarter at a time; the water runs once every tile is back at no quarter turn.
#pragma once

#include <array>

#include "core/State.hpp"

namespace qv::scenes::pipes {

inline constexpr int kTiles = 19;
using Board = std::array<int, kTiles>;  // quarter turns of tiles 1 to 19, each 0 to 3

// The quarter turns a new game starts with.
inline constexpr Board kStart{1, 2, 1, 3, 1, 2, 2, 1, 0, 3, 1, 2, 3, 1, 0, 1, 2, 2, 1};

struct Cell {
    int row, column;  // from 1, rows from the top
};
// The cells of tiles 1 to 19, numbered row by row from the top left (five cells stay empty).
inline constexpr std::array<Cell, kTiles> kCells{{
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5},
    {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6},
    {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6},
    {4, 3}, {4, 4}, {4, 5},
}};
inline constexpr float kPitch = 150;
inline float cellX(const Cell& c) { return 105 + kPitch * float(c.column - 1); }
inline float cellY(const Cell& c) { return 94 + kPitch * float(c.row - 1); }

// A saved value as quarter turns within 0 to 3: a number is rounded and kept in range; anything
// else (a damaged line) gives the tile its start value.
int turnsFrom(const Value& saved, int tile);
// The board as saved in its slots.
Board savedBoard();
// One more quarter turn clockwise.
inline int turnedOnce(int turns) { return (turns + 1) % 4; }
bool solved(const Board& board);
// The fewest quarter turns that bring the board home.
int turnsToSolve(const Board& board);

}  // namespace qv::scenes::pipes
