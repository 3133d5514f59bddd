/*
 * Builds a floating orb as one group of glow, orb and sparks, so that one alpha hides all three
 * and one y moves them together. Adding it starts the sparks and a frame handler for the motion;
 * taking it away hides the group and stops both. The handler's id in the returned struct links the
 * two steps, and 0 there means that no handler runs.
 */
#include "scenes/common/Motion.hpp"

#include <cmath>
#include <numbers>

#include "scenes/common/Sheets.hpp"

namespace qv::scenes {

namespace {

// Sizes of the orb's art; placeholders of this size stand in until it comes.
constexpr ArtSize kFloatingOrb{220, 220};
constexpr ArtSize kFloatingOrbGlow{420, 420};

}  // namespace

FloatingOrb addFloatingOrb(SceneBuilder& scene, float x, float y, float sparksX, float sparksY, bool taken) {
    FloatingOrb orb;
    orb.group = scene.group();
    orb.group->alpha = taken ? 0.0f : 1.0f;
    orb.glow = scene.picture("images/vl_closeup_piano2_orbglow.png", x, y, kFloatingOrbGlow.w, kFloatingOrbGlow.h, true,
                             orb.group.get());
    scene.picture("images/vl_closeup_piano2_orb.png", x, y, kFloatingOrb.w, kFloatingOrb.h, true, orb.group.get());
    orb.sparks = loopingSprite(scene, {"images/vl_imagesheet_orbparticles.jpg", 198, 198, 24, 1000, 1000}, 500, sparksX, sparksY,
                               orb.group.get());
    orb.sparks->xScale = orb.sparks->yScale = 1.3f;
    orb.sparks->blendMode = BlendMode::Add;
    if (taken) {
        orb.sparks->pause();
        return orb;
    }
    auto phase = std::make_shared<double>(0);
    // Weak pointers keep the handler from holding the pictures alive; once either is gone it does
    // nothing.
    orb.bob = scene.run->addFrameHandler([group = std::weak_ptr<Group>(orb.group), glow = std::weak_ptr<Image>(orb.glow), phase] {
        auto g = group.lock();
        auto light = glow.lock();
        if (!g || !light) return;
        light->rotation -= 0.1f;
        *phase += std::numbers::pi / 60;
        // Adding up the sine makes y swing to one side only: about 7.6 units further down after 60
        // frames, back at the start after 120.
        g->y += float(0.2 * std::sin(*phase));
    });
    return orb;
}

void takeAwayFloatingOrb(SceneRun& run, FloatingOrb& orb) {
    orb.group->alpha = 0;
    if (orb.bob) run.removeFrameHandler(orb.bob);
    // With the id cleared, a second call has no handler to remove.
    orb.bob = 0;
    orb.sparks->pause();
}

}  // namespace qv::scenes
