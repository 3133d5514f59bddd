#include "scenes/common/Clouds.hpp"

namespace qv::scenes {

void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, float wrapAfterX) {
    animateClouds(run, cloud, CloudDrift{.wrapAfterX = wrapAfterX});
}

void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, const CloudDrift& drift) {
    run.addFrameHandler([weak = std::weak_ptr<Image>(cloud), drift] {
        auto c = weak.lock();
        if (!c) return;
        c->x += drift.step;
        if (c->x > drift.wrapAfterX) {
            c->x = drift.wrapToX;
            c->yScale = -c->yScale;
        }
    });
}

}  // namespace qv::scenes
