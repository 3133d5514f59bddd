// The library region's scenes where a flow cannot look closely enough: closing the game in the
// middle of a step, the order in which a step saves its files, the lock frame by frame, saved
// states a game may bring, and what stops when a scene is left.
#include <cmath>
#include <filesystem>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

class Library : public SceneFixture {
protected:
    // Enters the scene afresh in game mode, leaving it first when it is on show.
    void visit(const std::string& scene) {
        hud::changeHUDtoGame();
        if (stagehand::currentSceneName() == scene) enter(scene == "vl_crossroads" ? "vl_intro1" : "vl_crossroads");
        enter(scene);
    }
    // Carries the item and selects it.
    static void hold(int item) {
        if (!carries(item)) updateInventory(item);
        settle();
        hud::selectItem(itemName(item));
    }
    static void tapBack() {
        float x = 0, y = 0;
        ASSERT_TRUE(hud::controlCentre("back", x, y));
        tapDevice(x, y);
    }
    // A touch begun at the point: returns the time of the frame that took it, and lifts it.
    static double press(float x, float y) {
        Vec2 d = Engine::get().designToDevice(x, y);
        Engine::get().injectTouch(TouchEvent::Began, d.x, d.y);
        steps(1);
        double at = now();
        Engine::get().injectTouch(TouchEvent::Ended, d.x, d.y);
        return at;
    }
    // A first start: no save files.
    bool startAfresh() {
        for (const auto& file : std::filesystem::directory_iterator(saves)) std::filesystem::remove(file.path());
        return start();
    }
    static void set(int slot, Value v = Value(true)) {
        gameData[size_t(slot)] = v;
        saveGameData();
    }
};

// ---- the order of each step's saves ----------------------------------------------------------

// Every item used up here: the slot that records the use lands on disk before the satchel
// without it, so that a kill between the two never leaves the item gone and the step undone.
TEST_F(Library, AnItemUsedUpIsSavedGoneOnlyAfterItsUse) {
    struct Case {
        const char* scene;
        float x, y;
        int item, slot;
    } cases[] = {
        {"vl_crossroads", 480, 465, itemShovel, holeDug},
        {"vl_closeup_ivy", 480, 320, itemShears, ivyCut},
        {"vl_closeup_bookcase", 480, 320, itemGlowingStar3, bookcaseStarCount},
        {"vl_closeup_piano", 630, 200, itemPianoKey, pianoKeyPlaced},
        {"vl_closeup_desk", 480, 320, itemLitWhiteCandle, deskWaxDripped},
        {"vl_closeup_desk", 480, 320, itemWaxStamp, deskSealPressed},
    };
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        visit(c.scene);
        hold(c.item);
        order.saved();
        Value before = gameData[size_t(c.slot)];
        tap(c.x, c.y);
        EXPECT_FALSE(carries(c.item));
        EXPECT_FALSE(gameData[size_t(c.slot)] == before);
        EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));
        settle();
    }
}

TEST_F(Library, TheFirefliesTakeTheKitsPlaceInTheSatchelBeforeTheirSlotIsSaved) {
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    updateInventory(itemInsectCollectingKit);
    updateInventory(itemShovel);
    visit("vl_crossroads");
    hold(itemInsectCollectingKit);
    order.saved();
    tap(680, 360);
    ASSERT_TRUE(slotSet(firefliesCaught));
    EXPECT_EQ(inv, (std::vector<std::string>{itemName(itemBlankJournal), itemName(itemFireflies), itemName(itemShovel)}));
    EXPECT_TRUE(order.inOrder("inventory.txt", "gamedata.txt"));
}

// ---- closed in the middle of a step --------------------------------------------------------

