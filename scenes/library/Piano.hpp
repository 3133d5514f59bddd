// The piano's memory puzzle: three tunes on five keys, and what an entry of keys comes to.
#pragma once

#include <span>
#include <vector>

namespace qv::scenes::piano {

inline constexpr int kLevels = 3;
// Each note of a tune takes this long, so the winder's run back takes this much a note.
inline constexpr double kNoteMs = 700;

// The tune of a level, keys 1 to 5 from the left; empty outside levels 1 to 3.
std::span<const int> tune(int level);

// Levels solved as saved, 0 to 3; anything else starts the piano afresh.
int levelsSolved();

enum class Entry { Partial, Wrong, Solved };
// Compares the keys entered with the level's tune. A wrong key clears the entry, itself
// included; the whole tune solves the level and clears it too.
Entry checkPianoInput(std::vector<int>& input, int level);

}  // namespace qv::scenes::piano
