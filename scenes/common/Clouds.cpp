/*
 * Moves a picture from a per-frame handler that holds it weakly, so the handler neither keeps it
 * alive nor touches it once gone.
 */
#include "scenes/common/Clouds.hpp"

namespace qv::scenes {

void animateClouds(SceneRun& run, const std::shared_ptr<Image>& cloud, float wrapAfterX, float step, float restartX) {
    run.addFrameHandler([weak = std::weak_ptr<Image>(cloud), wrapAfterX, step, restartX] {
        auto c = weak.lock();
        if (!c) return;
        c->x += step;
        if (c->x > wrapAfterX) {
            c->x = restartX;
            c->yScale = -c->yScale;
        }
    });
}

}  // namespace qv::scenes
