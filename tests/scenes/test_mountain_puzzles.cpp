// The mountain's puzzle rules on their own: the gem board's layout, pairs and saved covers,
// the turtle's pose table and saved poses, and the order of the sorceress's orbs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "core/State.hpp"
#include "scenes/mountain/Puzzles.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// ---- the gem board -------------------------------------------------------------------------

TEST(GemBoard, SixteenTilesOverTheMaskedCellsRowByRow) {
    struct Case {
        int tile;
        float x, y;
    };
    // The cases are the ends of the four rows. The rows hold five, five, three and three tiles,
    // 180 apart across and 150 apart down, so tile 5 is at 119 + 4 * 180 = 839, while tile 11
    // starts one column in, at 299.
    const Case cases[] = {
        {1, 119, 94}, {5, 839, 94}, {6, 119, 244}, {10, 839, 244},
        {11, 299, 394}, {13, 659, 394}, {14, 299, 544}, {16, 659, 544},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(gemTileX(c.tile), c.x);
        EXPECT_EQ(gemTileY(c.tile), c.y);
    }
}

TEST(GemBoard, EightPairsEachTileInExactlyOne) {
    std::set<std::pair<int, int>> pairs;
    for (int a = 1; a <= kGemTiles; ++a) {
        int partners = 0;
        for (int b = 1; b <= kGemTiles; ++b)
            if (gemsMatch(a, b)) {
                ++partners;
                // The smaller number goes first, so a match met as (4, 6) and again as (6, 4) is
                // stored once. The set then holds eight entries although the loops find sixteen
                // matches.
                pairs.insert({std::min(a, b), std::max(a, b)});
            }
        EXPECT_EQ(partners, 1) << "tile " << a;
        EXPECT_FALSE(gemsMatch(a, a));
    }
    const std::set<std::pair<int, int>> expected{{1, 15}, {2, 10}, {3, 11}, {4, 6}, {5, 12}, {7, 13}, {8, 16}, {9, 14}};
    EXPECT_EQ(pairs, expected);
    // These two numbers lie just outside 1 to 16, so a rule that only does arithmetic on its
    // arguments could still call them a pair.
    EXPECT_FALSE(gemsMatch(0, 17));
}

