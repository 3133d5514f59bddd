/*
 * Turns sheet descriptions into sprites, with frameSheet as the shared step that sets the cell
 * border. One kind starts looping at once and is paused by the scene's cleanUp; the other waits at
 * its first frame for the caller to play it. Both go into the given parent, or into the scene's
 * own group when it is null.
 */
#include "scenes/common/Sheets.hpp"

namespace qv::scenes {

// The border counts on both sides of a frame: 198-unit frames take 200 each, so a 1000 by 1000
// sheet has 25 cells, of which the orb's sparks use 24.
SheetPtr frameSheet(const std::string& path, int frameWidth, int frameHeight, int frames, int sheetWidth,
                    int sheetHeight) {
    return std::make_shared<ImageSheet>(ImageSheet{.path = path,
                                                   .frameWidth = frameWidth,
                                                   .frameHeight = frameHeight,
                                                   .numFrames = frames,
                                                   .border = 1,
                                                   .sheetWidth = sheetWidth,
                                                   .sheetHeight = sheetHeight});
}

std::shared_ptr<Sprite> loopingSprite(SceneBuilder& b, const SheetCut& cut, double cycleMs, float x, float y,
                                      Group* parent) {
    auto sheet = frameSheet(cut.path, cut.frameWidth, cut.frameHeight, cut.numFrames, cut.sheetWidth, cut.sheetHeight);
    // The time covers the whole pass, not one frame: 24 frames in 500 ms show for about 21 ms
    // each.
    auto sprite = newSprite(parent ? parent : b.scene.get(), sheet, {{.name = "loop", .count = cut.numFrames, .time = cycleMs}});
    sprite->x = x;
    sprite->y = y;
    sprite->play();
    b.run->pauseOnCleanUp(sprite);
    return sprite;
}

std::shared_ptr<Sprite> addSprite(SceneBuilder& scene, const SheetSprite& s, float x, float y, bool shown, Group* parent) {
    auto sheet = frameSheet(s.sheet, s.frameW, s.frameH, s.frames, s.sheetW, s.sheetH);
    // A loopCount of 0 repeats without end; 1 plays a single pass.
    auto sprite = newSprite(parent ? parent : scene.scene.get(), sheet,
                            {{.name = "normal", .start = 1, .count = s.frames, .time = s.ms, .loopCount = s.loops ? 0 : 1}},
                            float(s.frameW), float(s.frameH));
    sprite->x = x;
    sprite->y = y;
    sprite->alpha = shown ? 1.0f : 0.0f;
    return sprite;
}

}  // namespace qv::scenes
