// The storm over the mountain paths: now and then a double flash of the scene's lightning
// picture, thunder with the first flash, for as long as the scene runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

// Each cycle waits 3000 to 5000 ms, flashes (in at 0, out at 100, in at 200 ms, each over
// 10 ms), plays one of `thunder` at random with the first flash, and fades out over 300 ms from
// 400 ms; then the next begins. cleanUp ends it: no further thunder, no further cycle.
void playLightningStorm(const RunPtr& run, const std::shared_ptr<Image>& lightning, std::vector<std::string> thunder);

}  // namespace qv::scenes
