// map: the places visited on a grid of 9 rows and 6 columns, the current one marked.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "core/MapScreen.hpp"
#include "core/Scene.hpp"
#include "core/State.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"

namespace qv {

// The list is in ascending order with gaps: a tile number that is absent is a cell without a
// place, and map() makes no picture for it.
const std::vector<int>& mapPlaceTiles() {
    static const std::vector<int> tiles = {2,  3,  4,  5,  6,  7,  9,  10, 11, 14, 15, 16, 18, 19, 20, 21, 22,
                                           23, 26, 27, 28, 29, 30, 33, 34, 35, 36, 39, 40, 42, 44, 45, 50, 51};
    return tiles;
}

// Tiles count from 1, six to a row, and each row lies 112 units lower in y than the one before.
// Tile 14 gives column 1 and row 2, so its centre is (240, 360); tile 7 gives column 0 and row 1,
// so (80, 472).
Vec2 mapCellCentre(int tile) {
    int column = (tile - 1) % 6, row = (tile - 1) / 6;
    return {80.0f + 160.0f * float(column), 584.0f - 112.0f * float(row)};
}

// Aims to bring the tile to half the device height, then clamps to the range that dragging also
// keeps. With a height of 640 and a multiplier of 1, tile 5 (y 584) gives -264, so 0; tile 33 (y
// 24) gives 296; tile 50 (y -312) gives 632, so 370.
float mapOffsetFor(int tile) {
    float offset = float(deviceHeight) / 2 - mapCellCentre(tile).y * float(retinaMultiplier);
    return std::clamp(offset, 0.0f, kMapMaxOffset);
}

namespace {

// A diagonal link between two places. x and y are the midpoint of the two cell centres: for 7 and
// 14 that is halfway between (80, 472) and (240, 360), so (160, 416). Recompute them if the grid
// in mapCellCentre changes.
struct Connector {
    int a, b;
    float x, y;
    bool mirrored;
};
// Pairs whose numbers differ by 7 step one column right in the next row and use the picture as it
// is; pairs that differ by 5 step one column left and are mirrored.
constexpr Connector kConnectors[] = {
    {7, 14, 160, 416, false}, {11, 18, 800, 416, false}, {14, 9, 320, 416, true},  {16, 23, 640, 304, false},
    {23, 30, 800, 192, false}, {28, 33, 480, 80, true},  {20, 27, 320, 192, false},
};

// A picture at its own size; without the file, at a size that fits its cell.
std::shared_ptr<Image> ownSize(Group* parent, const std::string& name, float w, float h) {
    bool present = !Assets::find(name).empty();
    return newImage(parent, name, present ? 0 : w, present ? 0 : h);
}

bool isPlaceTile(int tile) {
    const auto& t = mapPlaceTiles();
    return std::find(t.begin(), t.end(), tile) != t.end();
}

struct MapScreen {
    GroupPtr layer;
    std::shared_ptr<Image> ring;
    // Set by cleanUp and read at the start of a pulse, so the ring finishes its current round and
    // then starts no other.
    bool left = false;
    float grab = 0;