TEST_F(Library, TheIvysPageIsFoundAtTheLibraryWhenTheGameClosedBeforeIt) {
    ASSERT_TRUE(start());
    set(ivyCut);
    ASSERT_TRUE(unlockedJournalPages.empty());
    visit("vl_outside_library");
    EXPECT_EQ(unlockedJournalPages, (std::vector<std::string>{"page8"}));
    settle();
    // Found once: later visits add nothing and play nothing.
    Engine::get().audio().clearLog();
    visit("vl_outside_library");
    EXPECT_EQ(unlockedJournalPages.size(), 1u);
    EXPECT_FALSE(played("sfx_journalentry"));
}

// The third tune: the level and its hint are saved at once and the lock stays up until the
// piano's front comes in, so neither a kill nor the back button leaves the doors shut.
TEST_F(Library, TheThirdTuneOpensThePianoEvenIfTheGameClosesOrTheBackButtonIsTouchedAtOnce) {
    for (bool closeTheGame : {true, false}) {
        SCOPED_TRACE(closeTheGame ? "closed" : "back button");
        ASSERT_TRUE(startAfresh());
        set(pianoKeyPlaced);
        set(pianoLevelsSolved, Value(2));
        visit("vl_library1");
        enter("vl_closeup_piano");
        const float keyX[] = {175, 330, 480, 630, 785};
        for (int key : {1, 4, 3, 5, 1, 2}) {
            tap(keyX[key - 1], 200);
            settle();
        }
        tap(keyX[0], 200);
        for (int i = 0; i < 60 && slotNumber(pianoLevelsSolved) < 3; ++i) steps(1);
        ASSERT_EQ(slotNumber(pianoLevelsSolved), 3);
        EXPECT_EQ(removedHints[62], 0);
        EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_piano");
        EXPECT_GT(busy, 0);
        if (closeTheGame) {
            ASSERT_TRUE(start());
            visit("vl_library1");
            tap(562, 420);
        } else {
            tapBack();
        }
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_piano2");
        EXPECT_TRUE(slotSet(pianoDoorsOpened));
        tap(480, 320);
        EXPECT_TRUE(carries(itemMysticalOrb2));
    }
}

TEST_F(Library, APianoWithEveryLevelSolvedPlaysNoFourthTune) {
    ASSERT_TRUE(start());
    set(pianoKeyPlaced);
    set(pianoLevelsSolved, Value(3));
    visit("vl_closeup_piano");
    Engine::get().audio().clearLog();
    tap(480, 485);
    EXPECT_EQ(busy, 0);
    run(4000);
    for (int key = 1; key <= 5; ++key) EXPECT_FALSE(played("sfx_vl_piano_note_" + std::to_string(key)));
    EXPECT_FALSE(played("sfx_vl_piano_winder"));
    // A key still sounds and comes back; nothing is solved by it.
    tap(175, 200);
    settle();
    EXPECT_TRUE(played("sfx_vl_piano_note_1"));
    EXPECT_EQ(slotNumber(pianoLevelsSolved), 3);
}

