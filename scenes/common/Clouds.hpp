// A cloud that drifts right across a square's sky and, past the far edge, comes back from the
// left mirrored top to bottom (`animateClouds`).
#pragma once

#include <memory>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, float wrapAfterX);

}  // namespace qv::scenes
