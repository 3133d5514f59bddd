#include "scenes/common/Sheets.hpp"

namespace qv::scenes {

std::shared_ptr<Sprite> loopingSprite(SceneBuilder& b, const SheetCut& cut, double cycleMs, float x, float y,
                                      Group* parent) {
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{.path = cut.path,
                                                         .frameWidth = cut.frameWidth,
                                                         .frameHeight = cut.frameHeight,
                                                         .numFrames = cut.numFrames,
                                                         .border = 1,
                                                         .sheetWidth = cut.sheetWidth,
                                                         .sheetHeight = cut.sheetHeight});
    auto sprite = newSprite(parent ? parent : b.scene.get(), sheet, {{.name = "loop", .count = cut.numFrames, .time = cycleMs}});
    sprite->x = x;
    sprite->y = y;
    sprite->play();
    b.run->pauseOnCleanUp(sprite);
    return sprite;
}

}  // namespace qv::scenes
