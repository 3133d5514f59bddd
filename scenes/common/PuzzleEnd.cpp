/*
 * Ends a solved puzzle by polling on a timer until no lock is held and no scene change is under
 * way, then saves the result and leaves.
 */
#include "scenes/common/PuzzleEnd.hpp"

#include "core/Sound.hpp"
#include "core/Stagehand.hpp"

namespace qv::scenes {

namespace {

void endWhenFree(const std::weak_ptr<SceneRun>& weak, const PuzzleEnd& end, double delayMs) {
    timerAfter(delayMs, [weak, end] {
        auto run = weak.lock();
        if (!run || !run->running) return;
        // Looks again after about 16.7 ms, one frame at 60 a second; the weak pointer lets a
        // close-up already left drop out.
        if (busy > 0 || stagehand::changing()) {
            endWhenFree(weak, end, 1000.0 / 60);
            return;
        }
        markHintDone(end.hint);
        if (!end.sound.empty()) playSFX(end.sound);
        setSlot(end.slot);
        leave(*run, end.location);
    });
}

}  // namespace

void endPuzzle(const RunPtr& run, const PuzzleEnd& end) { endWhenFree(run, end, 10); }

}  // namespace qv::scenes
