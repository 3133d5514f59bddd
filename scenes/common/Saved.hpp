// Saved state that a scene reads whole or writes ahead of what shows it: runs of puzzle slots
// read as whole numbers, and a journal page saved with the step that finds it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv::scenes {

// The whole numbers lo to hi in slots base + 1 to base + count; nothing when any slot holds
// something else (a damaged or hand-edited file), so that the puzzle takes its default.
std::optional<std::vector<int>> savedWholeNumbers(int base, int count, int lo, int hi);

// Saves the page as found, with no entry animation; `hud::takeNote(key, true)` plays it later,
// when the animation that shows the find has ended.
void recordJournalPage(const std::string& key);

}  // namespace qv::scenes
