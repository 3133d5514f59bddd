// Sprites cut from the art's sheets: a grid of equal frames with a border of 1 unit about each.
#pragma once

#include <memory>
#include <string>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

struct SheetCut {
    std::string path;
    int frameWidth = 0, frameHeight = 0, numFrames = 1;
    int sheetWidth = 0, sheetHeight = 0;
};

// Plays the sheet's frames forward, one pass every `cycleMs`, for as long as the scene runs
// (its cleanUp pauses it). Placed at (x, y) at the frame's size.
std::shared_ptr<Sprite> loopingSprite(SceneBuilder& b, const SheetCut& cut, double cycleMs, float x, float y,
                                      Group* parent = nullptr);

}  // namespace qv::scenes
