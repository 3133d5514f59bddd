// vl_closeup_blacksmithdoorpuzzle: the door's tile picture, opened from the yard while the door
// is locked. Each tile's cell is kept as a whole number and its position drawn from it.
#include "scenes/garden/DoorTiles.hpp"

#include <memory>
#include <string>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/PuzzleEnd.hpp"
#include "scenes/common/Saved.hpp"

namespace qv::scenes {

DoorCells savedDoorCells() {
    auto saved = savedWholeNumbers(doorTiles, 16, 1, 16);
    if (!saved) return kStartDoorCells;
    DoorCells cells{};
    std::array<bool, 17> seen{};
    for (size_t k = 0; k < 16; ++k) {
        int cell = (*saved)[k];
        if (seen[size_t(cell)]) return kStartDoorCells;
        seen[size_t(cell)] = true;
        cells[k] = cell;
    }
    return cells;
}

CellCentre cellCentre(int cell) {
    int i = cell - 1;
    return {272.0f + 140.0f * float(i % 4), 109.0f + 140.0f * float(i / 4)};
}

TileTouch touchTile(DoorCells& cells, int& selected, int tile) {
    if (tile == selected) {
        selected = 0;
        return TileTouch::Deselected;
    }
    if (selected == 0) {
        selected = tile;
        return TileTouch::Selected;
    }
    std::swap(cells[size_t(selected - 1)], cells[size_t(tile - 1)]);
    selected = 0;
    return TileTouch::Swapped;
}

bool doorSolved(const DoorCells& cells) {
    for (size_t k = 0; k < 16; ++k)
        if (cells[k] != int(k) + 1) return false;
    return true;
}

namespace {

struct Board {
    DoorCells cells{};
    int selected = 0;
    bool opening = false;  // solved: the door opens in a moment and no tile answers
    std::array<GroupPtr, 16> tiles;
    std::array<std::shared_ptr<Shape>, 16> highlights;
};
using BoardPtr = std::shared_ptr<Board>;

void touch(const RunPtr& run, const BoardPtr& board, int tile) {
    playSFX("sfx_vl_blacksmith_octopus_puzzle");
    int before = board->selected;
    switch (touchTile(board->cells, board->selected, tile)) {
        case TileTouch::Selected: board->highlights[size_t(tile - 1)]->alpha = 0.2f; break;
        case TileTouch::Deselected: board->highlights[size_t(tile - 1)]->alpha = 0; break;
        case TileTouch::Swapped:
            board->highlights[size_t(before - 1)]->alpha = 0;
            // Every cell is written, so that a damaged table is whole again from here on.
            for (int k = 1; k <= 16; ++k) {
                CellCentre c = cellCentre(board->cells[size_t(k - 1)]);
                board->tiles[size_t(k - 1)]->x = c.x;
                board->tiles[size_t(k - 1)]->y = c.y;
                gameData[size_t(doorTiles + k)] = Value(board->cells[size_t(k - 1)]);
            }
            if (doorSolved(board->cells)) {
                // The door is saved open with the swap that makes the picture whole: the board
                // is tested only after a swap, so a close in the moment before the door opens
                // would leave a whole picture behind a locked door.
                markHintDone(4);
                gameData[blacksmithDoorOpen] = Value(true);
            }
            saveGameData();
            if (doorSolved(board->cells)) {
                board->opening = true;
                endPuzzle(run, {.hint = 4, .sound = "sfx_vl_open_building", .slot = blacksmithDoorOpen,
                                .location = "vl_outside_blacksmith"});
            }
            break;
    }
}

ScenePtr vl_closeup_blacksmithdoorpuzzle() {
    SceneBuilder view;
    RunPtr run = view.run;
    auto board = std::make_shared<Board>();
    board->cells = savedDoorCells();

    view.background("images/vl_closeup_blacksmithdoorpuzzle_bg.jpg");
    for (int k = 1; k <= 16; ++k) {
        auto tile = view.group();
        CellCentre c = cellCentre(board->cells[size_t(k - 1)]);
        tile->x = c.x;
        tile->y = c.y;
        auto picture = view.picture("images/vl_bs_door" + std::to_string(k) + ".jpg", 0, 0, 140, 140, true, tile.get());
        auto highlight = newRect(tile.get(), 0, 0, 140, 140);
        highlight->setFillColor(0, 1, 1);
        highlight->blendMode = BlendMode::Add;
        highlight->alpha = 0;
        // Each tile is its own hotspot and travels with its picture.
        picture->onTouch([run, board, k](const TouchEvent& e) {
            if (tapAccepted(e) && !board->opening) touch(run, board, k);
            return true;
        });
        board->tiles[size_t(k - 1)] = tile;
        board->highlights[size_t(k - 1)] = highlight;
    }
    // The frame takes no touches: the tiles beneath it receive them.
    view.picture("images/vl_closeup_blacksmithdoorpuzzle_overlay.png", 480, 320, 1440, 726);
    return view.build();
}

const SceneRegistration doorPuzzleRegistration("vl_closeup_blacksmithdoorpuzzle", vl_closeup_blacksmithdoorpuzzle);

}  // namespace
}  // namespace qv::scenes
