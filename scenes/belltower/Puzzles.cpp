#include "scenes/belltower/Puzzles.hpp"

#include "core/State.hpp"
#include "scenes/common/Saved.hpp"

namespace qv::scenes {

Lamps savedLamps() {
    Lamps lamps{};
    if (auto saved = savedWholeNumbers(belltowerDoorLamps, 9, 0, 1))
        for (size_t k = 0; k < lamps.size(); ++k) lamps[k] = (*saved)[k];
    return lamps;
}

bool strikeBell(std::vector<int>& entered, int bell, bool clueSeen) {
    entered.push_back(bell);
    size_t n = entered.size();
    if (n > kMelody.size() || entered.back() != kMelody[n - 1]) {
        entered.clear();
        return false;
    }
    return n == kMelody.size() && clueSeen;
}

}  // namespace qv::scenes
