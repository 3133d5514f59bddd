// A cloud that drifts right across a square's sky and, past the far edge, comes back from the
// left mirrored top to bottom (`animateClouds`).
#pragma once

#include <memory>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

// How one scene's cloud drifts: units a frame, where it wraps and where it comes back.
struct CloudDrift {
    float step = 0.4f;
    float wrapAfterX = 780;
    float wrapToX = -780;
};

void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, float wrapAfterX);
void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, const CloudDrift& drift);

}  // namespace qv::scenes
