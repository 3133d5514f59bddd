/*
 * Works out puzzle answers from the tables in the header: whether an arrangement or angle meets
 * its rule, and where trays and dials come to rest. The functions draw nothing and write no saved
 * slot. Only the two saved ring readers look at game data, and only a knock attempt carries state
 * from one call to the next.
 */
#include "scenes/town/Puzzles.hpp"

#include <cmath>

namespace qv::scenes {

// ---- the bottle equations ------------------------------------------------------------------

namespace {

std::array<int, 5> counts(const Colours& c) { return {c.red, c.orange, c.yellow, c.green, c.blue}; }

}  // namespace

bool bottleRowsHold(const BottleCells& cellOfBottle) {
    std::array<std::array<int, 5>, 10> inCell{};  // by cell, 1 to 9
    // Turns bottle-to-cell into cell-to-colours: in the default layout bottle 1 lies in cell 7, so
    // inCell[7] becomes {1, 2, 0, 0, 0}. Cells must be 1 to 9; entry 0 stays unused.
    for (size_t k = 0; k < 9; ++k) inCell[size_t(cellOfBottle[k])] = counts(kBottleColours[k]);
    for (size_t c = 0; c < 5; ++c) {
        if (inCell[1][c] + inCell[2][c] != inCell[3][c]) return false;
        if (inCell[4][c] - inCell[5][c] != inCell[6][c]) return false;
        if (inCell[7][c] + inCell[8][c] != inCell[9][c]) return false;
    }
    return true;
}

// ---- the door knockers ---------------------------------------------------------------------

void KnockAttempt::knock(Side side) {
    // After the seventh correct knock position is 8, so the range test must come before the array
    // is indexed.
    bool expected = position >= 1 && position <= int(kKnockCode.size()) && kKnockCode[size_t(position - 1)] == side;
    if (expected) {
        ++position;
        ++count;
    } else {
        position = 1;
        count = 0;
    }
}

// ---- the planet rings ----------------------------------------------------------------------

double reducedAngle(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    return r >= 360 ? 0 : r;  // a tiny negative remainder must not come out as a whole turn
}

bool ringCounts(int ring, double degrees) {
    double a = reducedAngle(degrees);
    switch (ring) {
        case 1: return a > 120 && a < 150;
        // This window spans zero, hence "or": 350 and 10 count, 20 and 340 do not.
        case 2: return a < 20 || a > 340;
        case 3: return a > 160 && a < 200;
        default: return false;
    }
}

double savedRingAngle(int ring) {
    const Value& v = gameData[size_t(planetRingAngles + ring)];
    return v.isNumber() && std::isfinite(v.number()) ? v.number() : slotDefault(planetRingAngles + ring).number();
}

bool savedRingStopped(int ring) {
    const Value& v = gameData[size_t(planetRingStops + ring)];
    return v.isNumber() && v.number() == 1;
}

// ---- the scales ----------------------------------------------------------------------------

Weighing weigh(const WeightSlots& slotOfWeight) {
    Weighing w;
    int moon = 0, sun = 0;  // right minus left
    for (size_t k = 0; k < kWeights.size(); ++k) {
        int side = onLeftTray(slotOfWeight[k]) ? -1 : 1;
        (side < 0 ? w.left : w.right) += kWeights[k].mass;
        moon += side * kWeights[k].moon;
        sun += side * kWeights[k].sun;
    }
    // Each tray follows its own range of loads, 3 to 12 on the left and 6 to 15 on the right.
    w.leftY = 290 + float(w.left - 3) / 9.0f * 100;
    w.rightY = 290 + float(w.right - 6) / 9.0f * 100;
    // The default layout has moon 9 right and 1 left, giving 80 degrees, and sun 1 right and 7
    // left, giving -60.
    w.moonDial = float(moon * 10);
    w.sunDial = float(sun * 10);
    return w;
}

}  // namespace qv::scenes
