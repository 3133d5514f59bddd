#include "scenes/common/Sheets.hpp"

#include <memory>

namespace qv::scenes {

SheetPtr frameSheet(const std::string& path, int frameWidth, int frameHeight, int frames, int sheetWidth,
                    int sheetHeight) {
    auto sheet = std::make_shared<ImageSheet>();
    sheet->path = path;
    sheet->frameWidth = frameWidth;
    sheet->frameHeight = frameHeight;
    sheet->numFrames = frames;
    sheet->border = 1;
    sheet->sheetWidth = sheetWidth;
    sheet->sheetHeight = sheetHeight;
    return sheet;
}

}  // namespace qv::scenes
