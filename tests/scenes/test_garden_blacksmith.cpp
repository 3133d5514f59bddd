// The blacksmith's yard and workshop: the door tiles over a table of moves and of damaged saves,
// the hatchet's two uses, the furnace sequence closed at any moment, the kiln and its door, the
// furnace loop, and the abacus's runs of beads against the bird code.
#include <vector>

#include "core/NewGame.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/garden/Abacus.hpp"
#include "scenes/garden/DoorTiles.hpp"
#include "tests/scenes/GardenFixture.hpp"
#include "tests/scenes/SaveOrder.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// Checks the rules of the door tiles and of the abacus twice over: as plain functions on small
// arrays, and through the running game by touches at screen positions. The tests on the fixture
// start the game, set the slots that stand for earlier progress, enter a scene and tap. They then
// read the result from the slots, the saved files, the pictures, the banner number or the scene's
// name. The saved tables are seeded before the close-up is entered, since the board is built from
// them. Several tests close the game midway and start it again, to see what had already reached
// the disk.
class Blacksmith : public GardenFixture {
protected:
    static void saveDoorCells(const std::vector<Value>& values) {
        // Tile k lives at doorTiles + k with k counted from 1, so values[0] goes to doorTiles + 1
        // and the slot doorTiles itself is left alone. The value is the cell the tile stands in,
        // not the tile that stands in a cell.
        for (size_t k = 0; k < values.size(); ++k) gameData[size_t(doorTiles) + k + 1] = values[k];
        saveGameData();
    }
    static void saveBeads(const std::vector<Value>& values) {
        // Same layout as the door: bead n, counted from 1, is saved at abacusBeads + n.
        for (size_t k = 0; k < values.size(); ++k) gameData[size_t(abacusBeads) + k + 1] = values[k];
        saveGameData();
    }
    // The picture's parent is the object that stands at the cell, so positions are read and
    // changed there and not on the image.
    static DisplayObject* tile(int k) { return image("images/vl_bs_door" + std::to_string(k) + ".jpg")->parent(); }
};

// ---- the door tiles ------------------------------------------------------------------------

TEST(DoorTiles, TouchesSelectDeselectAndSwapOverATableOfMoves) {
    // Zero in selectedAfter means that no tile is held. Tile 13 starts in cell 1 and tile 1 in
    // cell 4, so touching 13 and then 1 exchanges those cells and drops the selection. In 13, 2, 2
    // the second touch swaps, which makes the third a fresh selection of tile 2 and not a
    // deselection.
    struct Case {
        std::vector<int> touches;
        int selectedAfter;
        std::vector<std::pair<int, int>> cellsAfter;  // tile, cell
    } cases[] = {
        {{13}, 13, {{13, 1}}},
        {{13, 13}, 0, {{13, 1}}},
        {{13, 1}, 0, {{13, 4}, {1, 1}}},
        {{13, 1, 13, 1}, 0, {{13, 1}, {1, 4}}},
        {{13, 2, 2}, 2, {{13, 2}, {2, 1}}},
        {{5, 5, 6}, 6, {{5, 11}, {6, 13}}},
    };
    for (const Case& c : cases) {
        DoorCells cells = kStartDoorCells;
        int selected = 0;
        // The cells and the selection carry over from touch to touch, so the order within a case
        // matters.
        for (int t : c.touches) touchTile(cells, selected, t);
        EXPECT_EQ(selected, c.selectedAfter);
        for (auto [t, cell] : c.cellsAfter) EXPECT_EQ(cells[size_t(t - 1)], cell) << "tile " << t;
    }
}

