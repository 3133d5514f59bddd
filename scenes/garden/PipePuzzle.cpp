// vl_closeup_pipepuzzle: the panel on the aqueduct's wall, 19 pipe tiles that turn a quarter at
// a touch. With every tile home the water runs, and the close-up returns to the aqueduct.
#include <memory>
#include <string>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/garden/Pipes.hpp"

namespace qv::scenes {
namespace {

constexpr ArtSize kPipeTile{150, 150};
constexpr double kTurnMs = 200;
constexpr double kSolvedPause = 10;

// A tile's turn is saved at the touch. The last one saves the solve in the same write, its hint
// just before, so that a close at any moment leaves the board either one turn short or solved.
void saveTurn(int tile, int turns) {
    gameData[size_t(pipeTiles + tile)] = Value(turns);
    if (pipes::solved(pipes::savedBoard())) {
        markHintDone(22);
        gameData[pipesSolved] = Value(true);
    }
    saveGameData();
}

void turnTile(const RunPtr& run, int tile, const std::shared_ptr<Image>& picture) {
    ++busy;
    playSFX("sfx_vl_pipe_puzzle");
    int turns = pipes::turnedOnce(pipes::turnsFrom(gameData[size_t(pipeTiles + tile)], tile));
    saveTurn(tile, turns);
    auto turned = [run, weak = std::weak_ptr<Image>(picture), turns] {
        if (auto p = weak.lock()) p->rotation = 90.0f * float(turns);
        if (slotSet(pipesSolved))
            leaveWhenDone(run, kSolvedPause, "vl_aqueduct");  // the lock stays up until the scene changes
        else
            --busy;
    };
    transitionTo(picture, {.rotation = picture->rotation + 90}, {.time = kTurnMs, .onComplete = turned});
}

// A board found solved as the close-up opens (its solve cut short, or the close-up come back to
// from the journal, map or hints) is marked solved and left for the aqueduct as soon as the
// opening change is over, the lock held until then.
void leaveSolvedBoard(const RunPtr& run) {
    if (!slotSet(pipesSolved)) {
        markHintDone(22);
        setSlot(pipesSolved);
    }
    ++busy;
    run->addFrameHandler([run] {
        if (stagehand::changing() || busy != 1) return;
        --busy;
        leave(*run, "vl_aqueduct");
    });
}

ScenePtr vl_closeup_pipepuzzle() {
    SceneBuilder panel;
    RunPtr run = panel.run;
    panel.background("images/vl_closeup_pipepuzzle_bg.jpg");
    pipes::Board board = pipes::savedBoard();
    for (int k = 1; k <= pipes::kTiles; ++k) {
        const pipes::Cell& c = pipes::kCells[size_t(k - 1)];
        auto tile = panel.picture("images/vl_pipe" + std::to_string(k) + ".png", pipes::cellX(c), pipes::cellY(c),
                                  kPipeTile.w, kPipeTile.h);
        tile->rotation = 90.0f * float(board[size_t(k - 1)]);
        std::weak_ptr<Image> weak = tile;
        tile->onTouch([run, k, weak](const TouchEvent& e) {
            auto t = weak.lock();
            if (t && tapAccepted(e) && !slotSet(pipesSolved)) turnTile(run, k, t);
            return true;
        });
    }
    if (pipes::solved(board)) leaveSolvedBoard(run);
    return panel.build();
}

const SceneRegistration registration("vl_closeup_pipepuzzle", vl_closeup_pipepuzzle);

}  // namespace
}  // namespace qv::scenes
