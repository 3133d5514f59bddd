// vl_closeup_octopus: the picture of an octopus cut into 17 tiles over the cave doors. Touch
// one tile, then another, and they trade places; all in order opens the doors.
#include <array>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/library/IslandPuzzles.hpp"

namespace qv::scenes {
namespace {

constexpr float kTileW = 180, kTileH = 150;
constexpr float kHighlightOn = 0.2f;

struct Tile {
    GroupPtr group;
    std::shared_ptr<Shape> highlight;
    int picture = 0;  // never changes
    int cell = 0;     // changes with every swap
};

struct Board {
    std::array<Tile, kOctopusCells> tiles;
    OctopusGrid grid{};
    Tile* selected = nullptr;
};
using BoardPtr = std::shared_ptr<Board>;

void saveGrid(const OctopusGrid& grid) {
    for (int k = 1; k <= kOctopusCells; ++k) gameData[size_t(octopusTiles + k)] = Value(grid[size_t(k - 1)]);
    saveGameData();
}

// The last swap put every picture in place: all of it is saved at once, and the lock is held
// until the close-up has gone back to the shore, where the doors open.
void solve(const RunPtr& run) {
    markHintDone(94);
    setSlot(octopusSolved);
    ++busy;
    leaveWhenDone(run, 10, "vl_island1");
}

void swapTiles(const RunPtr& run, Board& b, Tile& touched) {
    Tile& first = *b.selected;
    b.selected = nullptr;
    first.highlight->alpha = 0;
    std::swap(first.group->x, touched.group->x);
    std::swap(first.group->y, touched.group->y);
    b.grid[size_t(first.cell - 1)] = touched.picture;
    b.grid[size_t(touched.cell - 1)] = first.picture;
    std::swap(first.cell, touched.cell);
    saveGrid(b.grid);
    if (octopusInOrder(b.grid)) solve(run);
}

void touchTile(const RunPtr& run, Board& b, Tile& t) {
    playSFX("sfx_vl_blacksmith_octopus_puzzle");
    if (b.selected == &t) {
        t.highlight->alpha = 0;
        b.selected = nullptr;
    } else if (!b.selected) {
        t.highlight->alpha = kHighlightOn;
        b.selected = &t;
    } else {
        swapTiles(run, b, t);
    }
}

ScenePtr vl_closeup_octopus() {
    SceneBuilder octopus;
    RunPtr run = octopus.run;
    auto board = std::make_shared<Board>();
    board->grid = savedOctopusGrid();

    octopus.background("images/vl_closeup_octopus_bg.jpg");
    for (int k = 1; k <= kOctopusCells; ++k) {
        Tile& t = board->tiles[size_t(k - 1)];
        t.cell = k;
        t.picture = board->grid[size_t(k - 1)];
        t.group = octopus.group();
        Point c = octopusCellCentre(k);
        t.group->x = c.x;
        t.group->y = c.y;
        auto picture = octopus.picture("images/vl_closeup_octopus_t" + std::to_string(t.picture) + ".jpg", 0, 0, kTileW,
                                       kTileH, true, t.group.get());
        t.highlight = newRect(t.group.get(), 0, 0, kTileW, kTileH);
        t.highlight->setFill(0, 1, 1);
        t.highlight->blendMode = BlendMode::Add;
        t.highlight->alpha = 0;
        // The tiles' handlers keep the board; they are dropped with the scene.
        picture->onTouch([run, board, k](const TouchEvent& e) {
            if (tapAccepted(e)) touchTile(run, *board, board->tiles[size_t(k - 1)]);
            return true;
        });
    }
    octopus.picture("images/vl_closeup_octopus_overlay.png", 480, 320, 1440, 726);
    return octopus.build();
}

const SceneRegistration registration("vl_closeup_octopus", vl_closeup_octopus);

}  // namespace
}  // namespace qv::scenes