TEST(DoorTiles, TheStartNeedsTwelveSwapsAndOnlyEveryTileAtHomeIsSolved) {
    // Fewest swaps: the tiles less the cycles of the arrangement (5, 7 and 3 tiles, and tile 2).
    std::array<bool, 16> seen{};
    int cycles = 0;
    for (int k = 1; k <= 16; ++k) {
        if (seen[size_t(k - 1)]) continue;
        ++cycles;
        // Follows one cycle by going from a tile to the tile whose home it occupies: tile 1 stands
        // in cell 4, tile 4 in cell 14, and so on until a tile already seen comes up.
        for (int t = k; !seen[size_t(t - 1)]; t = kStartDoorCells[size_t(t - 1)]) seen[size_t(t - 1)] = true;
    }
    // A swap can split off at most one more cycle, and the solved board has sixteen of them. With
    // four cycles at the start, 16 - 4 = 12 swaps are needed.
    EXPECT_EQ(16 - cycles, 12);
    EXPECT_FALSE(doorSolved(kStartDoorCells));
    DoorCells home{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(doorSolved(home));
    // Indexes 14 and 15 are tiles 15 and 16; a single exchanged pair is enough to leave the door
    // unsolved.
    std::swap(home[14], home[15]);
    EXPECT_FALSE(doorSolved(home));
}

TEST_F(Blacksmith, SavedDoorTilesMustBeTheSixteenCellsOnceEach) {
    ASSERT_TRUE(start());
    std::vector<Value> home;
    for (int k = 1; k <= 16; ++k) home.push_back(Value(k));
    // The index counts from 0, so with(3, v) changes tile 4. That is why 4.0000001 is a telling
    // value: rounded, it would be tile 4's home and pass, yet it must be refused.
    auto with = [&](size_t k, Value v) {
        auto values = home;
        values[k] = v;
        return values;
    };
    struct Case {
        const char* what;
        std::vector<Value> saved;
        bool kept;
    } cases[] = {
        {"every tile at home", home, true},
        {"two tiles in cell 5", with(0, Value(5)), false},
        {"a cell 0", with(3, Value(0)), false},
        {"a cell 17", with(3, Value(17)), false},
        {"a place off by a fraction", with(3, Value(4.0000001)), false},
        {"a boolean", with(7, Value(true)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveDoorCells(c.saved);
        // One bad value discards the whole table. Keeping the other fifteen could leave two tiles
        // in one cell or a cell empty.
        DoorCells cells = savedDoorCells();
        if (c.kept)
            for (int k = 1; k <= 16; ++k) EXPECT_EQ(cells[size_t(k - 1)], k);
        else
            EXPECT_EQ(cells, kStartDoorCells);
    }

    // Built from a damaged table, the board shows the start; the first swap writes all sixteen.
    saveDoorCells(with(3, Value(2.5)));
    enterInGame("vl_closeup_blacksmithdoorpuzzle");
    EXPECT_EQ(tile(13)->x, 272);
    EXPECT_EQ(tile(13)->y, 109);
    tap(272, 109);  // tile 13
    tap(692, 109);  // tile 1
    // Tiles 13 and 1 have traded cells 1 and 4. Tiles 4 and 16 were not touched, but their slots
    // must hold the start's cells 14 and 10, or the damaged 2.5 would remain and spoil the table
    // at the next reading.
    EXPECT_EQ(savedSlot(doorTiles + 13), "4");
    EXPECT_EQ(savedSlot(doorTiles + 1), "1");
    EXPECT_EQ(savedSlot(doorTiles + 4), "14");
    EXPECT_EQ(savedSlot(doorTiles + 16), "10");
}

TEST_F(Blacksmith, ASwapFromATileDrawnOffByAFractionStillSavesWholeCells) {
    ASSERT_TRUE(start());
    enterInGame("vl_closeup_blacksmithdoorpuzzle");
    // The cell comes from the saved table, never from where the picture happens to stand.
    tile(13)->x -= 0.4f;
    tile(13)->y += 0.3f;
    tap(272, 109);
    tap(692, 109);
    EXPECT_EQ(savedSlot(doorTiles + 13), "4");
    EXPECT_EQ(savedSlot(doorTiles + 1), "1");
    // The tile lands on the exact centre of cell 4, not at 691.6, so the shift does not travel
    // with it.
    EXPECT_EQ(tile(13)->x, 692);
    EXPECT_EQ(tile(13)->y, 109);
    EXPECT_EQ(tile(1)->x, 272);
}

TEST_F(Blacksmith, TheSwapThatMakesThePictureWholeSavesTheDoorOpen) {
    ASSERT_TRUE(start());
    // Tile 15 stands in cell 16 and tile 16 in cell 15. Cells are 140 apart, which puts cell 15 at
    // 552, 529 and cell 16 at 692, 529, the two places touched below.
    DoorCells oneSwapLeft{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};
    saveDoorCells(std::vector<Value>(oneSwapLeft.begin(), oneSwapLeft.end()));
    notePromises();
    enterInGame("vl_closeup_blacksmithdoorpuzzle");
    tap(552, 529);
    // Closed on the frame of the swap, before the door has begun to open.
    Vec2 p = Engine::get().designToDevice(692, 529);
    Engine::get().injectTouch(TouchEvent::Began, p.x, p.y);
    steps(1);
    // No change of scene has begun yet, so the open door found after the restart cannot depend on
    // the scene being left.
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_blacksmithdoorpuzzle");
    EXPECT_FALSE(stagehand::changing());
    closeAndStartAgain();
    EXPECT_TRUE(slotSet(blacksmithDoorOpen));
    EXPECT_TRUE(scenes::hintDone(4));
    enterInGame("vl_outside_blacksmith");
    tap(620, 350);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_blacksmith");
}

// ---- the yard ------------------------------------------------------------------------------

TEST_F(Blacksmith, TheHatchetLeavesAtItsSecondUseWhicheverComesLast) {
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    for (bool wallDropped : {false, true}) {
        SCOPED_TRACE(wallDropped ? "the wall dropped first" : "the log first");
        // Both passes share one game, so the log chopped in the first must be made whole again for
        // the second.
        gameData[logChopped] = Value(false);
        gameData[aqueductWallDropped] = Value(wallDropped);
        given({hatchetTaken}, {itemHatchet});
        enterInGame("vl_outside_blacksmith");
        choose(itemHatchet);
        order.saved();
        tap(310, 405);
        EXPECT_TRUE(slotSet(logChopped));
        // The hatchet serves the log and the aqueduct wall. With the wall still standing it stays
        // in the inventory; with the wall down, the log is its last use.
        EXPECT_EQ(carries(itemHatchet), !wallDropped);
        if (wallDropped) {
            // The chopped log is saved before the hatchet goes. A close between the two writes
            // then leaves a spare hatchet, not a whole log with nothing to chop it.
            EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));
        }
        EXPECT_EQ(hud::bannerText(), 7);
    }
}

// ---- the furnace ---------------------------------------------------------------------------

TEST_F(Blacksmith, TheFurnaceSequenceClosedAtAnyMomentStillLeavesTheCasting) {
    for (double closedAt : {100.0, 2300.0, 6300.0}) {
        SCOPED_TRACE(closedAt);
        ASSERT_TRUE(start());
        // The previous pass left its finished casting in the saves, so each closing time needs a
        // new game.
        resetGame();
        given({blacksmithDoorOpen, furnaceWoodPlaced, abacusSolved, furnaceLit, kilnOpen, ingotTaken}, {itemSilverIngot});
        markHintsDone({4, 10, 11, 12, 18});
        notePromises();
        enterInGame("vl_blacksmith");
        choose(itemSilverIngot);
        tap(840, 125);
        // The sequence holds the lock while it runs, and the close below falls inside it or near
        // its end.
        EXPECT_EQ(busy, 1);
        run(closedAt);
        closeAndStartAgain();

        // The outcome must be the same for all three times, which requires the end state to be
        // saved early and not when the animation finishes. The fire is out and the kiln shut,
        // although both slots were set before the ingot went in.
        EXPECT_TRUE(slotSet(ingotPlaced));
        EXPECT_TRUE(slotSet(castingMade));
        EXPECT_FALSE(slotSet(furnaceLit));
        EXPECT_FALSE(slotSet(kilnOpen));
        EXPECT_FALSE(carries(itemSilverIngot));
        EXPECT_TRUE(scenes::hintDone(19));
        // Cleared before entering, so that a furnace sound from the sequence itself is not
        // mistaken for one started by this visit.
        Engine::get().audio().clearLog();
        enterInGame("vl_blacksmith");
        EXPECT_EQ(busy, 0);
        EXPECT_FALSE(played("sfx_vl_burning_furnace"));
        forEachObject(*stagehand::currentScene(), [](DisplayObject& o) {
            if (o.kind == DisplayObject::Kind::Sprite) {
                EXPECT_EQ(o.alpha, 0) << "the fire";
            }
        });
        // The kiln is shut, so the first touch opens it and shows the casting inside; the second,
        // at the same place, leads into the close-up.
        tap(550, 360);
        EXPECT_TRUE(slotSet(kilnOpen));
        EXPECT_EQ(image("images/vl_blacksmith_key.jpg")->alpha, 1);
        tap(550, 360);
        settle();
        ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_kiln");
        tap(480, 320);
        EXPECT_TRUE(carries(itemSilverCasting));
        EXPECT_EQ(hud::bannerText(), 27);
    }
}

TEST_F(Blacksmith, TheKilnsDoorClosesItWithoutOpeningTheCloseUpAndTheKilnOpensBeneathIt) {
    ASSERT_TRUE(start());
    given({blacksmithDoorOpen});
    enterInGame("vl_blacksmith");
    // The overlap of the door (its right edge) and the kiln (its left edge).
    tap(465, 358);
    EXPECT_TRUE(slotSet(kilnOpen));
    EXPECT_EQ(image("images/vl_blacksmith_kilnopen.jpg")->alpha, 1);
    tap(465, 358);
    EXPECT_FALSE(slotSet(kilnOpen));
    // Waiting here gives a wrongly started change of scene the time to finish and show itself.
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_blacksmith");
    EXPECT_EQ(image("images/vl_blacksmith_kilnopen.jpg")->alpha, 0);
    // Open, the kiln away from its door leads in, also before there is a casting.
    tap(550, 360);
    tap(550, 360);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_kiln");
    tap(480, 320);
    // The empty kiln answers with banner 26, where taking the casting gives 27.
    EXPECT_EQ(hud::bannerText(), 26);
    EXPECT_FALSE(carries(itemSilverCasting));
}

TEST_F(Blacksmith, TheFurnaceLoopGoesOnInTheCloseUpsAndFadesOnTheWayOut) {
    ASSERT_TRUE(start());
    given({blacksmithDoorOpen, furnaceWoodPlaced, furnaceLit});
    Engine::get().audio().clearLog();
    enterInGame("vl_blacksmith");
    EXPECT_TRUE(played("sfx_vl_burning_furnace"));
    struct Way {
        float x, y;
        const char* closeUp;
    } ways[] = {{830, 325, "vl_closeup_abacus"}, {180, 420, "vl_closeup_trunk"}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.closeUp);
        Engine::get().audio().clearLog();
        tap(w.x, w.y);
        settle();
        ASSERT_EQ(stagehand::currentSceneName(), w.closeUp);
        hud::changeHUDtoGame();
        enter("vl_blacksmith");
        // The log was cleared before the touch, so this covers both directions: into the close-up
        // and back to the workshop.
        EXPECT_FALSE(fadedAmbient());
    }
    // The HUD's own ways out (map, hints, journal) run only the clean-up: it fades the loop too.
    Engine::get().audio().clearLog();
    stagehand::currentScene()->cleanUp();
    EXPECT_TRUE(fadedAmbient());
    // The clean-up has just faded the loop, so the scene is entered afresh and the log cleared
    // again; otherwise the earlier fade would satisfy the last check.
    enterInGame("vl_blacksmith");
    Engine::get().audio().clearLog();
    tap(480, 615);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_blacksmith");
    EXPECT_TRUE(fadedAmbient());
}

