/*
 * Answers the puzzles' questions from fixed tables and saved slots, touching no picture. Tiles,
 * limbs and symbols count from 1 and become table indices only here, after a range check or a
 * clamp. The two saved-state functions read one slot per tile or limb: a bad limb falls back
 * alone, while a bad cover resets the whole board.
 */
#include "scenes/mountain/Puzzles.hpp"

#include <algorithm>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

// ---- the gem board -------------------------------------------------------------------------

namespace {

constexpr std::array<std::string_view, kGemTiles> kGemColours{
    "white", "red", "green", "blue", "purple", "blue", "orange", "indigo",
    "yellow", "red", "green", "purple", "orange", "yellow", "white", "indigo",
};

bool validTile(int tile) { return tile >= 1 && tile <= kGemTiles; }

}  // namespace

GemCell gemCell(int tile) {
    if (!validTile(tile)) return {1, 1};
    // Tile 7 gives column 2, row 2.
    if (tile <= 10) return {(tile - 1) % 5 + 1, (tile - 1) / 5 + 1};
    // The narrow rows start at column 2: tile 14 gives column 2, row 4, so its x is 299 and its y
    // 544.
    return {(tile - 11) % 3 + 2, (tile - 11) / 3 + 3};
}

float gemTileX(int tile) { return 119 + 180 * float(gemCell(tile).column - 1); }
float gemTileY(int tile) { return 94 + 150 * float(gemCell(tile).row - 1); }

std::string_view gemColour(int tile) { return validTile(tile) ? kGemColours[size_t(tile - 1)] : ""; }

bool gemsMatch(int a, int b) { return a != b && validTile(a) && validTile(b) && gemColour(a) == gemColour(b); }

GemFound checkedGemCovers(const std::array<int, kGemTiles>& covers) {
    GemFound found{};
    for (size_t k = 0; k < covers.size(); ++k) {
        if (covers[k] != 0 && covers[k] != 1) return {};
        found[k] = covers[k] == 0;
    }
    // Each colour sits on exactly two tiles, so this compares partners; one found without the
    // other rejects the board.
    for (int a = 1; a <= kGemTiles; ++a)
        for (int b = 1; b <= kGemTiles; ++b)
            if (gemsMatch(a, b) && found[size_t(a - 1)] != found[size_t(b - 1)]) return {};
    if (std::all_of(found.begin(), found.end(), [](bool f) { return f; })) return {};
    return found;
}

GemFound savedGemCovers() {
    std::array<int, kGemTiles> covers{};
    // The fallback -1 is no legal cover, so one bad slot makes checkedGemCovers refuse all
    // sixteen.
    for (int k = 1; k <= kGemTiles; ++k) covers[size_t(k - 1)] = slotWithin(gemTileCover1 + k - 1, 0, 1, -1);
    return checkedGemCovers(covers);
}

// ---- the turtle ----------------------------------------------------------------------------

namespace {

constexpr std::array<LimbPose, 2 * kTurtleLimbs> kPoseTable{{
    {420, 254, 0},
    {420, 264, 50},
    {554, 262, 0},
    {584, 242, 30},
    {420, 380, -10},
    {420, 400, 30},
    {562, 378, 10},
    {562, 378, 50},
    {680, 324, 0},
    {660, 334, 35},
    {280, 322, 0},
    {280, 302, 20},
}};

}  // namespace

const LimbPose& limbPose(int limb, int pose) {
    limb = std::clamp(limb, 1, kTurtleLimbs);
    pose = std::clamp(pose, 1, 2);
    // Limb 3 in pose 2 is symbol 6, table index 5: {420, 400, 30}.
    return kPoseTable[size_t(poseSymbol(limb, pose) - 1)];
}

TurtlePoses savedTurtlePoses() {
    TurtlePoses poses{};
    for (int k = 1; k <= kTurtleLimbs; ++k)
        poses[size_t(k - 1)] = slotWithin(turtleLimbPose1 + k - 1, 1, 2, kTurtleStart[size_t(k - 1)]);
    return poses;
}

// ---- the sorceress's orbs ------------------------------------------------------------------

bool strikeFits(const std::vector<int>& strikes) {
    size_t n = strikes.size();
    // The count is tested first because back() needs a non-empty list. Earlier strikes are not
    // looked at, so callers must test after each one.
    return n >= 1 && n <= kOrbOrder.size() && strikes.back() == kOrbOrder[n - 1];
}

}  // namespace qv::scenes
