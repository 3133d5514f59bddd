// The game's own scenes with stand-in art at the game's sizes, in a window of SDL's offscreen
// driver: idle frames beside the same frames drawn with plain SDL, the frames of scene
// changes, a paced loop, and memory over a walk through every scene.
#pragma once

#include <string>

namespace bench {

struct SceneFigures {
    double idleRatio1x = 0, idleRatio2x = 0;  // engine / plain SDL, summed over the scenes
    double changeRatio = 0;                   // longest frame of the changes / median idle frame
    double memoryRatio = 0;                   // resident memory after every scene / after two
    double pacedRatio = 0, cpuShare = 0;      // frames / display refreshes; CPU time / wall time
};

// Prints what it measures as it goes; false when a part could not run.
bool sceneBenchmarks(const std::string& self, SceneFigures& out);
// The walk through every scene, in a process of its own (the benchmark runs itself for it).
int memoryWalk();

}  // namespace bench