TEST_F(Blacksmith, TheWayBackOverTheFootOfTheTreeLeavesAndTheTreeStaysStill) {
    // An empty scene is enough as a destination, and it is added just when no garden is
    // registered.
    if (!findScene("vl_garden")) registerScene("vl_garden", [] { return std::make_shared<Scene>(); });
    ASSERT_TRUE(start());
    given({ladderPlaced});
    enterInGame("vl_outside_blacksmith");
    Engine::get().audio().clearLog();
    // The ladder stands at the same x, higher up the tree. This touch at its foot must count as
    // the way out and not as a climb.
    tap(90, 600);
    EXPECT_FALSE(played("sfx_vl_climb_ladder"));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_garden");
}

TEST_F(Blacksmith, TheIgnitorWaitsForTheAbacusThenForTheWood) {
    ASSERT_TRUE(start());
    given({blacksmithDoorOpen});
    enterInGame("vl_blacksmith");
    tap(830, 325);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_abacus");
    given({abacusSolved});
    enterInGame("vl_blacksmith");
    tap(830, 325);
    // With the abacus solved the same touch no longer leads to it, but without wood it gives a
    // banner and lights nothing.
    EXPECT_EQ(hud::bannerText(), 25);
    EXPECT_FALSE(slotSet(furnaceLit));
    tap(840, 125);
    EXPECT_EQ(hud::bannerText(), 23);
}

