// vl_mountain3: the lava terrace. The stone turtle (vl_closeup_turtle) raises the steps across
// the lava to the mountain top; the gem panel (vl_closeup_gems), a board of eight gem pairs,
// opens on the drafting compass.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/mountain/StormySky.hpp"
#include "scenes/mountain/Lava.hpp"
#include "scenes/mountain/Puzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes of pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kLightning{300, 260};
constexpr ArtSize kSteps{260, 150};
constexpr ArtSize kPanel{200, 150};
constexpr ArtSize kGemTile{170, 140};
constexpr ArtSize kTileEdge{30, 140};
constexpr ArtSize kBoardCompass{200, 260};

// Put back at x 300 the cloud would pop into the middle of the sky; it comes back past the
// left edge instead, as the same cloud does over the chasm and the dragon path.
constexpr float kCloudWrapAfterX = 1500, kCloudStep = 0.6f, kCloudRestartX = -780;

// ---- the terrace ---------------------------------------------------------------------------

struct Steps {
    // Both show the steps at x 701. The glowing picture does the moving; the plain one waits at
    // the final height, 565, and is merely switched on.
    std::shared_ptr<Image> plain, glowing;
};

// The steps rise glowing out of the lava while the terrace shakes, then cool into plain stone.
void raiseSteps(const RunPtr& run, const std::weak_ptr<Scene>& terrace, const Steps& s, const std::function<void()>& done) {
    auto scene = terrace.lock();
    if (!scene) return;
    playSFX("sfx_vl_raise_lava_steps");
    // Shared so that the completion callback below can stop the very shake begun here.
    auto shake = std::make_shared<Shake>(shakeScene(*run, scene, 1, 0));
    // The rise is two tweens end to end: 760 to 610 in 1200 ms, then, delayed by the same 1200,
    // the last 45 units with a bounce. A change to the first time needs the same change to the
    // second delay.
    transitionTo(s.glowing, {.y = 610.0f}, {.time = 1200});
    transitionTo(s.glowing, {.y = 565.0f}, {.time = 800, .delay = 1200, .easing = Easing::OutBounce, .onComplete = [=] {
                                               done();
                                               stopShake(*run, *shake);
                                               // The plain steps appear at the spot where the
                                               // glowing ones have just landed, so fading the glow
                                               // over the next second looks like cooling.
                                               s.plain->alpha = 1;
                                               // Out of the lava's mask and over everything.
                                               if (auto t = terrace.lock()) t->insert(s.glowing);
                                               transitionTo(s.glowing, {.alpha = 0.0f}, {.time = 1000});
                                           }});
}

// The way up depends on turtleSolved; lavaStepsRaised matters to the pictures and the arrival
// animation, not to this check.
void climb(SceneRun& run, const Rect&) {
    if (slotSet(turtleSolved))
        leave(run, "vl_mountain4");  // the lava goes on playing up there
    else
        popText(152);
}

