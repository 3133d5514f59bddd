// The map's grid, shared by the map screen and its tests.
#pragma once

#include <vector>

#include "engine/Geometry.hpp"

namespace qv {

inline constexpr float kMapMaxOffset = 370;
// The 34 tiles that hold a place.
const std::vector<int>& mapPlaceTiles();
// The centre of a tile's cell in the design space.
Vec2 mapCellCentre(int tile);
// The map layer's offset when it opens on a tile.
float mapOffsetFor(int tile);

}  // namespace qv
