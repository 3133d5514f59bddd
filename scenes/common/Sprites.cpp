/*
 * Makes a sprite from a sheet description, placed and shown or hidden but not yet playing, so the
 * caller chooses when its sequence starts.
 */
#include "scenes/common/Sprites.hpp"

namespace qv::scenes {

std::shared_ptr<Sprite> addSprite(SceneBuilder& scene, const SheetSprite& s, float x, float y, bool shown, Group* parent) {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{.path = s.sheet, .frameWidth = s.frameW, .frameHeight = s.frameH,
                                                         .numFrames = s.frames, .border = 1,
                                                         .sheetWidth = s.sheetW, .sheetHeight = s.sheetH});
    // A null parent puts the sprite straight into the scene's group. The time is for one whole
    // pass, and a loopCount of 0 repeats it endlessly.
    auto sprite = newSprite(parent ? parent : scene.scene.get(), sheet,
                            {{.name = "normal", .start = 1, .count = s.frames, .time = s.ms, .loopCount = s.loops ? 0 : 1}},
                            float(s.frameW), float(s.frameH));
    sprite->x = x;
    sprite->y = y;
    sprite->alpha = shown ? 1.0f : 0.0f;
    return sprite;
}

}  // namespace qv::scenes
