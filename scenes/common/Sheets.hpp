// Sprite sheets as the art comes: a grid of equal frames, each with a border of 1 unit.
#pragma once

#include <string>

#include "engine/Display.hpp"

namespace qv::scenes {

SheetPtr frameSheet(const std::string& path, int frameWidth, int frameHeight, int frames, int sheetWidth,
                    int sheetHeight);

}  // namespace qv::scenes