TEST(GemBoard, SavedCoversKeepFoundPairsAndADamagedFileCoversEveryTile) {
    auto covers = [](std::initializer_list<std::pair<int, int>> changed) {
        // The array starts with indeterminate values, so it must be filled before the changed
        // tiles are written. A cover of 1 hides its tile and 0 marks it found.
        std::array<int, kGemTiles> c;
        c.fill(1);
        for (auto [tile, v] : changed) c[size_t(tile - 1)] = v;
        return c;
    };
    auto found = [](std::initializer_list<int> tiles) {
        GemFound f{};
        for (int t : tiles) f[size_t(t - 1)] = true;
        return f;
    };
    struct Case {
        const char* what;
        std::array<int, kGemTiles> saved;
        GemFound expected;
    };
    std::array<int, kGemTiles> allFound;
    allFound.fill(0);
    // A found tile counts only together with its partner. With tile 4 at 0 and tile 6 still at 1,
    // tile 4 is covered again, and a -1 on tile 4 also costs tile 6 its 0. Sixteen zeros are eight
    // whole pairs, yet they too must come back as a fully covered board.
    const Case cases[] = {
        {"a new board", covers({}), found({})},
        {"two pairs found", covers({{4, 0}, {6, 0}, {8, 0}, {16, 0}}), found({4, 6, 8, 16})},
        {"half a pair", covers({{4, 0}}), found({})},
        {"a cover that is neither", covers({{4, -1}, {6, 0}}), found({})},
        {"every tile found, the board not solved", allFound, found({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkedGemCovers(c.saved), c.expected);
    }
}

// What the cover slots may hold besides 0 and 1 reads as a damaged cover.
TEST(GemBoard, CoverSlotsAreReadAsWholeAlphas) {
    const Value kinds[] = {Value(0.5), Value("0"), Value(true), Value(2)};
    for (const Value& v : kinds) {
        SCOPED_TRACE(v.toText());
        for (int k = 0; k < kGemTiles; ++k) gameData[size_t(gemTileCover1 + k)] = Value(1);
        // Tile 4 is properly found, so the result hangs on its partner, tile 6, which gets the odd
        // value. If 0.5 were cut to 0, or the text "0" turned into a number, the pair would count
        // as found and the check would fail.
        gameData[size_t(gemTileCover1 + 3)] = Value(0);
        gameData[size_t(gemTileCover1 + 5)] = v;
        EXPECT_EQ(savedGemCovers(), GemFound{});
    }
    // The same two slots with a whole 0 in both give the pair, which shows that the empty results
    // above came from the odd values and not from the setup.
    gameData[size_t(gemTileCover1 + 5)] = Value(0);
    GemFound pair{};
    pair[3] = pair[5] = true;
    EXPECT_EQ(savedGemCovers(), pair);
    // gameData outlives the test, so the slots go back to their defaults for whatever test runs
    // next.
    for (int k = 0; k < kGemTiles; ++k) gameData[size_t(gemTileCover1 + k)] = slotDefault(gemTileCover1 + k);
}

// ---- the turtle ----------------------------------------------------------------------------

TEST(Turtle, LimbsUseTheirTwoRowsAndLightTheirSymbols) {
    struct Case {
        int limb, pose;
        LimbPose at;
    };
    const Case cases[] = {
        {1, 1, {420, 254, 0}}, {1, 2, {420, 264, 50}}, {2, 2, {584, 242, 30}}, {3, 1, {420, 380, -10}},
        {4, 2, {562, 378, 50}}, {5, 2, {660, 334, 35}}, {6, 1, {280, 322, 0}}, {6, 2, {280, 302, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limb " << c.limb << " pose " << c.pose);
        const LimbPose& p = limbPose(c.limb, c.pose);
        EXPECT_EQ(p.x, c.at.x);
        EXPECT_EQ(p.y, c.at.y);
        EXPECT_EQ(p.rotation, c.at.rotation);
    }
    // Two limbs on the same symbol would merge in the set, so six entries also prove six different
    // symbols. Each limb owns two in a row: limb 3 in pose 1 lights 5, and in pose 2 it lights 6.
    auto lit = [](const TurtlePoses& poses) {
        std::set<int> s;
        for (int k = 1; k <= kTurtleLimbs; ++k) s.insert(poseSymbol(k, poses[size_t(k - 1)]));
        return s;
    };
    EXPECT_EQ(lit(kTurtleStart), (std::set<int>{2, 4, 6, 8, 10, 11}));
    EXPECT_EQ(lit(kTurtleSolution), (std::set<int>{2, 3, 5, 7, 9, 12}));
    int presses = 0;
    // Each comparison adds 0 or 1. Limb 1 stands in pose 2 in both tables and the other five limbs
    // differ, hence 5.
    for (int k = 0; k < kTurtleLimbs; ++k) presses += kTurtleStart[size_t(k)] != kTurtleSolution[size_t(k)];
    EXPECT_EQ(presses, 5);
}

TEST(Turtle, EachSavedPoseIsBroughtIntoItsRangeBeforeUse) {
    // NaN compares false with everything, so a range check written as "below 1 or above 2" would
    // let it through. It needs a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::array<Value, kTurtleLimbs> saved;
        TurtlePoses expected;
    };
    // A pose that is not a whole 1 or 2 becomes 2, not the nearest end: 0 and -1 give 2 just as 3
    // and 13 do. Text and booleans are not converted either, so false gives 2. The good poses
    // beside a bad one are kept.
    const Case cases[] = {
        {"a new game", {Value(2), Value(2), Value(2), Value(2), Value(2), Value(1)}, kTurtleStart},
        {"the solution", {Value(2), Value(1), Value(1), Value(1), Value(1), Value(2)}, kTurtleSolution},
        {"past either end", {Value(0), Value(3), Value(-1), Value(1), Value(13), Value(2)}, {2, 2, 2, 1, 2, 2}},
        {"not whole", {Value(1.5), Value(1), Value(nan), Value(1), Value(1), Value(2)}, {2, 1, 2, 1, 1, 2}},
        {"not numbers", {Value("2"), Value(true), Value(false), Value(1), Value(1), Value(2)}, {2, 2, 2, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < kTurtleLimbs; ++k) gameData[size_t(turtleLimbPose1 + k)] = c.saved[size_t(k)];
        EXPECT_EQ(savedTurtlePoses(), c.expected);
    }
    for (int k = 0; k < kTurtleLimbs; ++k) gameData[size_t(turtleLimbPose1 + k)] = slotDefault(turtleLimbPose1 + k);
}

// ---- the sorceress's orbs ------------------------------------------------------------------

TEST(OrbOrder, EachStrikeMustBeTheOneTheOrderWantsAtItsPlace) {
    struct Case {
        std::vector<int> strikes;
        bool fits;
    };
    // The wanted order is 2, 5, 3, 4, 1. With {2, 5, 1} the third place wants 3, so the strike
    // does not fit. An empty list has no strike that could fit, and a sixth strike has no place
    // left in the order.
    const Case cases[] = {
        {{}, false}, {{2}, true}, {{5}, false}, {{2, 5}, true}, {{2, 5, 1}, false},
        {{2, 5, 3, 4}, true}, {{2, 5, 3, 4, 1}, true}, {{2, 5, 3, 4, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.strikes));
        EXPECT_EQ(strikeFits(c.strikes), c.fits);
    }
}

}  // namespace
}  // namespace qv::test
