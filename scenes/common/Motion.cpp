#include "scenes/common/Motion.hpp"

#include <cmath>
#include <numbers>

namespace qv::scenes {

namespace {

// Sizes of the orb's art; placeholders of this size stand in until it comes.
constexpr ArtSize kFloatingOrb{150, 150};
constexpr ArtSize kFloatingOrbGlow{300, 300};
constexpr float kSparkFrame = 198;

}  // namespace

FloatingOrb addFloatingOrb(SceneBuilder& scene, float x, float y, float sparksX, float sparksY, bool taken) {
    FloatingOrb orb;
    orb.group = scene.group();
    orb.group->alpha = taken ? 0.0f : 1.0f;
    orb.glow = scene.picture("images/vl_closeup_piano2_orbglow.png", x, y, kFloatingOrbGlow.w, kFloatingOrbGlow.h, true,
                             orb.group.get());
    scene.picture("images/vl_closeup_piano2_orb.png", x, y, kFloatingOrb.w, kFloatingOrb.h, true, orb.group.get());
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{.path = "images/vl_imagesheet_orbparticles.jpg",
                                                         .frameWidth = 198,
                                                         .frameHeight = 198,
                                                         .numFrames = 24,
                                                         .border = 1,
                                                         .sheetWidth = 1000,
                                                         .sheetHeight = 1000});
    orb.sparks = newSprite(orb.group.get(), sheet, {{.name = "normal", .start = 1, .count = 24, .time = 500}}, kSparkFrame,
                           kSparkFrame);
    orb.sparks->x = sparksX;
    orb.sparks->y = sparksY;
    orb.sparks->xScale = orb.sparks->yScale = 1.3f;
    orb.sparks->blendMode = BlendMode::Add;
    return orb;
}

void floatOrb(SceneRun& run, FloatingOrb& orb) {
    orb.sparks->play();
    run.pauseOnCleanUp(orb.sparks);
    auto phase = std::make_shared<double>(0);
    orb.bob = run.addFrameHandler([group = std::weak_ptr<Group>(orb.group), glow = std::weak_ptr<Image>(orb.glow), phase] {
        auto g = group.lock();
        auto light = glow.lock();
        if (!g || !light) return;
        light->rotation -= 0.1f;
        *phase += std::numbers::pi / 60;
        g->y += float(0.2 * std::sin(*phase));
    });
}

void takeAwayFloatingOrb(SceneRun& run, FloatingOrb& orb) {
    orb.group->alpha = 0;
    if (orb.bob) run.removeFrameHandler(orb.bob);
    orb.bob = 0;
    orb.sparks->pause();
}

}  // namespace qv::scenes
