// The peg cabinet of the upper room: vl_closeup_pegpuzzle1 to 3, three sliding-ball mazes played
// one after the other, and vl_closeup_pegpuzzle4, the compartment behind them with the small
// gear.
#include "scenes/library/PegMazes.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"

namespace qv::scenes {

namespace pegs {

// Rows count downward, so Up lowers the row by one and Down raises it. walkBall, press and knock
// share this one table, which keeps the roll, its end cell and the rebound in the same direction.
Cell step(Direction d) {
    switch (d) {
        case Direction::Right: return {1, 0};
        case Direction::Left: return {-1, 0};
        case Direction::Up: return {0, -1};
        case Direction::Down: return {0, 1};
    }
    return {};
}

bool Maze::isPeg(Cell c) const { return std::find(pegs.begin(), pegs.end(), c) != pegs.end(); }

// A number outside 1 to 3 is pulled to the nearest maze: 0 gives maze 1, 7 gives maze 3. The mazes
// are static, so a Board may keep a plain pointer to one. The star of maze 1, (4, 6), is the start
// of maze 2, and the star of maze 2, (8, 4), the start of maze 3; thus the ball appears to stay
// put as the next maze opens. Keep these pairs equal when changing a layout.
const Maze& maze(int number) {
    static const std::array<Maze, 3> mazes{{
        {.number = 1, .colSlot = pegBallCol1, .rowSlot = pegBallRow1, .start = {9, 7}, .star = {4, 6},
         .pegs = {{7, 4}, {11, 5}, {6, 7}, {3, 8}, {10, 9}}},
        {.number = 2, .colSlot = pegBallCol2, .rowSlot = pegBallRow2, .start = {4, 6}, .star = {8, 4},
         .pegs = {{9, 1}, {12, 1}, {4, 2}, {2, 3}, {10, 3}, {5, 6}, {9, 7}, {13, 8}, {6, 9}, {3, 10}, {10, 11}, {4, 12},
                  {5, 12}}},
        {.number = 3, .colSlot = pegBallCol3, .rowSlot = pegBallRow3, .start = {8, 4}, .star = {7, 3},
         .pegs = {{2, 1}, {8, 1}, {12, 1}, {4, 2}, {10, 3}, {13, 4}, {1, 5}, {5, 6}, {7, 7}, {13, 7}, {2, 8}, {9, 8},
                  {12, 9}, {5, 10}, {8, 10}, {3, 11}, {1, 12}, {10, 12}}},
    }};
    return mazes[size_t(std::clamp(number, 1, 3) - 1)];
}

// Columns and rows begin at 1, so 0 can mark a value out of range. A stored cell that holds a peg
// or the star also sends the ball to the start: (6, 7) in maze 1 gives (9, 7).
Cell savedBall(const Maze& m) {
    Cell c{slotWithin(m.colSlot, 1, kColumns, 0), slotWithin(m.rowSlot, 1, kRows, 0)};
    if (c.col == 0 || c.row == 0 || m.isPeg(c) || c == m.star) return m.start;
    return c;
}

// Starts with the neighbour of the ball's cell and counts the cells the ball enters. In maze 1,
// Left from (9, 7) enters (8, 7) and (7, 7), then meets the peg at (6, 7): Stop with a count of 2.
Walk walkBall(const Maze& m, Cell from, Direction d) {
    Cell dir = step(d);
    Walk w;
    // The board is finite: every roll ends at its edge at the latest.
    for (Cell c{from.col + dir.col, from.row + dir.row};; c = {c.col + dir.col, c.row + dir.row}) {
        if (c.col < 1 || c.col > kColumns || c.row < 1 || c.row > kRows) {
            w.outcome = Outcome::Off;
            return w;
        }
        // The star catches a ball that would otherwise roll past it, and its own cell is counted
        // so that the ball ends on it.
        if (c == m.star) {
            ++w.count;
            w.outcome = Outcome::Star;
            return w;
        }
        // The peg's cell isn't counted, as the ball rests in front of it. A peg right beside the
        // ball therefore gives a count of 0.
        if (m.isPeg(c)) {
            w.outcome = Outcome::Stop;
            return w;
        }
        ++w.count;
    }
}

}  // namespace pegs

namespace {

using pegs::Cell;
using pegs::Direction;
using pegs::Maze;

// Sizes of the cabinet's pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kPegs{520, 496};
constexpr ArtSize kOverlay{556, 504};
constexpr ArtSize kStar{44, 44};
constexpr ArtSize kBall{38, 38};
constexpr ArtSize kButton{120, 120};
constexpr ArtSize kVelvet{300, 300};
constexpr ArtSize kGear{130, 130};
constexpr ArtSize kPanel{260, 300};

struct MazeArt {
    float pegsX, overlayX;  // both at the rest heights below
};
constexpr float kPegsY = 313, kOverlayY = 316, kSink = 14;
constexpr std::array<MazeArt, 3> kMazeArt{{{480, 497}, {500, 500}, {480, 497}}};

// pressedY lies 4 below y, the depth of a push. The name becomes part of the picture's file name.
struct Button {
    const char* name;
    Direction direction;
    float x, y, pressedY;
    Rect hotspot;
};
// addButtons returns its pictures in this order, and pegMaze pairs them with the hotspots by
// index.
constexpr std::array<Button, 4> kButtons{{
    {"right", Direction::Right, 91, 143, 147, {150, 150, 80, 125}},
    {"left", Direction::Left, 91, 282, 286, {150, 150, 80, 278}},
    {"up", Direction::Up, 880, 143, 147, {150, 150, 875, 125}},
    {"down", Direction::Down, 880, 282, 286, {150, 150, 875, 278}},
}};

std::string mazePicture(int n, const std::string& part) {
    return "images/vl_closeup_pegpuzzle" + std::to_string(n) + "_" + part;
}

// The pegs of a maze in their group, which the maze's mask clips as they sink or rise.
std::shared_ptr<Image> addPegs(SceneBuilder& b, int n) {
    // The mask belongs to the group, while the picture inside is what gets returned and moved.
    // Moving the group instead would not give the same effect of pegs sinking behind a fixed edge.
    auto board = b.group();
    board->setMask(mazePicture(n, "mask.jpg"));
    board->setMaskPosition(480, 320);
    return b.picture(mazePicture(n, "pegs.png"), kMazeArt[size_t(n - 1)].pegsX, kPegsY, kPegs.w, kPegs.h, true, board.get());
}

std::array<std::shared_ptr<Image>, 4> addButtons(SceneBuilder& b) {
    std::array<std::shared_ptr<Image>, 4> pictures;
    for (size_t i = 0; i < kButtons.size(); ++i)
        pictures[i] = b.picture(std::string("images/vl_closeup_pegpuzzle_") + kButtons[i].name + "_btn.png", kButtons[i].x,
                                kButtons[i].y, kButton.w, kButton.h);
    return pictures;
}

// The state of one maze on screen, shared by the four button hotspots and the transitions they
// start. Callbacks hold it through BoardPtr, so it outlives the press that began them.
struct Board {
    const Maze* maze = nullptr;
    // The cell the ball rests on by the rules; during a roll to a peg it is already the end cell,
    // ahead of the picture.
    Cell ball;
    std::shared_ptr<Image> pegs, star, ballPicture, overlay;
};
using BoardPtr = std::shared_ptr<Board>;

// Both slots are set before the single save, so that a new column is not saved with an old row.
void saveBall(const Maze& m, Cell c) {
    gameData[size_t(m.colSlot)] = Value(c.col);
    gameData[size_t(m.rowSlot)] = Value(c.row);
    saveGameData();
}

void endRoll() { fadeOutChannel(3, 50); }

// The ball has met a peg: it bounces back a little and settles on its cell.
void knock(const Board& b, Cell dir) {
    endRoll();
    playSFX("sfx_vl_peg_ball_knock");
    float rebound = 2.0f * float(retinaMultiplier);
    float x = pegs::cellX(b.ball.col), y = pegs::cellY(b.ball.row);
    transitionTo(b.ballPicture, {.x = x - float(dir.col) * rebound, .y = y - float(dir.row) * rebound}, {.time = 100});
    // Gives back the busy count that press took. Starting after 100 ms, it follows the rebound
    // instead of competing with it.
    transitionTo(b.ballPicture, {.x = x, .y = y}, {.time = 100, .delay = 100, .onComplete = [] { --busy; }});
}

// The ball has rolled off the board: it shrinks away and drops back onto its start.
void trap(const BoardPtr& b) {
    const Maze& m = *b->maze;
    // The start is stored before the animation, so a game closed during the drop resumes from
    // there.
    b->ball = m.start;
    saveBall(m, m.start);
    endRoll();
    playSFX("sfx_vl_peg_puzzle_trap");
    transitionTo(b->ballPicture, {.xScale = 0.1f, .yScale = 0.1f, .alpha = 0.0f}, {.time = 200, .onComplete = [b] {
                     auto& ball = *b->ballPicture;
                     // The ball is invisible here, so it can regain its size and jump to 150 above
                     // the start unseen before it falls in.
                     ball.xScale = ball.yScale = 1;
                     ball.alpha = 0;
                     ball.x = pegs::cellX(b->maze->start.col);
                     ball.y = pegs::cellY(b->maze->start.row) - 150;
                     transitionTo(b->ballPicture, {.y = pegs::cellY(b->maze->start.row), .alpha = 1.0f},
                                  {.time = 800, .easing = Easing::OutBounce, .onComplete = [] { --busy; }});
                 }});
}

// Mazes 1 and 2: the star bursts, the pegs sink into the board and the next maze opens.
void sinkAndGoOn(const RunPtr& run, const BoardPtr& b) {
    // The overlay fades from 100 to 500 ms and the pegs sink from 500 to 1000 ms. In maze 1 the
    // pegs also fade during the last 200 ms of that.
    int n = b->maze->number;
    playSFX("sfx_vl_pegs_lower");
    transitionTo(b->overlay, {.alpha = 0.0f}, {.time = 400, .delay = 100});
    if (n == 1) transitionTo(b->pegs, {.alpha = 0.0f}, {.time = 200, .delay = 800});
    transitionTo(b->pegs, {.y = kPegsY + kSink}, {.time = 500, .delay = 500, .easing = Easing::InQuad, .onComplete = [run, n] {
                                                   --busy;
                                                   // The maze counts as solved only now, after the
                                                   // sinking. Closed earlier, the game still has the
                                                   // ball's last resting cell, because press does not
                                                   // save a roll that reaches the star.
                                                   setSlot(n == 1 ? pegMaze1Solved : pegMaze2Solved);
                                                   leave(*run, n == 1 ? "vl_closeup_pegpuzzle2" : "vl_closeup_pegpuzzle3", "");
                                               }});
}

void win(const RunPtr& run, const BoardPtr& b) {
    endRoll();
    playSFX("sfx_vl_peg_puzzle_star");
    if (b->maze->number < 3) {
        transitionTo(b->star, {.xScale = 4.0f, .yScale = 4.0f, .alpha = 0.0f}, {.time = 300, .onComplete = [run, b] {
                         sinkAndGoOn(run, b);
                     }});
        return;
    }
    // The last maze: ball and star fade, and the compartment behind the mazes opens.
    transitionTo(b->ballPicture, {.alpha = 0.0f}, {.time = 300});
    // Ball and star fade for the same 300 ms, so one callback is enough to finish the maze and
    // lower busy.
    transitionTo(b->star, {.xScale = 4.0f, .yScale = 4.0f, .alpha = 0.0f}, {.time = 300, .onComplete = [run] {
                     markHintDone(80);
                     --busy;
                     setSlot(pegMaze3Solved);
                     leave(*run, "vl_closeup_pegpuzzle4", "");
                 }});
}

// Raises busy once, and every way out must lower it once: the early return below, knock, trap, or
// win through its last callback. A new outcome that forgets this leaves the count raised.
void press(const RunPtr& run, const BoardPtr& b, const Button& button, const std::shared_ptr<Image>& picture) {
    ++busy;
    playSFX("sfx_vl_peg_puzzle_buttons");
    transitionTo(picture, {.y = button.pressedY}, {.time = 100});
    transitionTo(picture, {.y = button.y}, {.time = 100, .delay = 100});

    const Maze& m = *b->maze;
    pegs::Walk w = pegs::walkBall(m, b->ball, button.direction);
    // This also covers a ball on an edge cell pushed outward: the outcome is Off with a count of
    // 0, and the ball stays instead of falling.
    if (w.count == 0) {
        --busy;
        return;
    }
    Cell dir = pegs::step(button.direction);
    // Off the board the ball rolls one cell past the edge in the same time.
    int cells = w.outcome == pegs::Outcome::Off ? w.count + 1 : w.count;
    // In maze 1, Up from (9, 7) enters six cells, to row 1. Being Off, it rolls seven and ends at
    // (9, 0), outside the board, in 600 ms.
    Cell end{b->ball.col + dir.col * cells, b->ball.row + dir.row * cells};
    // Only a stop at a peg changes the ball's cell here. For Off, trap puts it back to the start;
    // for Star, it keeps the old cell.
    if (w.outcome == pegs::Outcome::Stop) {
        // Saved before the ball moves, so that it lies there after any kill.
        b->ball = end;
        saveBall(m, end);
    }
    playSFX("sfx_vl_peg_ball_roll", -1);
    transitionTo(b->ballPicture, {.x = pegs::cellX(end.col), .y = pegs::cellY(end.row)},
                 {.time = 100.0 * w.count, .onComplete = [run, b, w, dir] {
                      if (w.outcome == pegs::Outcome::Stop)
                          knock(*b, dir);
                      else if (w.outcome == pegs::Outcome::Off)
                          trap(b);
                      else
                          win(run, b);
                  }});
}

// Mazes 2 and 3 come in with their pegs rising out of the board.
void raisePegs(const Board& b) {
    // Sets the sunken, hidden state at once, before the delay, so the pegs are not seen standing
    // first. The star begins at the fourfold size at which the previous one vanished.
    b.pegs->y = kPegsY + kSink;
    b.pegs->alpha = 0;
    b.star->alpha = 0;
    b.star->xScale = b.star->yScale = 4;
    b.overlay->alpha = 0;
    ++busy;
    // The pictures are captured by shared pointer, since the reference b may no longer be valid
    // when the timer fires.
    timerAfter(500, [star = b.star, overlay = b.overlay, pegs = b.pegs] {
        transitionTo(star, {.xScale = 1.0f, .yScale = 1.0f, .alpha = 1.0f}, {.time = 300});
        playSFX("sfx_vl_pegs_rise");
        // The overlay finishes last, 1200 ms after the scene is built against 1100 ms for the
        // pegs, so it is the one to lower busy.
        transitionTo(overlay, {.alpha = 1.0f}, {.time = 400, .delay = 300, .onComplete = [] { --busy; }});
        transitionTo(pegs, {.alpha = 1.0f}, {.time = 200});
        transitionTo(pegs, {.y = kPegsY}, {.time = 500, .delay = 100, .easing = Easing::OutQuad});
    });
}

ScenePtr pegMaze(int n) {
    SceneBuilder view;
    RunPtr run = view.run;
    auto b = std::make_shared<Board>();
    b->maze = &pegs::maze(n);
    b->ball = pegs::savedBall(*b->maze);

    view.background("images/vl_closeup_pegpuzzle_bg.jpg");
    b->pegs = addPegs(view, n);
    const Cell& star = b->maze->star;
    // The small offsets shift the picture alone; the rules use the star's cell.
    b->star = view.picture("images/vl_closeup_pegpuzzle_star.png", pegs::cellX(star.col) - 3, pegs::cellY(star.row) + 1,
                           kStar.w, kStar.h);
    b->ballPicture = view.picture("images/vl_closeup_pegpuzzle_ball.png", pegs::cellX(b->ball.col),
                                  pegs::cellY(b->ball.row), kBall.w, kBall.h);
    b->overlay = view.picture(mazePicture(n, "overlay.png"), kMazeArt[size_t(n - 1)].overlayX, kOverlayY, kOverlay.w,
                              kOverlay.h);
    auto pictures = addButtons(view);
    for (size_t i = 0; i < kButtons.size(); ++i)
        view.hotspot({kButtons[i].hotspot, [run, b, i, picture = pictures[i]](SceneRun&, const Rect&) {
                          press(run, b, kButtons[i], picture);
                      }});
    // Comes after the pictures are made, because it changes the pegs, star and overlay directly.
    if (n > 1) raisePegs(*b);
    return view.build();
}

// ---- the compartment -----------------------------------------------------------------------

ScenePtr vl_closeup_pegpuzzle4() {
    SceneBuilder view;
    bool opened = slotSet(pegRewardOpened);

    view.background("images/vl_closeup_pegpuzzle_bg.jpg");
    // The pegs of maze 3 stand at their rest height here, as that maze is left without sinking
    // them. Its ball and star have faded, so neither is drawn.
    addPegs(view, 3);
    view.picture(mazePicture(3, "overlay.png"), kMazeArt[2].overlayX, kOverlayY, kOverlay.w, kOverlay.h);
    // Velvet, gear and panel are created even while closed, hidden, so that the opening below has
    // pictures to reveal.
    auto velvet = view.picture("images/vl_closeup_pegpuzzle4_velvet.jpg", 620, 319, kVelvet.w, kVelvet.h, opened);
    auto gear = view.picture("images/vl_closeup_pegpuzzle4_gear.jpg", 571, 324, kGear.w, kGear.h,
                             opened && !slotSet(smallGearTaken));
    addButtons(view);  // they stay where they are: nothing is left to roll
    auto panel = view.picture("images/vl_closeup_pegpuzzle4_panel.png", 810, 292, kPanel.w, kPanel.h, opened);

    // Both conditions are needed: the gear can't be taken before the panel has opened, nor a
    // second time.
    view.hotspot({{200, 200, 570, 320}, [gear](SceneRun&, const Rect&) {
                      takeSteps({.item = itemSmallGear, .takenSlot = smallGearTaken, .hint = 81, .text = 104},
                                [gear] { gear->alpha = 0; });
                  },
                  both(when(pegRewardOpened), unless(smallGearTaken))});

    // The panel slides open once, in three legs.
    playArrivalAnimation(true, pegRewardOpened, 500, [velvet, gear, panel](std::function<void()> done) {
        playSFX("sfx_vl_peg_puzzle_open");
        // The gear can be shown without checking its slot, because its hotspot needs
        // pegRewardOpened and so it can't have been taken yet.
        velvet->alpha = gear->alpha = panel->alpha = 1;
        panel->x = 611;
        panel->y = 346;
        transitionTo(panel, {.x = 650.0f, .y = 300.0f}, {.time = 200});
        transitionTo(panel, {.x = 740.0f, .y = 285.0f}, {.time = 400, .delay = 200});
        // The legs run from 0 to 200, 200 to 600 and 600 to 1100 ms, so done belongs to this one.
        // It ends at the position the panel is built with, which later visits show directly.
        transitionTo(panel, {.x = 810.0f, .y = 292.0f}, {.time = 500, .delay = 600, .onComplete = done});
    });
    return view.build();
}

// The names must match those that sinkAndGoOn and win pass to leave, or the chain from maze to
// maze breaks.
const SceneRegistration maze1Registration("vl_closeup_pegpuzzle1", [] { return pegMaze(1); });
const SceneRegistration maze2Registration("vl_closeup_pegpuzzle2", [] { return pegMaze(2); });
const SceneRegistration maze3Registration("vl_closeup_pegpuzzle3", [] { return pegMaze(3); });
const SceneRegistration compartmentRegistration("vl_closeup_pegpuzzle4", vl_closeup_pegpuzzle4);

}  // namespace
}  // namespace qv::scenes
