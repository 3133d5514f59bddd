// The rules of the town centre's puzzles on their own: the bottle rows, the knock code, the ring
// windows at their edges and the scales' loads, and the saved arrangements they are read from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "scenes/town/Puzzles.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// The cell of each bottle from the bottles the cells hold, cell 1 to 9.
BottleCells fromCells(std::array<int, 9> bottleInCell) {
    // Turns the list around: the input is indexed by cell, the result by bottle minus 1. In {2, 9,
    // 3, ...} cell 1 holds bottle 2, so cellOf[1] becomes 1. Bottle numbers must be 1 to 9, or the
    // index leaves the array.
    BottleCells cellOf{};
    for (int c = 1; c <= 9; ++c) cellOf[size_t(bottleInCell[size_t(c - 1)] - 1)] = c;
    return cellOf;
}

// The top and bottom rows are sums, the middle a difference. In the last case 6, 5, 4 would hold
// as a sum, as 5, 6, 4 does in a bottom row, but the middle row refuses it.
TEST(BottleRows, HoldOnlyWhenEveryRowHoldsForEveryColour) {
    struct Case {
        const char* what;
        std::array<int, 9> bottleInCell;
        bool wins;
    };
    const Case cases[] = {
        {"a new game", {2, 9, 3, 5, 6, 8, 1, 4, 7}, false},
        {"bottle k in cell k", {1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {"5 + 6 = 4, 3 - 1 = 2, 7 + 8 = 9", {5, 6, 4, 3, 1, 2, 7, 8, 9}, true},
        {"2 + 1 = 3, 4 - 6 = 5, 8 + 7 = 9", {2, 1, 3, 4, 6, 5, 8, 7, 9}, true},
        {"1 + 2 = 3, 9 - 8 = 7, 5 + 6 = 4", {1, 2, 3, 9, 8, 7, 5, 6, 4}, true},
        {"top and bottom hold, the middle not", {1, 2, 3, 5, 4, 6, 7, 8, 9}, false},
        {"the middle as an addition", {1, 2, 3, 6, 5, 4, 7, 8, 9}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(bottleRowsHold(fromCells(c.bottleInCell)), c.wins) << c.what;

    // Two additions and a subtraction of the remaining triple, addends either way: 48 layouts.
    std::array<int, 9> cells;
    // next_permutation climbs in ascending order and returns false on wrapping round, so the loop
    // meets all 362,880 layouts only if it starts from the sorted one.
    std::iota(cells.begin(), cells.end(), 1);
    int wins = 0;
    do {
        // cells goes in directly as the cell of each bottle, without fromCells. That reversal is
        // one-to-one, so over all permutations the count is the same either way.
        wins += bottleRowsHold(cells);
    } while (std::next_permutation(cells.begin(), cells.end()));
    // Three triples go to three rows in 6 ways. Each sum can swap its addends, and the difference
    // its last two bottles (3 - 1 = 2, 3 - 2 = 1): 6 * 2 * 2 * 2 = 48.
    EXPECT_EQ(wins, 48);
}

// One bad entry discards the whole arrangement: the result is either all the saved places or the
// default passed in, not a mixture.
TEST(SavedArrangements, AreThePlacesOnceEachOrTheDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::array<Value, 9> saved;
        bool kept;
    };
    auto numbers = [](std::array<double, 9> v) {
        std::array<Value, 9> out;
        for (size_t k = 0; k < 9; ++k) out[k] = Value(v[k]);
        return out;
    };
    std::array<Value, 9> withTrue = numbers({1, 2, 3, 4, 5, 6, 7, 8, 9});
    withTrue[4] = Value(true);
    std::array<Value, 9> withText = numbers({1, 2, 3, 4, 5, 6, 7, 8, 9});
    withText[0] = Value("1");
    const Case cases[] = {
        {"a layout", numbers({9, 8, 7, 6, 5, 4, 3, 2, 1}), true},
        {"a cell twice", numbers({1, 1, 3, 4, 5, 6, 7, 8, 9}), false},
        {"cell 0", numbers({0, 2, 3, 4, 5, 6, 7, 8, 9}), false},
        {"cell 10", numbers({10, 2, 3, 4, 5, 6, 7, 8, 9}), false},
        {"half a cell", numbers({1.5, 2, 3, 4, 5, 6, 7, 8, 9}), false},
        {"not a number", numbers({nan, 2, 3, 4, 5, 6, 7, 8, 9}), false},
        {"a boolean", withTrue, false},
        {"a text", withText, false},
    };
    for (const Case& c : cases) {
        // NaN earns its own case because ordered comparisons with it are false: a test for below 1
        // or above 9 alone would let it pass.
        BottleCells got = checkedArrangement(c.saved, kDefaultBottleCells);
        if (c.kept) {
            for (size_t k = 0; k < 9; ++k) EXPECT_EQ(got[k], c.saved[k].number()) << c.what;
        } else {
            EXPECT_EQ(got, kDefaultBottleCells) << c.what;
        }
    }
    std::array<Value, 7> weights;
    for (size_t k = 0; k < 7; ++k) weights[k] = Value(int(k) + 1);
    // Slot 1 now comes twice and slot 7 not at all, while each entry is still a whole number from
    // 1 to 7, so only the repeat can cause the refusal.
    weights[6] = Value(1);
    EXPECT_EQ(checkedArrangement(weights, kDefaultWeightSlots), kDefaultWeightSlots);
}

// The code is the seven knocks LLRLLRR, and a wrong knock resets the attempt and is itself used
// up. In LLLLRLLRR the third L resets, the fourth counts as knock 1, the R resets again, then L,
// L, R count and the last R resets: position 1.
TEST(KnockCode, CountsOnlyAnUnbrokenRunFromItsFirstKnock) {
    struct Case {
        const char* knocks;  // L and R
        bool complete;
        int position;
    };
    const Case cases[] = {
        {"LLRLLRR", true, 8},
        {"LLL", false, 1},        // the third knock starts the attempt over
        {"LLLLRLLRR", false, 1},  // and is no first knock: the code's last six after it count nothing
        {"LLLLLRLLRR", true, 8},  // the whole code after it does
        {"LLRLR", false, 1},           // wrong in the middle
        {"R", false, 1},               // a right knock cannot begin the code
        {"RLLRLLRR", true, 8},
        {"LLRLLRRL", false, 1},        // a knock past the code's end is a wrong knock
        {"LLRLLRRLLLRLLRR", true, 8},
    };
    for (const Case& c : cases) {
        KnockAttempt a;
        for (const char* k = c.knocks; *k; ++k) a.knock(*k == 'L' ? Side::Left : Side::Right);
        EXPECT_EQ(a.complete(), c.complete) << c.knocks;
        EXPECT_EQ(a.position, c.position) << c.knocks;
        EXPECT_EQ(a.count, c.position - 1) << c.knocks;
    }
}

// The windows exclude their edges: 120 to 150 for ring 1, 340 through 0 to 20 for ring 2, 160 to
// 200 for ring 3. Whole turns drop out first: -230 is 130 and counts, -240 is 120, an edge, and
// does not.
TEST(RingWindows, CountInsideTheirEdgesAtAnyNumberOfTurns) {
    struct Case {
        int ring;
        double angle;
        bool counts;
    };
    const Case cases[] = {
        {1, 120, false}, {1, 120.5, true}, {1, 149.5, true},  {1, 150, false},  {1, 480.5, true},  {1, -230, true},
        {1, -240, false},
        {2, 0, true},    {2, 19.5, true},  {2, 20, false},    {2, 340, false},  {2, 340.5, true},  {2, 359.5, true},
        {2, 360, true},  {2, -20, false},  {2, -19.5, true},  {2, -370, true},  {2, -360, true},   {2, 720.5, true},
        {2, -340, false},
        {3, 160, false}, {3, 160.5, true}, {3, 199.5, true},  {3, 200, false},  {3, 520.5, true},  {3, -199.5, true},
        {3, -160, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ringCounts(c.ring, c.angle), c.counts) << "ring " << c.ring << " at " << c.angle;

    // -1e-300 is the hard one: 360 added to it rounds to exactly 360, which the upper bound
    // forbids.
    for (double a : {-10.0, -1e-300, -360.0, 359.5, 1e9 + 0.5, -1e9 - 0.5}) {
        double r = reducedAngle(a);
        EXPECT_GE(r, 0) << a;
        EXPECT_LT(r, 360) << a;
    }
    EXPECT_EQ(reducedAngle(-10), 350);
}

TEST(RingSlots, TakeTheirDefaultsWhenNotFiniteNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Value angle, stop;
        // -1 stands for the ring's own default, so no case can expect a real angle of -1.
        double wantAngle;
        bool stopped;
    };
    const Case cases[] = {
        {Value(-12345.5), Value(1), -12345.5, true},
        {Value(nan), Value(nan), -1, false},
        {Value(inf), Value(-inf), -1, false},
        {Value(true), Value(true), -1, false},
        {Value("90"), Value(0), -1, false},
        {Value(720), Value(2), 720, false},
    };
    const double defaults[] = {0, 90, 135};
    for (const Case& c : cases)
        for (int ring = 1; ring <= 3; ++ring) {
            gameData[size_t(planetRingAngles + ring)] = c.angle;
            gameData[size_t(planetRingStops + ring)] = c.stop;
            double want = c.wantAngle == -1 ? defaults[ring - 1] : c.wantAngle;
            // A finite angle comes back unreduced: 720 stays 720. Among these stops only the
            // number 1 means stopped; 0, 2, NaN, -inf and the boolean true do not.
            EXPECT_EQ(savedRingAngle(ring), want) << c.angle.toText() << " ring " << ring;
            EXPECT_EQ(savedRingStopped(ring), c.stopped) << c.stop.toText() << " ring " << ring;
        }
    // gameData outlives this test, so the slots get their defaults back. The checks above are
    // EXPECTs, which do not leave the test on failure, so this loop still runs.
    for (int ring = 1; ring <= 3; ++ring) {
        gameData[size_t(planetRingAngles + ring)] = slotDefault(planetRingAngles + ring);
        gameData[size_t(planetRingStops + ring)] = slotDefault(planetRingStops + ring);
    }
}

// The expected heights spread a left load of 3 to 12 and a right load of 6 to 15 over y 290 to
// 390, about 11.11 a unit. In a new game the left is 290 + 5 * 11.11 = 345.56 and the right 290 +
// 4 * 11.11 = 334.44.
TEST(ScalesLoads, SetTheTraysByTheirOwnRangesAndTheDialsByTheImbalance) {
    struct Case {
        const char* what;
        WeightSlots slots;
        int left, right;
        float leftY, rightY, moonDial, sunDial;
    };
    const Case cases[] = {
        {"a new game", kDefaultWeightSlots, 8, 10, 345.56f, 334.44f, 80, -60},
        // Weights 3, 5 and 6 on the left: even loads, yet the trays are not level.
        {"solved", {4, 5, 1, 6, 2, 3, 7}, 9, 9, 356.67f, 323.33f, 0, 0},
        {"the heaviest three on the left", {4, 1, 5, 6, 7, 2, 3}, 12, 6, 390, 290, -60, 0},
    };
    for (const Case& c : cases) {
        Weighing w = weigh(c.slots);
        EXPECT_EQ(w.left, c.left) << c.what;
        EXPECT_EQ(w.right, c.right) << c.what;
        EXPECT_NEAR(w.leftY, c.leftY, 0.01) << c.what;
        EXPECT_NEAR(w.rightY, c.rightY, 0.01) << c.what;
        EXPECT_EQ(w.moonDial, c.moonDial) << c.what;
        EXPECT_EQ(w.sunDial, c.sunDial) << c.what;
    }

    // Of the 35 sets of three weights on the left, only that one balances both dials, and no
    // other set comes within a dial's tolerance.
    int balanced = 0;
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 7; ++b)
            for (int c = b + 1; c <= 7; ++c) {
                WeightSlots slots{};
                // Slots 1 to 3 are the left tray, 4 to 7 the right. Each set is tried in one
                // order: 3, 5, 6 gives {4, 5, 1, 6, 2, 3, 7}, the solved case above.
                int left = 1, right = 4;
                for (int k = 1; k <= 7; ++k) slots[size_t(k - 1)] = (k == a || k == b || k == c) ? left++ : right++;
                Weighing w = weigh(slots);
                EXPECT_GE(w.leftY, 290);
                EXPECT_LE(w.leftY, 390);
                EXPECT_GE(w.rightY, 290);
                EXPECT_LE(w.rightY, 390);
                if (dialBalanced(w.moonDial) && dialBalanced(w.sunDial)) {
                    ++balanced;
                    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({3, 5, 6}));
                }
            }
    // The check inside the loop stays silent if no set balances, so the count is needed too.
    EXPECT_EQ(balanced, 1);
    EXPECT_TRUE(dialBalanced(4));
    EXPECT_TRUE(dialBalanced(-4));
    EXPECT_FALSE(dialBalanced(10));
}

}  // namespace
}  // namespace qv::test