ScenePtr vl_mountain3() {
    SceneBuilder terrace;
    RunPtr run = terrace.run;
    // Solved but not yet raised is the visit on which the steps come up: the plain picture then
    // starts hidden and the glowing one starts low, at 760.
    bool solved = slotSet(turtleSolved), raised = solved && slotSet(lavaStepsRaised);
    bool gemsOpen = slotSet(gemPairsSolved);

    terrace.background("images/vl_mountain3_bg.jpg");
    StormySky sky = addStormySky(terrace, {"images/vl_mountain3_lightning.jpg", 837, 85, kLightning.w, kLightning.h,
                                           "images/vl_mountain3_cloudmask.jpg", 600, 100});
    auto stream = terrace.maskedGroup("images/vl_mountain3_lavamask.jpg");
    Lava lava = addLava(terrace, stream.get(), 633, 831);
    Steps steps;
    steps.plain = terrace.picture("images/vl_mountain3_riser.png", 701, 565, kSteps.w, kSteps.h, raised);
    // The glowing steps start 195 units below their final place, and this mask keeps them within
    // the lava's outline while they climb. raiseSteps moves them out of the group once they have
    // landed.
    auto riser = terrace.maskedGroup("images/vl_mountain3_risermask.jpg");
    steps.glowing = terrace.picture("images/vl_mountain3_redriser.png", 701, 760, kSteps.w, kSteps.h, !raised, riser.get());
    // One spot has three states: the gems while unsolved, the compass once solved, and neither
    // after the compass is taken, which leaves the background.
    terrace.picture("images/vl_mountain3_compass.jpg", 200, 270, kPanel.w, kPanel.h, gemsOpen && !slotSet(compassTaken));
    terrace.picture("images/vl_mountain3_gems.jpg", 200, 270, kPanel.w, kPanel.h, !gemsOpen);

    // The turtle, the panel and the way back are all wrapped to fade the lava sound; the climb is
    // not.
    Hotspot back = backStrip("vl_mountain2");
    back.action = fadingAmbient(back.action);
    terrace.hotspots({
        {{250, 150, 230, 450}, fadingAmbient(closeUp("vl_closeup_turtle")), unless(turtleSolved)},
        {{200, 150, 200, 270}, fadingAmbient(closeUp("vl_closeup_gems")), unless(compassTaken)},
        {{250, 650, 820, 220}, climb},
        back,
    });

    startAmbientLoop(*run, "sfx_vl_lava", false);
    startStorm(run, sky, kCloudWrapAfterX, kCloudStep, kCloudRestartX, {"sfx_vl_thunder", "sfx_vl_thunder2"});
    scrollLava(*run, lava);
    // The callback holds the scene weakly, so raiseSteps does nothing if the scene has gone by the
    // time it is called.
    std::weak_ptr<Scene> weak = terrace.scene;
    playArrivalAnimation(solved, lavaStepsRaised, 500,
                         [run, weak, steps](std::function<void()> done) { raiseSteps(run, weak, steps, done); });
    saveMapLocation(50);
    return terrace.build();
}

// ---- the gem board -------------------------------------------------------------------------

struct GemTile {
    // Counts from 1, as the picture names do; the tile list and the cover slots use number - 1.
    int number = 0;
    GroupPtr group;
    std::shared_ptr<Image> face, cover, shadow;
    // The cover drops to 0 only halfway through a turn, so a tile that has just begun turning up
    // still counts as covered.
    bool covered() const { return cover->alpha == 1; }
};

// The state of one visit, shared by the touch handlers and the tween callbacks. On a solved panel
// the tile list stays empty; tile() needs a number from 1 to the size of the list.
struct GemBoard {
    std::weak_ptr<Scene> scene;
    std::vector<GemTile> tiles;  // index number - 1
    std::shared_ptr<Image> edge1, edge2, overlay, compass;
    int first = 0, second = 0;  // the tiles turned up, 0 for none
    GemTile& tile(int n) { return tiles[size_t(n - 1)]; }
};
using BoardPtr = std::shared_ptr<GemBoard>;

// A tile turns over, face up (`up`) or down, its edge sweeping across it: it narrows, the cover
// goes or comes back, and it widens again; `whenOver` runs when it is wide.
void flipTile(const GemTile& t, const std::shared_ptr<Image>& edge, bool up, std::function<void()> whenOver) {
    // The side sets the direction of the sweep. For a tile at x 300 turning up, the edge starts at
    // 390, meets the tile at 300 when it is narrowest and leaves at 210; turning down runs from
    // 210 to 390.
    float side = up ? 1.0f : -1.0f, x = t.group->x;
    // The face is not hidden again when a tile turns back down: the cover lies over it, and the
    // cover's alpha alone decides which side is seen.
    if (up) t.face->alpha = 1;
    t.shadow->xScale = side;
    transitionTo(t.shadow, {.alpha = 0.2f}, {.time = 400, .delay = 100});
    edge->x = x + 90 * side;
    edge->y = t.group->y;
    edge->xScale = 0.01f;
    edge->alpha = 0;
    transitionTo(edge, {.x = x, .xScale = 1.0f, .alpha = 1.0f}, {.time = 500, .easing = Easing::InQuad});
    // The cover is switched at 5 percent width, where the change hardly shows. Each half takes 500
    // ms, so `whenOver` runs about a second after the start.
    transitionTo(t.group, {.xScale = 0.05f}, {.time = 500, .easing = Easing::InQuad, .onComplete = [t, edge, up, side, x, whenOver] {
                                                  t.cover->alpha = up ? 0.0f : 1.0f;
                                                  t.shadow->xScale = -side;
                                                  transitionTo(t.shadow, {.alpha = 0.0f}, {.time = 300, .delay = 200});
                                                  transitionTo(t.group, {.xScale = 1.0f},
                                                               {.time = 500, .easing = Easing::OutQuad, .onComplete = whenOver});
                                                  transitionTo(edge, {.x = x - 90 * side, .xScale = 0.01f, .alpha = 0.0f},
                                                               {.time = 500, .easing = Easing::OutQuad});
                                              }});
}

