// Animated pictures cut from a sheet: a grid of equal frames with a border of 1 unit about each,
// played as one sequence "normal".
#pragma once

#include <memory>
#include <string>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

struct SheetSprite {
    std::string sheet;
    int frameW = 0, frameH = 0, frames = 1;
    int sheetW = 0, sheetH = 0;
    double ms = 0;       // one pass of the frames
    bool loops = false;  // false: played once forwards, resting on its last frame
};

// The sprite at its first frame, drawn at the frame's size centred at (x, y), shown or hidden;
// it plays only when told.
std::shared_ptr<Sprite> addSprite(SceneBuilder& scene, const SheetSprite& s, float x, float y, bool shown = true,
                                  Group* parent = nullptr);

}  // namespace qv::scenes
