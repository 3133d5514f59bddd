// The intro house: the mantel's timing and saved tiles, the bedroom's music, the chest's junk
// and key, the painting, and the painting lift across a restart.
#include <cmath>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// Tile k is compared with entry k - 1. The last entry is 1, which matters to the tests: with tile
// 12 still dark the board is one touch short of solved.
constexpr int kSolution[12] = {0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};

void setTiles(int lastTile) {
    // Tiles after lastTile are set dark. setTiles(11) therefore leaves just tile 12 wrong, and
    // setTiles(12) gives the full solution.
    for (int k = 1; k <= 12; ++k) gameData[size_t(mantelTiles + k)] = Value(k <= lastTile ? kSolution[k - 1] : 0);
}

class Opening : public SceneFixture {};

TEST_F(Opening, MantelWinsOnTheFrameAfterTheWinningTouch) {
    ASSERT_TRUE(start());
    gameData[symbolCodeRead] = Value(true);
    setTiles(11);
    enter("vl_closeup_mantel");
    run(1100);  // the check at build found no solution
    EXPECT_FALSE(slotSet(mantelSolved));
    Vec2 p = Engine::get().designToDevice(840, 380);
    // The touch is injected by hand so that the test can stop after each single frame: the first
    // one saves the tile, the second one sets mantelSolved.
    Engine::get().injectTouch(TouchEvent::Began, p.x, p.y);
    steps(1);
    EXPECT_EQ(gameData[mantelTiles + 12], Value(1));
    EXPECT_FALSE(slotSet(mantelSolved));  // 10 ms later, on the next frame
    steps(1);
    EXPECT_TRUE(slotSet(mantelSolved));
    EXPECT_EQ(removedHints[2], 0);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_intro1");
}

TEST_F(Opening, MantelSolvedBeforeThePaperWaitsForIt) {
    ASSERT_TRUE(start());
    setTiles(12);
    enter("vl_closeup_mantel");
    // This runs well past the check, which finds the right tiles but must not act on them while
    // symbolCodeRead is unset.
    run(1500);
    EXPECT_FALSE(slotSet(mantelSolved));
    gameData[symbolCodeRead] = Value(true);
    enter("vl_intro2");
    // The check is timed from the scene's build, so the scene has to be entered again after the
    // flag is set. The two runs then straddle its 1000 ms mark: 970 ms ends before it and 40 more
    // pass it.
    enterNow("vl_closeup_mantel");
    run(970);
    EXPECT_FALSE(slotSet(mantelSolved));
    run(40);
    EXPECT_TRUE(slotSet(mantelSolved));
}

TEST_F(Opening, MantelCheckDiesWithItsScene) {
    ASSERT_TRUE(start());
    gameData[symbolCodeRead] = Value(true);
    setTiles(12);
    enter("vl_closeup_mantel");
    run(500);
    // Left as the back button leaves it: the old scene lives on through the fade, past 1000 ms.
    stagehand::currentScene()->cleanUp();
    stagehand::changeScene("vl_intro2", "fade");
    // Half the wait was over when the scene was left, so this run goes far beyond the moment of
    // the check. If cleanUp() left the timer alive, the solved flag would be set here and the
    // player could be pulled from the room just entered.
    run(1500);
    EXPECT_FALSE(slotSet(mantelSolved));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_intro2");
}

TEST_F(Opening, MantelTilesAreReadIntoTheirRange) {
    ASSERT_TRUE(start());
    // Numbers are brought into 0 to 1, so 7 shows as lit and -2 as dark, while 0.4 ends at 0.
    // Booleans count here as 1 and 0, unlike in the gem board's cover slots.
    Value saved[] = {Value(7), Value(-2), Value(true), Value(0.4), Value(1), Value(false)};
    float shown[] = {1, 0, 1, 0, 1, 0};
    for (int k = 1; k <= 6; ++k) gameData[size_t(mantelTiles + k)] = saved[k - 1];
    enter("vl_closeup_mantel");
    for (int k = 1; k <= 6; ++k) {
        auto* tile = image("images/vl_closeup_mantel_p" + std::to_string(k) + ".jpg");
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->alpha, shown[k - 1]) << "tile " << k;
    }
    tap(120, 244);  // tile 1, saved as 7: lit, so the touch darkens it
    // The touch flips the state that is shown, not the raw saved number, so the slot leaves with a
    // plain 0 instead of something derived from 7.
    EXPECT_EQ(gameData[mantelTiles + 1], Value(0));
    tap(257, 244);  // tile 2, saved as -2: dark
    EXPECT_EQ(gameData[mantelTiles + 2], Value(1));
}