// The board slides apart, row 1 and row 4 400 ms after the middle rows, and shows the compass.
void openBoard(const BoardPtr& b) {
    auto scene = b->scene.lock();
    if (!scene) return;
    // The compass lies beneath the tiles, so it can be shown at once and is uncovered as they
    // slide away.
    b->compass->alpha = 1;
    for (int n = 1; n <= 5; ++n) b->tile(n).group->toFront();
    // Raising tiles 1 to 5 puts them above these three as well, so the edges and the overlay have
    // to be raised afterwards.
    for (const auto& top : {b->edge1, b->edge2, b->overlay}) top->toFront();
    for (auto [path, y, h] : {std::tuple{"images/vl_closeup_gems_blocktop.jpg", -12.0f, 62.0f},
                              std::tuple{"images/vl_closeup_gems_blockbottom.jpg", 651.0f, 64.0f}}) {
        // Made after the reordering above, the two blocks lie over the tiles and hide them as they
        // pass the top and bottom of the board.
        auto block = newImage(scene.get(), path, 1440, h);
        block->x = 480;
        block->y = y;
    }
    for (const GemTile& t : b->tiles) {
        int row = gemCell(t.number).row;
        TweenOptions slide{.time = 1000, .delay = row == 1 || row == 4 ? 400.0 : 0.0, .easing = Easing::InQuad};
        // The lock was taken once, by the turn that completed the board, so just one tile's slide
        // gives it back rather than every tile's.
        if (t.number == 5) slide.onComplete = [] { --busy; };
        // Rows 1 and 2 leave upwards and the others downwards, so the board parts in the middle.
        transitionTo(t.group, {.y = row <= 2 ? -130.0f : 740.0f}, slide);
    }
}

// Runs with both tiles face up and the lock from turnTile still held. Each outcome must release it
// exactly once: at once for a pair, after the turn back for a mismatch, and at the end of
// openBoard for the last pair.
void compareTiles(const BoardPtr& b) {
    GemTile &a = b->tile(b->first), &c = b->tile(b->second);
    if (gemsMatch(a.number, c.number)) {
        int found = 0;
        // The two tiles just turned already have covers at 0, so they are counted along with the
        // pairs found before.
        for (const GemTile& t : b->tiles) found += t.cover->alpha == 0 ? 1 : 0;
        if (found == kGemTiles) {
            markHintDone(117);
            playSFX("sfx_vl_match2_solved");
            // The last pair's covers are not written: with this slot set the panel is built
            // without tiles.
            setSlot(gemPairsSolved);
            openBoard(b);  // the lock stays until the board has opened
            return;
        }
        playSFX("sfx_vl_match2_correct");
        // A pair is saved as its covers' alpha, both in one write.
        gameData[size_t(gemTileCover1 + a.number - 1)] = Value(double(a.cover->alpha));
        // Both covers are at 0 here, so 0 is what marks a found tile. Tile 3, for example, goes
        // into gemTileCover1 + 2.
        gameData[size_t(gemTileCover1 + c.number - 1)] = Value(double(c.cover->alpha));
        saveGameData();
        b->first = b->second = 0;
        --busy;
        return;
    }
    playSFX("sfx_vl_match2_turn");
    // The two tiles turn at the same moment, so each needs its own edge picture. They take equally
    // long, so one callback on the second is enough to clear the pair and release the lock.
    flipTile(a, b->edge1, false, {});
    flipTile(c, b->edge2, false, [b] {
        b->first = b->second = 0;
        --busy;
    });
}

