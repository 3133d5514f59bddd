/*
 * Keeps two stacked copies of the lava picture flowing downwards; addLava places them and
 * scrollLava moves them from then on, holding them only weakly.
 */
#include "scenes/mountain/Lava.hpp"

#include <array>

namespace qv::scenes {

namespace {

// The bottom is the top plus two gaps, 342 + 2 * 256 = 854, so a copy that wraps lands one gap
// above the other.
constexpr float kTopY = 342, kGap = 256, kBottomY = 854, kStep = 0.2f;

}  // namespace

Lava addLava(SceneBuilder& scene, Group* stream, float x, float w) {
    Lava lava;
    lava.upper = scene.picture("images/vl_mountain3_lava.jpg", x, kTopY, w, kGap, true, stream);
    lava.lower = scene.picture("images/vl_mountain3_lava.jpg", x, kTopY + kGap, w, kGap, true, stream);
    lava.upper->blendMode = lava.lower->blendMode = BlendMode::Add;
    return lava;
}

void scrollLava(SceneRun& run, const Lava& lava) {
    run.addFrameHandler([copies = std::array{std::weak_ptr<Image>(lava.upper), std::weak_ptr<Image>(lava.lower)}] {
        for (const auto& weak : copies)
            if (auto copy = weak.lock()) {
                copy->y += kStep;
                if (copy->y > kBottomY) copy->y = kTopY;
            }
    });
}

}  // namespace qv::scenes
