// The lava stream below the terrace and the mountain top: two copies of one picture, one
// above the other, scrolling down without a seam.
#pragma once

#include <memory>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

struct Lava {
    std::shared_ptr<Image> upper, lower;
};

// The two copies at x, drawn with additive blending into `stream` (the masked group).
Lava addLava(SceneBuilder& scene, Group* stream, float x, float w);
// Every frame while the scene runs both copies move down 0.2; one past 854 goes back to 342.
void scrollLava(SceneRun& run, const Lava& lava);

}  // namespace qv::scenes
