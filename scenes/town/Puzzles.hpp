// The rules of the town centre's puzzles, apart from their pictures: the bottle equations, the
// door knockers' code, the planet rings' windows and the scales' loads.
#pragma once

#include <array>
#include <cstddef>

#include "core/State.hpp"

namespace qv::scenes {

// ---- saved arrangements --------------------------------------------------------------------

// The places 1 to N, once each, read from slots base + 1 to base + N; anything else (a damaged
// or hand-edited file) gives the puzzle its default layout.
template <size_t N>
std::array<int, N> checkedArrangement(const std::array<Value, N>& saved, const std::array<int, N>& fallback) {
    std::array<int, N> places{};
    std::array<bool, N + 1> seen{};
    for (size_t k = 0; k < N; ++k) {
        double n = saved[k].isNumber() ? saved[k].number() : 0;
        if (!(n >= 1 && n <= double(N)) || n != double(int(n)) || seen[size_t(n)]) return fallback;
        seen[size_t(n)] = true;
        places[k] = int(n);
    }
    return places;
}

template <size_t N>
std::array<int, N> savedArrangement(int base, const std::array<int, N>& fallback) {
    std::array<Value, N> saved;
    for (size_t k = 0; k < N; ++k) saved[k] = gameData[size_t(base) + k + 1];
    return checkedArrangement(saved, fallback);
}

// ---- the bottle equations ------------------------------------------------------------------

struct Colours {
    int red, orange, yellow, green, blue;
};
// Bottle 3 is the jar the colour machine fills.
inline constexpr std::array<Colours, 9> kBottleColours{{
    {1, 2, 0, 0, 0},
    {0, 0, 0, 1, 1},
    {1, 2, 0, 1, 1},
    {1, 0, 2, 1, 0},
    {0, 0, 2, 1, 0},
    {1, 0, 0, 0, 0},
    {1, 0, 1, 0, 0},
    {0, 1, 2, 0, 1},
    {1, 1, 3, 0, 1},
}};
// The cell of each bottle 1 to 9; cells count row by row from the top left.
using BottleCells = std::array<int, 9>;
inline constexpr BottleCells kDefaultBottleCells{7, 1, 3, 8, 4, 5, 9, 6, 2};

// Top row B1 + B2 = B3, middle B4 - B5 = B6, bottom B7 + B8 = B9, each colour apart.
bool bottleRowsHold(const BottleCells& cellOfBottle);

// ---- the door knockers ---------------------------------------------------------------------

enum class Side { Left, Right };
inline constexpr std::array<Side, 7> kKnockCode{Side::Left, Side::Left, Side::Right, Side::Left,
                                                Side::Left, Side::Right, Side::Right};

// One visit's attempt at the code. A wrong knock starts the attempt over and does not count as
// its first knock; a knock after the code's last position is a wrong knock.
struct KnockAttempt {
    int position = 1;  // in the code, of the next knock expected
    int count = 0;     // correct knocks in a row
    void knock(Side side);
    bool complete() const { return count == int(kKnockCode.size()); }
};

// ---- the planet rings ----------------------------------------------------------------------

// An accumulated angle reduced to one turn by a floored remainder: [0, 360), -10 gives 350.
double reducedAngle(double degrees);
// Whether ring 1 (outer), 2 or 3 (inner) stands inside its window at this angle.
bool ringCounts(int ring, double degrees);
// The saved angle and stop flag of ring 1 to 3; values that are not finite numbers take the
// defaults (angles 0, 90, 135; all turning).
double savedRingAngle(int ring);
bool savedRingStopped(int ring);

// ---- the scales ----------------------------------------------------------------------------

struct Weight {
    int mass, moon, sun;
};
// Weight 3 is the sun statue.
inline constexpr std::array<Weight, 7> kWeights{{{1, 1, 0}, {4, 0, 4}, {3, 0, 3}, {1, 1, 0}, {1, 0, 1}, {5, 5, 0}, {3, 3, 0}}};
inline constexpr std::array<float, 7> kWeightSlotX{97, 217, 337, 525, 645, 765, 885};
// The slot of each weight 1 to 7; slots 1 to 3 are on the left tray.
using WeightSlots = std::array<int, 7>;
inline constexpr WeightSlots kDefaultWeightSlots{1, 2, 3, 4, 5, 6, 7};
inline bool onLeftTray(int slot) { return kWeightSlotX[size_t(slot - 1)] < 400; }

struct Weighing {
    int left = 0, right = 0;          // the trays' loads
    float leftY = 0, rightY = 0;      // where each tray comes to rest
    float moonDial = 0, sunDial = 0;  // degrees: (right - left) times 10
};
Weighing weigh(const WeightSlots& slotOfWeight);
// A dial within 4 degrees of zero, ends included, reads as balanced.
inline bool dialBalanced(float degrees) { return degrees >= -4 && degrees <= 4; }

}  // namespace qv::scenes
