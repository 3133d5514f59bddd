// The blacksmith's door lock: a picture of 4x4 tiles, shuffled. One tile is selected and then
// another, and the two swap cells; the door opens when every tile stands in its own cell.
#pragma once

#include <array>

namespace qv::scenes {

// The cell (1 to 16, row by row from the top left) of each tile 1 to 16, always a permutation.
using DoorCells = std::array<int, 16>;
inline constexpr DoorCells kStartDoorCells{4, 2, 9, 14, 11, 13, 8, 16, 7, 15, 12, 5, 1, 6, 3, 10};

// The saved arrangement, or the start arrangement where the slots hold anything but the
// sixteen cells once each.
DoorCells savedDoorCells();
// The centre of a cell on the board.
struct CellCentre {
    float x, y;
};
CellCentre cellCentre(int cell);

// What a touch on a tile did.
enum class TileTouch { Selected, Deselected, Swapped };
// One touch on `tile`; `selected` is the tile selected before it (0: none) and after it.
TileTouch touchTile(DoorCells& cells, int& selected, int tile);
bool doorSolved(const DoorCells& cells);

}  // namespace qv::scenes