TEST_F(Opening, BedroomMusicByChapterAndThePortalsRule) {
    ASSERT_TRUE(start());
    struct Case {
        // Only chapter 1 changes its music at the portal, from track 1 to track 2. The other
        // chapters keep the track they had in the room, and the portal must not alter the chapter
        // itself.
        int chapter, track, afterPortal;
    } cases[] = {{1, 1, 2}, {2, 1, 1}, {3, 4, 4}, {4, 5, 5}};
    gameData[fireplacePortalOpened] = Value(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        // Going through another room first makes vl_intro1 get built anew, with the chapter set in
        // between.
        enter("vl_intro2");
        userSettings[7] = Value(c.chapter);
        enter("vl_intro1");
        run(1100);
        EXPECT_EQ(currentTrack(), c.track);
        tap(800, 400);  // the portal
        run(1100);
        EXPECT_TRUE(played("sfx_vl_travel_portal"));
        EXPECT_EQ(currentTrack(), c.afterPortal);
        EXPECT_EQ(userSettings[7], Value(c.chapter));
    }
}

TEST_F(Opening, FireplaceOpeningEndsAtRestWithTheMaskPastItsMark) {
    ASSERT_TRUE(start());
    // A solved mantel with the portal not yet marked open is what starts the opening on entry.
    gameData[mantelSolved] = Value(true);
    enterNow("vl_intro1");
    EXPECT_TRUE(slotSet(fireplacePortalOpened));  // saved before anything moves
    EXPECT_EQ(busy, 1);
    Scene* room = stagehand::currentScene();
    auto* portal = image("images/vl_intro1_portal1.png");
    ASSERT_NE(portal, nullptr);
    run(1000);
    bool shook = false;
    int frames = 0;
    // The cap of 400 frames ends the loop if busy is never released, and the frame count below
    // then fails instead of the test hanging.
    while (busy > 0 && frames < 400) {
        steps(1);
        ++frames;
        shook = shook || room->x != 0 || room->y != 0;
    }
    EXPECT_TRUE(shook);
    EXPECT_NEAR(frames, 136, 2);
    EXPECT_EQ(room->x, 0);
    EXPECT_EQ(room->y, 0);
    EXPECT_GT(portal->mask()->y, 100);
    // The mask moves 1.85 a frame and stops after passing 100, so it rests up to one step beyond
    // the mark. The 0.01 allows for float rounding.
    EXPECT_LT(portal->mask()->y, 100 + 1.85f + 0.01f);
    EXPECT_EQ(image("images/vl_intro1_wall.png")->y, 600);
    EXPECT_EQ(image("images/vl_intro1_portal1.png", 2)->alpha, 1);
    // Built again: open at once, the wall gone and the copy hidden.
    enter("vl_intro2");
    enter("vl_intro1");
    EXPECT_EQ(busy, 0);
    // A rebuilt room is not a copy of the animation's last frame. The mask sits at 400 instead of
    // just past 100, the wall is transparent instead of moved to 600, and the copy has alpha 0
    // instead of 1.
    EXPECT_EQ(image("images/vl_intro1_portal1.png")->mask()->y, 400);
    EXPECT_EQ(image("images/vl_intro1_wall.png")->alpha, 0);
    EXPECT_EQ(image("images/vl_intro1_portal1.png", 2)->alpha, 0);
}

TEST_F(Opening, JunkStaysWithinItsLimitsAndStartsFromItsTableEveryVisit) {
    ASSERT_TRUE(start());
    enter("vl_closeup_crate");
    auto* piece = image("images/vl_closeup_crate_item35.png");  // topmost
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->x, 128);
    Vec2 a = Engine::get().designToDevice(128, 481), b = Engine::get().designToDevice(-300, 900);
    Engine::get().injectTouch(TouchEvent::Began, a.x, a.y);
    steps(1);
    Engine::get().injectTouch(TouchEvent::Moved, b.x, b.y);
    steps(1);
    // The drag aims far outside both limits. The piece's position is its centre, so its left edge
    // stops at 30 and its bottom edge at 630, whatever its size.
    EXPECT_FLOAT_EQ(piece->x, 30 + piece->width / 2);
    EXPECT_FLOAT_EQ(piece->y, 630 - piece->height / 2);
    Engine::get().injectTouch(TouchEvent::Ended, b.x, b.y);
    steps(10);
    EXPECT_TRUE(played("sfx_click"));
    EXPECT_EQ(piece->xScale, 1);
    enter("vl_intro2");
    enter("vl_closeup_crate");
    // Moved positions are not kept between visits. The image is looked up again because the
    // earlier pointer belongs to the scene that was left.
    EXPECT_EQ(image("images/vl_closeup_crate_item35.png")->x, 128);
}