// A one-shot arrival closed halfway: the next build shows its end at once, with no sound and
// no lock.
TEST_F(Library, ArrivalsClosedHalfwayShowTheirEndOnTheNextVisit) {
    struct Case {
        const char* scene;
        int condition;
        Value conditionValue;
        int shown;
        double into;  // ms after the build
        const char* sound;
        const char* picture;  // the moving part, and where it ends
        float x, alpha;
    } cases[] = {
        {"vl_library1", bookcaseStarCount, Value(3), bookcaseMoved, 1500, "sfx_vl_bookshelf_move",
         "images/vl_library1_bookcase.png", -270, 1},
        {"vl_library2", deskSealPressed, Value(true), deskCompartmentOpened, 1400, nullptr, "images/vl_library2_panel.png",
         376, 0},
        {"vl_closeup_piano2", pianoLevelsSolved, Value(3), pianoDoorsOpened, 2000, nullptr,
         "images/vl_closeup_piano2_leftdoor.jpg", 260, 0},
        {"vl_closeup_pegpuzzle4", pegMaze3Solved, Value(true), pegRewardOpened, 800, "sfx_vl_peg_puzzle_open",
         "images/vl_closeup_pegpuzzle4_panel.png", 810, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(startAfresh());
        set(c.condition, c.conditionValue);
        hud::changeHUDtoGame();
        enterNow(c.scene);
        run(c.into);
        EXPECT_TRUE(slotSet(c.shown));
        EXPECT_GT(busy, 0);

        ASSERT_TRUE(start());
        Engine::get().audio().clearLog();
        visit(c.scene);
        EXPECT_EQ(busy, 0);
        if (c.sound) {
            EXPECT_FALSE(played(c.sound));
        }
        // The bookcase stands aside (its group moved), the cover and the doors are gone, the
        // panel stands open.
        DisplayObject* part = image(c.picture);
        ASSERT_NE(part, nullptr);
        float x = part->parent() && part->parent()->x != 0 ? part->parent()->x : part->x;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(part->alpha, c.alpha);
    }
}

TEST_F(Library, APortalOpenedJustBeforeTheGameClosedStandsOpenAndSpins) {
    ASSERT_TRUE(start());
    updateInventory(itemMagicRing);
    visit("vl_crossroads");
    hold(itemMagicRing);
    tap(480, 190);
    run(1000);
    ASSERT_TRUE(slotSet(ringPortalOpen));
    EXPECT_TRUE(carries(itemMagicRing));

    ASSERT_TRUE(start());
    Engine::get().audio().clearLog();
    visit("vl_crossroads");
    EXPECT_EQ(busy, 0);
    EXPECT_FALSE(played("sfx_vl_portal"));
    auto* portal = image("images/vl_crossroads_vortex5.png");
    auto* swirl = image("images/vl_crossroads_vortex6.png");
    ASSERT_TRUE(portal && swirl);
    EXPECT_EQ(portal->alpha, 1);
    EXPECT_FLOAT_EQ(swirl->alpha, 0.2f);
    float turned = swirl->rotation;
    run(1000);
    EXPECT_NEAR(swirl->rotation - turned, 30, 0.6);

    // Left, it stops turning.
    stagehand::currentScene()->cleanUp();
    turned = swirl->rotation;
    run(500);
    EXPECT_EQ(swirl->rotation, turned);
}

// The crossroads built from its slots: the hole, the swarm, the portal and the rainbow, and
// where a touch on the rainbow's place goes.
TEST_F(Library, TheCrossroadsShowsWhatItsSlotsSay) {
    struct Case {
        const char* what;
        std::vector<int> set;
        float hole, portal, rainbow;  // alpha of each
        bool swarm;
        const char* rainbowTouch;  // the scene a touch on the rainbow leads to
    } cases[] = {
        {"at first", {}, 0, 0, 0, true, "vl_outside_library"},
        {"the rainbow up", {rainbowActivated}, 0, 0, 1, true, "vl_crossroads"},
        {"the rainbow down again", {rainbowActivated, lakeStarTaken}, 0, 0, 0, true, "vl_outside_library"},
        {"dug and caught", {holeDug, firefliesCaught}, 1, 0, 0, false, "vl_outside_library"},
        {"the portal open", {ringPortalOpen}, 0, 1, 0, true, "vl_outside_library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startAfresh());
        for (int slot : c.set) set(slot);
        visit("vl_crossroads");
        EXPECT_EQ(image("images/vl_crossroads_hole.png")->alpha, c.hole);
        EXPECT_EQ(image("images/vl_crossroads_vortex5.png")->alpha, c.portal);
        EXPECT_EQ(image("images/vl_crossroads_rainbow.jpg")->alpha, c.rainbow);
        Sprite* swarm = nullptr;
        forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
            if (o.kind == DisplayObject::Kind::Sprite) swarm = static_cast<Sprite*>(&o);
        });
        ASSERT_NE(swarm, nullptr);
        EXPECT_EQ(swarm->alpha > 0 && swarm->isPlaying(), c.swarm);
        tap(880, 100);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.rainbowTouch);
    }
}