    void pulseLocationRing() {
        if (left) return;
        ring->alpha = 0;
        ring->xScale = ring->yScale = 0.1f;
        transitionTo(ring, {.alpha = 1.0f}, {.time = 300, .delay = 200});
        transitionTo(ring, {.alpha = 0.0f}, {.time = 500, .delay = 1250});
        // This transition carries the restart because it ends last, at 1800 ms against 1750 ms for
        // the fade-out, so a new round never overlaps the old one.
        transitionTo(ring, {.xScale = 1.0f, .yScale = 1.0f}, {.time = 1500, .delay = 300, .onComplete = [this] { pulseLocationRing(); }});
    }
};

ScenePtr map() {
    auto scene = std::make_shared<Scene>();
    auto screen = std::make_shared<MapScreen>();
    screen->layer = newGroup(scene);
    Group* layer = screen->layer.get();
    auto black = newRect(layer, 480, 320, 1136, 1600);
    black->setFill(0, 0, 0);

    // buildMapTiles: only the 34 places have tiles; anything else in the list is ignored.
    std::map<int, std::shared_ptr<Image>> tiles;
    for (int tile = 1; tile <= 54; ++tile) {
        if (!isPlaceTile(tile)) continue;
        auto img = ownSize(layer, "images/map_" + std::to_string(tile) + ".jpg", 150, 102);
        Vec2 c = mapCellCentre(tile);
        img->x = c.x;
        img->y = c.y;
        img->alpha = 0;
        tiles[tile] = img;
    }
    // The count check keeps a saved tile without a place from adding an empty pointer to the map
    // and then using it.
    for (int tile = 1; tile <= 54; ++tile)
        if (mapHasTile(tile) && tiles.count(tile)) tiles[tile]->alpha = 1;

    // Kept in the order of kConnectors, since the code that reveals them pairs the two by index.
    std::vector<std::shared_ptr<Image>> connectors;
    for (const Connector& c : kConnectors) {
        auto img = ownSize(layer, "images/map_diagonal.png", 60, 60);
        img->x = c.x;
        img->y = c.y;
        if (c.mirrored) img->xScale = -1;
        img->alpha = 0;
        connectors.push_back(img);
    }
    screen->ring = ownSize(layer, "images/mapring.png", 80, 80);
    screen->ring->alpha = 0;
    screen->ring->xScale = screen->ring->yScale = 0.1f;
    auto dot = ownSize(layer, "images/mapdot.png", 24, 24);

    // dragMap: vertical only, within its bounds, with the focus for the whole touch.
    screen->layer->isHitTestable = true;
    // The screen owns the layer and the layer owns this handler, so a strong pointer here would
    // close a cycle and neither would be freed.
    std::weak_ptr<MapScreen> weak = screen;
    std::weak_ptr<Scene> weakScene = scene;
    screen->layer->onTouch([weak, weakScene](const TouchEvent& e) {
        auto s = weak.lock();
        auto sc = weakScene.lock();
        if (!s || !sc || busy != 0) return true;
        // Measured in the scene's space, not the layer's, because the layer itself moves during
        // the drag.
        float y = sc->contentToLocal(e.x, e.y).y;
        if (e.phase == TouchEvent::Began) {
            setFocus(s->layer.get());
            // The distance from the layer's y to the finger. Grabbed at 300 with the layer at 100,
            // it is 200; moving to 350 puts the layer at 150, and moving to 700 stops it at 370.
            s->grab = y - s->layer->y;
        } else if (e.phase == TouchEvent::Moved) {
            s->layer->y = std::clamp(y - s->grab, 0.0f, kMapMaxOffset);
        } else {
            setFocus(nullptr);
        }
        return true;
    });

    // placeLocationDot and scrollMapToLocation
    int here = userSettings[8].integer(5);
    if (here < 1 || here > 54) here = 5;
    Vec2 c = mapCellCentre(here);
    dot->x = c.x;
    dot->y = c.y;
    screen->ring->x = c.x - 0.5f;
    screen->ring->y = c.y - 0.5f;
    screen->layer->y = mapOffsetFor(here);
    screen->pulseLocationRing();

    // showMapConnectors
    for (size_t i = 0; i < std::size(kConnectors); ++i)
        if (mapHasTile(kConnectors[i].a) && mapHasTile(kConnectors[i].b)) connectors[i]->alpha = 1;

    // The conversion area: the touch area of the whole map lies in the layer above.
    auto convert = newRect(scene.get(), 0, 0, 2400, 2000);
    convert->isVisible = false;
    // Once map() returns, this capture is the one strong reference to the screen, so the touch
    // handler works for as long as the scene keeps cleanUp.
    scene->cleanUp = [screen] { screen->left = true; };
    return scene;
}

SceneRegistration registration("map", map);

}  // namespace
}  // namespace qv