void turnTile(const BoardPtr& b, int n) {
    // Must be read before the number is stored, since storing it makes `first` non-zero. The
    // callback keeps this answer to know whether to unlock or to compare.
    bool isFirst = b->first == 0;
    (isFirst ? b->first : b->second) = n;
    ++busy;
    playSFX("sfx_vl_match2_turn");
    flipTile(b->tile(n), b->edge1, true, [b, isFirst] {
        if (isFirst)
            --busy;
        else
            compareTiles(b);
    });
}

ScenePtr vl_closeup_gems() {
    SceneBuilder panel;
    bool solved = slotSet(gemPairsSolved);
    auto board = std::make_shared<GemBoard>();
    board->scene = panel.scene;

    panel.background("images/vl_closeup_gems_bg.jpg");
    board->compass = panel.picture("images/vl_closeup_gems_compass.jpg", 516, 337, kBoardCompass.w, kBoardCompass.h,
                                   solved && !slotSet(compassTaken));
    if (!solved) {
        // Only matched pairs are saved, so a single tile left face up on an earlier visit comes
        // back covered.
        GemFound found = savedGemCovers();
        for (int n = 1; n <= kGemTiles; ++n) {
            GemTile t;
            t.number = n;
            t.group = panel.group();
            t.group->x = gemTileX(n);
            t.group->y = gemTileY(n);
            std::string tile = "images/vl_closeup_gems_t" + std::to_string(n);
            bool isFound = found[size_t(n - 1)];
            t.face = panel.picture(tile + "b.jpg", 0, 0, kGemTile.w, kGemTile.h, isFound, t.group.get());
            t.cover = panel.picture(tile + "a.jpg", 0, 0, kGemTile.w, kGemTile.h, !isFound, t.group.get());
            t.shadow = panel.picture("images/vl_closeup_gems_tileshadow.jpg", 0, 0, kGemTile.w, kGemTile.h, false, t.group.get());
            t.group->onTouch([board, n](const TouchEvent& e) {
                // The comparison with `first` keeps a tile from being paired with itself. A
                // refused touch still returns true and so goes no further.
                if (tapAccepted(e) && board->tile(n).covered() && board->first != n) turnTile(board, n);
                return true;
            });
            // Tiles go in by rising number, which is what makes number - 1 the right index.
            board->tiles.push_back(t);
        }
    }
    board->edge1 = panel.picture("images/vl_closeup_gems_tileedge.jpg", 0, 0, kTileEdge.w, kTileEdge.h, false);
    board->edge2 = panel.picture("images/vl_closeup_gems_tileedge.jpg", 0, 0, kTileEdge.w, kTileEdge.h, false);
    board->overlay = panel.picture("images/vl_closeup_gems_overlay.png", 480, 320, 1136, 726);

    // The handler belongs to the compass picture itself, so it holds that picture weakly rather
    // than keeping it alive. While the board is unsolved, or once the compass is taken, the touch
    // is swallowed without effect.
    board->compass->onTouch([compass = std::weak_ptr<Image>(board->compass)](const TouchEvent& e) {
        if (!tapAccepted(e) || !slotSet(gemPairsSolved) || slotSet(compassTaken)) return true;
        takeSteps({.item = itemDraftingCompass, .takenSlot = compassTaken, .hint = 118, .text = 146}, [compass] {
            if (auto c = compass.lock()) c->alpha = 0;
        });
        return true;
    });
    return panel.build();
}

// These constants register each builder under its scene name during start-up; closeUp above uses
// the same name for the panel.
const SceneRegistration terraceRegistration("vl_mountain3", vl_mountain3);
const SceneRegistration gemsRegistration("vl_closeup_gems", vl_closeup_gems);

}  // namespace
}  // namespace qv::scenes
