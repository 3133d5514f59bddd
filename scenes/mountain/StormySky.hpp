// The sky over the mountain paths: the lightning picture, hidden between flashes, and the
// cloud drifting in its masked sky; the storm and the drift run until the scene is left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/Blocks.hpp"
#include "scenes/common/Clouds.hpp"

namespace qv::scenes {

struct StormySky {
    std::shared_ptr<Image> lightning, cloud;
};

struct SkySetup {
    std::string lightning;  // the picture's path
    float lightningX, lightningY, lightningW, lightningH;
    std::string cloudMask;
    float cloudX, cloudY;
};

// The lightning picture at alpha 0, then the cloud in its masked sky, in this drawing order.
StormySky addStormySky(SceneBuilder& scene, const SkySetup& setup);
// The cloud drifts `step` a frame and past `wrapAfterX` comes back at `restartX`, mirrored.
void startStorm(const RunPtr& run, const StormySky& sky, float wrapAfterX, float step, float restartX,
                std::vector<std::string> thunder);

}  // namespace qv::scenes
