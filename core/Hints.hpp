// The hint countdown: a chain of one-second ticks that releases the next hint ten minutes
// after the last one. It belongs to the core, so it runs on across scenes.
#pragma once

#include <functional>

namespace qv {

// One tick of the countdown (see hintTimeRemaining, hintIsDecrementing, currentHint).
void decrementHint();
// Stops a chain that is still ticking, so that no second chain can run beside a new one.
void cancelHintCountdown();

// How the heads-up display shows the countdown on its hint button; empty until it is built.
struct HintButtonView {
    std::function<void(double offsetUnits)> setMaskOffset;  // the lit magnifier's mask, in u
    std::function<void()> flashGlow;
};
HintButtonView& hintButtonView();

}  // namespace qv