// ---- the abacus ----------------------------------------------------------------------------

Beads touched(Beads beads, const std::vector<int>& touches) {
    for (int bead : touches) {
        // The run is worked out from the beads as they stood before the touch, then each bead in
        // it changes side, 0 being left and 1 right.
        for (int n : beadsMoving(beads, bead)) beads[size_t(n - 1)] = 1 - beads[size_t(n - 1)];
        EXPECT_TRUE(beadsKeepTheirRows(beads)) << "after bead " << bead;
    }
    return beads;
}

TEST(Abacus, ATouchMovesTheBeadWithTheRunOfItsRowBeyondIt) {
    // A row is four beads, and its left beads come before its right ones. A left bead pushes the
    // left beads after it; a right bead pulls back the right beads before it. From 0 0 1 1, bead 2
    // moves alone while bead 4 takes bead 3 along. In the last case bead 12 is already right, so 9
    // moves with 10 and 11.
    struct Case {
        Beads before;
        int bead;
        std::vector<int> moving;
    } cases[] = {
        {{}, 1, {1, 2, 3, 4}},
        {{1, 1, 1, 1}, 4, {1, 2, 3, 4}},
        {{0, 0, 1, 1}, 2, {2}},
        {{0, 0, 1, 1}, 3, {3}},
        {{0, 0, 1, 1}, 4, {3, 4}},
        {{0, 1, 1, 1}, 1, {1}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 9, {9, 10, 11}},
    };
    for (const Case& c : cases) EXPECT_EQ(beadsMoving(c.before, c.bead), c.moving) << "bead " << c.bead;
}

