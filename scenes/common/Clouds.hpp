// A cloud that drifts right across a square's sky and, past the far edge, comes back from the
// left mirrored top to bottom (`animateClouds`). Mist drifts the same way at its own pace.
#pragma once

#include <memory>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

// Every frame the picture moves `step` units right; past `wrapAfterX` it starts again at
// `restartX`, mirrored. Stops with the scene.
void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, float wrapAfterX, float step = 0.4f,
                   float restartX = -780);

}  // namespace qv::scenes