// ---- the lock frame by frame -----------------------------------------------------------------

// Continue turns one caption a press: from each accepted press until the button is fully back
// nothing answers, and then it answers again.
TEST_F(Library, EachPressOfTheMirrorsContinueTurnsOneCaption) {
    ASSERT_TRUE(start());
    visit("vl_library2");
    tap(810, 220);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_mirror");
    auto* button = image("images/continue_btn.png");
    ASSERT_NE(button, nullptr);
    runUntil("the Continue button to show", 5000, [&] { return button->alpha >= 1; });
    for (int caption : {164, 165}) {
        SCOPED_TRACE(caption);
        tap(480, 580);
        EXPECT_GT(busy, 0);
        int frames = 0;
        while (button->alpha < 1 && frames < 200) {
            EXPECT_GT(busy, 0) << "frame " << frames;
            tap(480, 580);  // every other frame a touch, none of which counts
            frames += 2;
        }
        EXPECT_EQ(busy, 0);
        EXPECT_NE(textShowing(gametext[size_t(caption)].text), nullptr);
    }
    EXPECT_FALSE(slotSet(mirrorShattered));
    tap(480, 580);
    settle();
    EXPECT_TRUE(slotSet(mirrorShattered));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_library2");
}

TEST_F(Library, AMirrorSceneClosedBeforeItsEndLeavesTheMirrorWhole) {
    ASSERT_TRUE(start());
    visit("vl_library2");
    tap(810, 220);
    settle();
    run(1500);
    tap(480, 580);
    settle();
    ASSERT_TRUE(start());
    EXPECT_FALSE(slotSet(mirrorShattered));
    EXPECT_EQ(removedHints[79], 1);
    visit("vl_library2");
    tap(810, 220);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_mirror");
}

// ---- saved states --------------------------------------------------------------------------

TEST_F(Library, BooksStandWhereTheirSlotsSay) {
    struct Case {
        const char* what;
        std::array<Value, 7> saved;
        std::array<int, 7> slots;
    } cases[] = {
        {"the start", {3, 5, 6, 7, 1, 2, 4}, {3, 5, 6, 7, 1, 2, 4}},
        {"one in order", {2, 3, 4, 6, 5, 7, 1}, {2, 3, 4, 6, 5, 7, 1}},
        {"a damaged shelf", {1, 1, 1, 1, 1, 1, 1}, {3, 5, 6, 7, 1, 2, 4}},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= 7; ++k) set(bookSlots + k, c.saved[size_t(k - 1)]);
        visit("vl_closeup_books");
        for (int k = 1; k <= 7; ++k) {
            auto* book = image("images/vl_closeup_books_book" + std::to_string(k) + ".png");
            ASSERT_NE(book, nullptr);
            EXPECT_EQ(book->x, 37 + 100 * c.slots[size_t(k - 1)]) << "book " << k;
        }
    }
}

// Books put right before the ivy is cut open nothing; once it is, the shelf opens the cabinet
// by itself 1000 ms after it is built.
TEST_F(Library, BooksInOrderCountOnceTheIvyIsCut) {
    ASSERT_TRUE(start());
    const int inOrder[] = {2, 3, 4, 5, 6, 7, 1};
    for (int k = 1; k <= 7; ++k) set(bookSlots + k, Value(inOrder[k - 1]));
    visit("vl_library1");
    enter("vl_closeup_books");
    run(2000);
    EXPECT_FALSE(slotSet(bookCabinetOpen));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_books");

    set(ivyCut);
    visit("vl_library1");
    hud::changeHUDtoGame();
    enterNow("vl_closeup_books");
    run(950);
    EXPECT_FALSE(slotSet(bookCabinetOpen));
    run(100);
    EXPECT_TRUE(slotSet(bookCabinetOpen));
    EXPECT_EQ(removedHints[113], 0);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_library1");
    EXPECT_EQ(image("images/vl_library1_flamegem.jpg")->alpha, 1);
}