TEST(Abacus, RunsOfTouchesAgainstTheBirdCode) {
    struct Case {
        std::vector<int> touches;
        bool solved;
    } cases[] = {
        {{2, 7, 12}, true},
        {{12, 7, 2}, true},
        {{1, 2}, false},
        {{1, 1, 7, 12}, true},
        {{1, 1, 2, 7, 12}, false},
        {{4, 3, 2, 7, 12}, true},
        {{2, 7, 12, 12}, false},
        {{2, 6, 12}, false},
    };
    // From all left, bead 2 gives 0 1 1 1, bead 7 gives 0 0 1 1 and bead 12 gives 0 0 0 1, which
    // is the code. Touching 1 and then 2 fails because 1 sends the whole row right and 2 brings
    // beads 1 and 2 back, leaving 0 0 1 1.
    for (const Case& c : cases) EXPECT_EQ(beadsMatchBirds(touched({}, c.touches)), c.solved) << ::testing::PrintToString(c.touches);
}

TEST_F(Blacksmith, SavedBeadsKeepTheirRowsOrTheAbacusStartsAllLeft) {
    ASSERT_TRUE(start());
    std::vector<Value> code;
    for (int v : {0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1}) code.push_back(Value(v));
    // The index counts from 0 here too: with(2, 0) puts bead 3 left of where bead 2 already stands
    // right, an order no touch can produce.
    auto with = [&](size_t n, Value v) {
        auto values = code;
        values[n] = v;
        return values;
    };
    struct Case {
        const char* what;
        std::vector<Value> saved;
        bool kept;
    } cases[] = {
        {"the bird code", code, true},
        {"a left bead right of a right one", with(2, Value(0)), false},
        {"a side 2", with(0, Value(2)), false},
        {"a side one half", with(0, Value(0.5)), false},
        {"a boolean", with(11, Value(true)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveBeads(c.saved);
        const Beads birdCode{0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1};
        EXPECT_EQ(savedBeads(), c.kept ? birdCode : Beads{});
    }
}

TEST_F(Blacksmith, TheAbacusCountsOnlyOnceTheBirdsAreFedAndSavesAtTheEndOfEachSlide) {
    ASSERT_TRUE(start());
    given({blacksmithDoorOpen});
    enterInGame("vl_closeup_abacus");
    auto* red2 = image("images/vl_closeup_abacus_red.png", 2);
    tap(267, 140);
    EXPECT_EQ(busy, 1);
    // Halfway through the slide the bead has left its place but the slot still holds the old side;
    // the save and the release of the lock come with the end of the slide.
    run(300);
    EXPECT_EQ(savedSlot(abacusBeads + 2), "0");
    EXPECT_GT(red2->x, 267);
    run(320);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(savedSlot(abacusBeads + 2), "1");
    EXPECT_EQ(red2->x, 623);
    // Beads 7 and 12 complete the code that bead 2 began, so the unset slot below is due to the
    // unfed birds alone.
    tap(341, 315);
    run(620);
    tap(415, 488);
    run(1500);
    EXPECT_FALSE(slotSet(abacusSolved));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_abacus");

    // Fed meanwhile: the next visit takes the code one second after it opens.
    given({birdseedTaken, birdsFed});
    enter("vl_blacksmith");
    enter("vl_closeup_abacus");
    // The beads were loaded already matching, yet entering does not solve it at once.
    EXPECT_FALSE(slotSet(abacusSolved));
    run(1100);
    settle();
    EXPECT_TRUE(slotSet(abacusSolved));
    EXPECT_TRUE(scenes::hintDone(11));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_blacksmith");
}

}  // namespace
}  // namespace qv::test