TEST_F(Opening, KeyholePushesTheJunkAsideAndUnlocksTheChest) {
    ASSERT_TRUE(start());
    hud::changeHUDtoGame();
    enter("vl_closeup_crate");
    // Clear the keyhole and place pieces on the push's edges.
    const float placed[][2] = {{5, 480}, {25, 200}, {4, 800}, {13, 300}, {22, 700}};
    for (auto& pl : placed) image("images/vl_closeup_crate_item" + std::to_string(int(pl[0])) + ".png")->x = pl[1];
    // Junk within 150 by 130 of the keyhole would catch the tap, so it is moved down to 600. Piece
    // 5 must keep x = 480 for the push, so it is moved up to 100 instead.
    for (int k = 1; k <= 35; ++k) {
        auto* p = image("images/vl_closeup_crate_item" + std::to_string(k) + ".png");
        if (std::fabs(p->x - 480) < 150 && std::fabs(p->y - 320) < 130 && k != 5) p->y = 600;
    }
    image("images/vl_closeup_crate_item5.png")->y = 100;
    tap(480, 320);
    EXPECT_EQ(hud::bannerText(), 145);

    updateInventory(itemStrangeKey);
    settle();
    hud::selectItem(itemName(itemStrangeKey));
    // The watch starts after the key was added and selected, so that the saves it sees come from
    // the unlocking. If the game stopped between the two files, the player would have an open
    // chest and a spare key, not a locked chest and no key.
    SaveOrder order(saves);
    tap(480, 320);
    EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));  // unlocked before the key leaves
    EXPECT_TRUE(slotSet(chestUnlocked));
    EXPECT_FALSE(carries(itemStrangeKey));
    EXPECT_EQ(removedHints[123], 0);
    EXPECT_EQ(removedHints[124], 0);
    EXPECT_EQ(busy, 1);
    run(1050);
    // Pieces between 200 and 800 go to the nearer side: 300 ends at 200 and 700 at 800. The
    // middle, 480, goes right, and pieces already on 200 or 800 stay.
    const float pushed[][2] = {{5, 800}, {25, 200}, {4, 800}, {13, 200}, {22, 800}};
    for (auto& pl : pushed)
        EXPECT_EQ(image("images/vl_closeup_crate_item" + std::to_string(int(pl[0])) + ".png")->x, pl[1]) << pl[0];
    run(2400);
    EXPECT_TRUE(played("sfx_vl_unlock_uncles_chest"));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_intro2");
}

TEST_F(Opening, MagicBoxSavesItsPageBeforeItShutsForGood) {
    ASSERT_TRUE(start());
    hud::changeHUDtoGame();
    enter("vl_closeup_magicbox");
    SaveOrder order(saves);
    tap(480, 320);
    // symbolCodeRead is what shuts the box. Were it saved first and the game stopped there, the
    // box would stay shut with the page lost; in this order the page is already on disk.
    EXPECT_TRUE(order.inOrder("journalpages.txt", "gamedata.txt"));
    EXPECT_TRUE(slotSet(symbolCodeRead));
    EXPECT_EQ(removedHints[1], 0);
}

TEST_F(Opening, PaintingLiftSurvivesARestartAndTheOverlayTakesTwoTouches) {
    ASSERT_TRUE(start());
    enter("vl_closeup_intro2painting");
    tap(480, 320);
    EXPECT_EQ(hud::bannerText(), 150);

    gameData[chestUnlocked] = Value(true);
    // The restart below reads the saved file, so the unlocked chest must be written out before the
    // lift begins.
    saveGameData();
    enterNow("vl_intro2");
    EXPECT_TRUE(slotSet(nookRevealed));
    EXPECT_EQ(busy, 1);
    run(1200);
    ASSERT_TRUE(start());  // closed in the middle of the lift
    enter("vl_intro2");
    EXPECT_TRUE(slotSet(nookRevealed));
    // nookRevealed was saved as the lift began, so the restarted room shows the finished state at
    // once and does not play the lift again.
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_intro2_nook.jpg")->alpha, 1);
    EXPECT_EQ(image("images/vl_intro2_overlay.jpg")->alpha, 1);

    enter("vl_closeup_intro2painting");
    auto* full = image("images/vl_closeup_intro2painting_overlay2.jpg");
    // The first touch only brings up the large overlay, at full alpha within 450 ms, and gives no
    // item. The second one takes it and hides the picture at once.
    tap(480, 320);
    EXPECT_TRUE(played("sfx_vl_overlay"));
    EXPECT_FALSE(carries(itemTransparentOverlay));
    run(450);
    EXPECT_EQ(full->alpha, 1);
    tap(480, 320);
    EXPECT_TRUE(carries(itemTransparentOverlay));
    EXPECT_TRUE(slotSet(overlayTaken));
    EXPECT_EQ(removedHints[125], 0);
    EXPECT_EQ(hud::bannerText(), 149);
    EXPECT_EQ(full->alpha, 0);
}

}  // namespace
}  // namespace qv::test
