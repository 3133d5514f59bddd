// A mystical orb floating in its close-up until it is taken: the piano's front and the bell
// chamber's cubby.
#pragma once

#include <memory>

#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

struct FloatingOrb {
    GroupPtr group;
    std::shared_ptr<Image> glow;
    std::shared_ptr<Sprite> sparks;
    ListenerId bob = 0;
};
// The orb's glow and the orb at (x, y) and its sparks (a looping sheet, drawn additively,
// scaled 1.3) at (sparksX, sparksY), in one group, hidden once taken. While it is there the
// sparks play, the glow turns -0.1 degrees a frame and the group bobs, its y growing by
// 0.2 sin(phase) as the phase grows by pi/60 a frame (once every 120 frames), until cleanUp.
FloatingOrb addFloatingOrb(SceneBuilder& scene, float x, float y, float sparksX, float sparksY, bool taken);
// The orb taken: hidden, its bob and sparks stopped.
void takeAwayFloatingOrb(SceneRun& run, FloatingOrb& orb);

}  // namespace qv::scenes
