// Sprites cut from the art's sheets: a grid of equal frames with a border of 1 unit about each.
#pragma once

#include <memory>
#include <string>

#include "engine/Display.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

SheetPtr frameSheet(const std::string& path, int frameWidth, int frameHeight, int frames, int sheetWidth,
                    int sheetHeight);

struct SheetCut {
    std::string path;
    int frameWidth = 0, frameHeight = 0, numFrames = 1;
    int sheetWidth = 0, sheetHeight = 0;
};

// Plays the sheet's frames forward, one pass every `cycleMs`, for as long as the scene runs
// (its cleanUp pauses it). Placed at (x, y) at the frame's size.
std::shared_ptr<Sprite> loopingSprite(SceneBuilder& b, const SheetCut& cut, double cycleMs, float x, float y,
                                      Group* parent = nullptr);

// A sheet played as one sequence "normal".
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
