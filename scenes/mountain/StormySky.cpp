/*
 * Builds the mountain sky in two steps: addStormySky places the lightning picture and the masked
 * cloud and returns both, and startStorm hands that pair to the shared cloud drift and lightning
 * storm under the scene's run.
 */
#include "scenes/mountain/StormySky.hpp"

#include "scenes/common/Storm.hpp"

namespace qv::scenes {

StormySky addStormySky(SceneBuilder& scene, const SkySetup& s) {
    StormySky sky;
    sky.lightning = scene.picture(s.lightning, s.lightningX, s.lightningY, s.lightningW, s.lightningH, false);
    auto frame = scene.maskedGroup(s.cloudMask);
    sky.cloud = scene.picture("images/vl_shrine1_cloud1.png", s.cloudX, s.cloudY, 1024, 364, true, frame.get());
    return sky;
}

void startStorm(const RunPtr& run, const StormySky& sky, float wrapAfterX, float step, float restartX,
                std::vector<std::string> thunder) {
    animateClouds(*run, sky.cloud, wrapAfterX, step, restartX);
    playLightningStorm(run, sky.lightning, std::move(thunder));
}

}  // namespace qv::scenes
