/*
 * Reads the lamp door's nine lamps back from their saved slots and checks each bell strike against
 * the melody; the list of strikes belongs to the caller.
 */
#include "scenes/belltower/Puzzles.hpp"

#include "core/State.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

Lamps savedLamps() {
    Lamps lamps{};
    for (size_t k = 0; k < lamps.size(); ++k) {
        lamps[k] = slotWithin(belltowerDoorLamps + int(k) + 1, 0, 1, -1);
        if (lamps[k] < 0) return Lamps{};  // one odd value and the panel starts dark
    }
    return lamps;
}

bool strikeBell(std::vector<int>& entered, int bell, bool clueSeen) {
    entered.push_back(bell);
    size_t n = entered.size();
    // The length is tested first, so a seventh strike never reads past the melody.
    if (n > kMelody.size() || entered.back() != kMelody[n - 1]) {
        entered.clear();
        return false;
    }
    return n == kMelody.size() && clueSeen;
}

}  // namespace qv::scenes
