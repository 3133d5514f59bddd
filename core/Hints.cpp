/*
 * Runs the hint countdown as a one-second timer that renews itself, saving the time left at each
 * tick and choosing the next pending hint when none is left.
 */
#include "core/Hints.hpp"

#include "core/Saves.hpp"
#include "core/State.hpp"
#include "engine/Engine.hpp"

namespace qv {

namespace {
TimerId g_tick = 0;
}

HintButtonView& hintButtonView() {
    static HintButtonView view;
    return view;
}

void decrementHint() {
    ScopeGuard core(Scope::root());  // the chain outlives the scene that started it
    HintButtonView& view = hintButtonView();
    if (hintTimeRemaining > 0) {
        hintIsDecrementing = true;
        // With the full delay left the offset is -22 + 42 = 20; it sinks to -22 at the end.
        if (view.setMaskOffset) view.setMaskOffset(-22 + 42 * (hintTimeRemaining / hintDelay));
        hintTimeRemaining -= 1000;
        saveHintTimeRemaining();
        g_tick = timerAfter(1000, [] {
            // Cleared first: this timer has fired, and the call below may store a new id.
            g_tick = 0;
            decrementHint();
        });
        return;
    }
    if (view.setMaskOffset) view.setMaskOffset(-22);
    hintIsDecrementing = false;
    if (view.flashGlow) view.flashGlow();
    if (int p = firstPendingHint()) {
        currentHint = p;
        saveCurrentHint();
    }
}

void cancelHintCountdown() {
    if (g_tick) cancelTimer(g_tick);
    g_tick = 0;
    hintIsDecrementing = false;
}

}  // namespace qv
