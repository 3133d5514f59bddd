// The peg mazes of the library's upper room: a ball on a board of 13 columns and 12 rows rolls
// from a button's press until a peg stops it, it reaches the star, or it falls off the board.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qv::scenes::pegs {

inline constexpr int kColumns = 13, kRows = 12;

struct Cell {
    int col = 0, row = 0;
    bool operator==(const Cell&) const = default;
};

enum class Direction { Right, Left, Up, Down };
Cell step(Direction d);  // one cell in that direction

struct Maze {
    int number = 0;             // 1 to 3
    int colSlot = 0, rowSlot = 0;
    Cell start, star;
    std::vector<Cell> pegs;
    bool isPeg(Cell c) const;
};
// Mazes 1 to 3.
const Maze& maze(int number);

// Where the ball lies as saved: a cell of the board that is neither a peg nor the star, or
// else the maze's start.
Cell savedBall(const Maze& m);

enum class Outcome { Stop, Off, Star };
struct Walk {
    int count = 0;  // cells rolled over onto, the star included
    Outcome outcome = Outcome::Stop;
};
// The roll from `from` in one direction, cell by cell, until a peg, the star or the edge.
Walk walkBall(const Maze& m, Cell from, Direction d);

// The centre of a cell in the design space.
inline float cellX(int col) { return 205.0f + 40.0f * float(col); }
inline float cellY(int row) { return 60.0f + 40.0f * float(row); }

}  // namespace qv::scenes::pegs
