// The end of a puzzle close-up: a moment after the move that solves it, the step's hint is
// marked, its sound plays, its slot is saved and the close-up leaves for its location.
#pragma once

#include <string>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

struct PuzzleEnd {
    int hint = 0;
    std::string sound = {};  // empty: none
    int slot = 0;
    std::string location = {};  // left with "fade"
};

// 10 ms from now, or as soon after as nothing holds the lock (a test run while the close-up
// still fades in); nothing once the close-up has been left.
void endPuzzle(const RunPtr& run, const PuzzleEnd& end);

}  // namespace qv::scenes
