#include "scenes/common/Clouds.hpp"

namespace qv::scenes {

void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, float wrapAfterX) {
    run.addFrameHandler([weak = std::weak_ptr<Image>(cloud), wrapAfterX] {
        auto c = weak.lock();
        if (!c) return;
        c->x += 0.4f;
        if (c->x > wrapAfterX) {
            c->x = -780;
            c->yScale = -c->yScale;
        }
    });
}

}  // namespace qv::scenes
