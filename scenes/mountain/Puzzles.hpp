// The rules of the mountain's puzzles, apart from their pictures: the gem memory board, the
// turtle's limbs and the order in which the sorceress's orbs are struck.
#pragma once

#include <array>
#include <string_view>
#include <vector>


namespace qv::scenes {

// ---- the gem board -------------------------------------------------------------------------

inline constexpr int kGemTiles = 16;

struct GemCell {
    int column, row;  // 1-based on the board's 5 x 4 grid
};
// Rows 1 and 2 hold five tiles, rows 3 and 4 the middle three; tiles count row by row.
GemCell gemCell(int tile);
float gemTileX(int tile);
float gemTileY(int tile);
std::string_view gemColour(int tile);
bool gemsMatch(int a, int b);

// Which tiles were found, from the covers' saved alpha: 1 covered, 0 found, anything else -1.
// A damaged file (a cover neither 0 nor 1, a found tile whose partner is still covered, or every
// tile found while the board is not solved) gives the board its start: every tile covered.
using GemFound = std::array<bool, kGemTiles>;  // index tile - 1
GemFound checkedGemCovers(const std::array<int, kGemTiles>& covers);
GemFound savedGemCovers();

// ---- the turtle ----------------------------------------------------------------------------

inline constexpr int kTurtleLimbs = 6;

struct LimbPose {
    float x, y, rotation;
};
// The place and turn of limb k (1 to 6) in pose p (1 or 2): row 2(k - 1) + p of the table.
const LimbPose& limbPose(int limb, int pose);
// The symbol lit by limb k in pose p, 1 to 12.
inline int poseSymbol(int limb, int pose) { return 2 * (limb - 1) + pose; }

using TurtlePoses = std::array<int, kTurtleLimbs>;  // index limb - 1
inline constexpr TurtlePoses kTurtleStart{2, 2, 2, 2, 2, 1};
inline constexpr TurtlePoses kTurtleSolution{2, 1, 1, 1, 1, 2};
// Each limb's saved pose, 1 or 2; anything else gives that limb its start pose.
TurtlePoses savedTurtlePoses();

// ---- the sorceress's orbs ------------------------------------------------------------------

inline constexpr std::array<int, 5> kOrbOrder{2, 5, 3, 4, 1};
// Whether the last orb of the attempt is the one the order wants at its place.
bool strikeFits(const std::vector<int>& strikes);

}  // namespace qv::scenes
