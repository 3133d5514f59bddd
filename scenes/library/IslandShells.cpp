// vl_closeup_shellpuzzle: the niche's board of three gold and five silver shells and a gap; a
// shell beside the gap, diagonals too, slides into it. The gold shells where the telescope's
// flags stand open the board, once that view has been seen. vl_closeup_shellpuzzle2: the
// board's panel drops away from the piano key.
#include <array>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/library/IslandPuzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes of the board's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kShell{200, 200};
constexpr ArtSize kKey{120, 260};
constexpr ArtSize kPanel{664, 584};

const char* shellImage(int kind) { return kind == kGoldShell ? "images/vl_goldshell.png" : "images/vl_silvershell.png"; }

void saveBoard(const ShellBoard& board) {
    for (int p = 0; p < 9; ++p) gameData[size_t(shellCells + 1 + p)] = Value(board[size_t(p)]);
    saveGameData();
}

// ---- the board -----------------------------------------------------------------------------

struct Shell {
    std::shared_ptr<Image> image;
    int place = 0;
};

struct Board {
    ShellBoard cells{};
    std::vector<Shell> shells;
};
using BoardPtr = std::shared_ptr<Board>;

// The lock is still held from the move: it is let go just before the change of scene.
void openBoard(const RunPtr& run) {
    timerAfter(10, [run] {
        playSFX("sfx_vl_solved_shells");
        --busy;
        leave(*run, "vl_closeup_shellpuzzle2", "");
    });
}

// The board is saved as the shell starts to slide; a move into the goal pattern while the clue
// is known saves the solving with it, and the lock is held until the board has gone.
void slide(const RunPtr& run, Board& b, Shell& shell) {
    ShellSlide move = shellSlide(b.cells, shell.place);
    if (!move.moves) return;
    ++busy;
    playSFX("sfx_vl_shell_slide");
    int gap = shellGap(b.cells);
    Point to = shellPlaceCentre(gap);
    b.cells = slideShell(b.cells, shell.place);
    shell.place = gap;
    saveBoard(b.cells);
    bool solves = shellGoal(b.cells) && slotSet(telescopeClueSeen);
    if (solves) {
        markHintDone(59);
        setSlot(shellPuzzleSolved);
    }
    transitionTo(shell.image, {.x = to.x, .y = to.y}, {.time = move.ms, .easing = Easing::InOutQuad, .onComplete = [run, solves] {
                                                           if (solves)
                                                               openBoard(run);
                                                           else
                                                               --busy;
                                                       }});
}

ScenePtr vl_closeup_shellpuzzle() {
    SceneBuilder niche;
    RunPtr run = niche.run;
    auto board = std::make_shared<Board>();
    board->cells = savedShellBoard();

    niche.background("images/vl_closeup_shellpuzzle_bg.jpg");
    board->shells.reserve(8);
    for (int p = 0; p < 9; ++p) {
        int kind = board->cells[size_t(p)];
        if (kind == kShellGap) continue;
        Point c = shellPlaceCentre(p);
        board->shells.push_back({niche.picture(shellImage(kind), c.x, c.y, kShell.w, kShell.h), p});
        size_t index = board->shells.size() - 1;
        // The shells' handlers keep the board; they are dropped with the scene.
        board->shells.back().image->onTouch([run, board, index](const TouchEvent& e) {
            if (tapAccepted(e) && !slotSet(shellPuzzleSolved)) slide(run, *board, board->shells[index]);
            return true;
        });
    }
    return niche.build();
}

// ---- the panel and the key -----------------------------------------------------------------

struct Panel {
    std::shared_ptr<Image> key, panel;
    GroupPtr shells;
    std::shared_ptr<Shape> shade;
};

// The panel and the shells on it shrink back a little in the shade, then fall out of the
// window and leave the key.
void dropPanel(const Panel& p, const std::function<void()>& done) {
    p.key->alpha = 1;
    transitionTo(p.panel, {.xScale = 0.95f, .yScale = 0.95f}, {.time = 300, .delay = 100});
    transitionTo(p.shells, {.xScale = 0.95f, .yScale = 0.95f}, {.time = 300, .delay = 100});
    transitionTo(p.shade, {.alpha = 0.5f}, {.time = 300, .delay = 100});
    transitionTo(p.panel, {.y = 920.0f}, {.time = 1200, .delay = 550});
    transitionTo(p.shells, {.y = 920.0f}, {.time = 1200, .delay = 550});
    transitionTo(p.shade, {.y = 920.0f}, {.time = 1200, .delay = 550, .onComplete = done});
}

ScenePtr vl_closeup_shellpuzzle2() {
    SceneBuilder niche;
    bool dropped = slotSet(shellPanelDropped);

    niche.background("images/vl_closeup_shellpuzzle2_bg.jpg");
    Panel p;
    p.key = niche.picture("images/vl_closeup_shellpuzzle2_key.jpg", 474, 427, kKey.w, kKey.h,
                          dropped && !slotSet(pianoKeyTaken));
    if (!dropped) {
        auto window = niche.group();
        window->setMask("images/vl_closeup_shellpuzzle2_mask.jpg", 1440, 726);
        window->setMaskPosition(480, 320);
        p.panel = niche.picture("images/vl_closeup_shellpuzzle2_panel.jpg", 480, 320, kPanel.w, kPanel.h, true, window.get());
        // The shells lie one unit right and down of the board's places, about the board's centre.
        p.shells = niche.group(window.get());
        p.shells->x = 485;
        p.shells->y = 325;
        ShellBoard cells = savedShellBoard();
        for (int place = 0; place < 9; ++place)
            if (int kind = cells[size_t(place)]; kind != kShellGap) {
                Point c = shellPlaceCentre(place);
                niche.picture(shellImage(kind), c.x + 1 - 485, c.y + 1 - 325, kShell.w, kShell.h, true, p.shells.get());
            }
        p.shade = newRect(window.get(), 480, 320, kPanel.w, kPanel.h);
        p.shade->setFill(0, 0, 0);
        p.shade->alpha = 0;
    }
    niche.hotspot({{800, 600, 480, 320},
                   [key = p.key](SceneRun&, const Rect&) {
                       takeSteps({.item = itemPianoKey, .takenSlot = pianoKeyTaken, .hint = 60, .text = 88},
                                 [key] { key->alpha = 0; });
                   },
                   unless(pianoKeyTaken)});

    playArrivalAnimation(true, shellPanelDropped, 200, [p](std::function<void()> done) { dropPanel(p, done); });
    return niche.build();
}

const SceneRegistration boardRegistration("vl_closeup_shellpuzzle", vl_closeup_shellpuzzle);
const SceneRegistration panelRegistration("vl_closeup_shellpuzzle2", vl_closeup_shellpuzzle2);

}  // namespace
}  // namespace qv::scenes
