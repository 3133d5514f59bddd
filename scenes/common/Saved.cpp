/*
 * Reads runs of saved puzzle slots on an all-or-nothing basis, and records found journal pages
 * without duplicates.
 */
#include "scenes/common/Saved.hpp"

#include <algorithm>
#include <cmath>

#include "core/Saves.hpp"
#include "core/State.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

std::optional<std::vector<int>> savedWholeNumbers(int base, int count, int lo, int hi) {
    if (base < 0 || count < 0 || base + count > kGameDataSlots) return std::nullopt;
    std::vector<int> values;
    for (int k = 1; k <= count; ++k) {
        // The fallback lo - 1 lies outside the range, so it can only mean a bad slot: for 1 to 4
        // it is 0. A count of 0 gives an empty list, not nullopt.
        int n = slotWithin(base + k, lo, hi, lo - 1);
        if (n < lo) return std::nullopt;
        values.push_back(n);
    }
    return values;
}

void recordJournalPage(const std::string& key) {
    if (std::find(unlockedJournalPages.begin(), unlockedJournalPages.end(), key) != unlockedJournalPages.end()) return;
    unlockedJournalPages.push_back(key);
    saveUnlockedJournalPages();
}

}  // namespace qv::scenes