TEST_F(Library, ABallSavedOffTheBoardStartsFromItsStartCell) {
    ASSERT_TRUE(start());
    set(pegBallCol2, Value(14));
    set(pegBallRow2, Value(6));
    visit("vl_closeup_pegpuzzle2");
    auto* ball = image("images/vl_closeup_pegpuzzle_ball.png");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->x, 205 + 40 * 4);
    EXPECT_EQ(ball->y, 60 + 40 * 6);
    // Up from (4, 6): three cells to the peg at (4, 2), saved as the ball sets off.
    tap(875, 125);
    EXPECT_EQ(slotNumber(pegBallCol2), 4);
    EXPECT_EQ(slotNumber(pegBallRow2), 3);
    settle();
    EXPECT_EQ(ball->y, 60 + 40 * 3);
}

// The ball's roll for each button from a few cells of maze 1: where it ends, what is saved and
// how long the lock is held.
TEST_F(Library, APressRollsTheBallAndHoldsTheLockUntilItHasSettled) {
    struct Case {
        int col, row;
        float bx, by;  // the button's hotspot
        int savedCol, savedRow;
        double lockMs;  // from the press
        const char* sound;
    } cases[] = {
        // Left to the peg at (6, 7): 200 ms of rolling, then the knock's 200 ms.
        {9, 7, 80, 278, 7, 7, 400, "sfx_vl_peg_ball_knock"},
        // Right off the board: 400 ms, the shrink's 200 and the drop's 800; back at the start.
        {9, 7, 80, 125, 9, 7, 1400, "sfx_vl_peg_puzzle_trap"},
        // Down from (7, 5): seven free cells to the edge, and off.
        {7, 5, 875, 278, 9, 7, 1700, "sfx_vl_peg_puzzle_trap"},
        // Up from (7, 5): the peg at (7, 4) is next to the ball; the press only clicks.
        {7, 5, 875, 125, 7, 5, 0, "sfx_vl_peg_puzzle_buttons"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.col << ", " << c.row << ") button at " << c.bx << ", " << c.by);
        set(pegBallCol1, Value(c.col));
        set(pegBallRow1, Value(c.row));
        visit("vl_closeup_pegpuzzle1");
        Engine::get().audio().clearLog();
        double pressed = press(c.bx, c.by);
        runUntil("the lock to fall", 5000, [] { return busy == 0; });
        EXPECT_NEAR(now() - pressed, c.lockMs, 17);
        EXPECT_EQ(slotNumber(pegBallCol1), c.savedCol);
        EXPECT_EQ(slotNumber(pegBallRow1), c.savedRow);
        EXPECT_TRUE(played(c.sound));
        auto* ball = image("images/vl_closeup_pegpuzzle_ball.png");
        EXPECT_EQ(ball->x, 205 + 40 * c.savedCol);
        EXPECT_EQ(ball->y, 60 + 40 * c.savedRow);
        EXPECT_EQ(ball->alpha, 1);
    }
}

TEST_F(Library, TheHallOpensThePianoByItsSlots) {
    struct Case {
        Value levels;
        bool doors, orb;
        const char* opens;
    } cases[] = {
        {Value(0), false, false, "vl_closeup_piano"},
        {Value(2), false, false, "vl_closeup_piano"},
        {Value(3), false, false, "vl_closeup_piano2"},
        {Value(3), true, false, "vl_closeup_piano2"},
        {Value(3), true, true, "vl_library1"},
        {Value(7), false, false, "vl_closeup_piano"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        set(pianoLevelsSolved, c.levels);
        set(pianoDoorsOpened, Value(c.doors));
        set(pianoOrbTaken, Value(c.orb));
        visit("vl_library1");
        tap(562, 420);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.opens);
    }
}

}  // namespace
}  // namespace qv::test
