// The pipe board: its rules on their own (the start needs 39 quarter turns, four turns bring a
// tile round, damaged saved values are brought into range), and the close-up's last turn, which
// saves the solve at once and holds the lock until the scene has changed.
#include <cmath>
#include <limits>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "scenes/garden/Pipes.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

TEST(PipeBoard, StartNeedsThirtyNineTurnsAndFourTurnsBringATileRound) {
    EXPECT_EQ(pipes::turnsToSolve(pipes::kStart), 39);
    EXPECT_FALSE(pipes::solved(pipes::kStart));
    EXPECT_TRUE(pipes::solved(pipes::Board{}));
    for (int t = 0; t < 4; ++t) EXPECT_EQ(pipes::turnedOnce(pipes::turnedOnce(pipes::turnedOnce(pipes::turnedOnce(t)))), t);
    // Tiles 9 and 15 start home: the board's corners and its empty cells are where they belong.
    EXPECT_EQ(pipes::kStart[8], 0);
    EXPECT_EQ(pipes::kStart[14], 0);
    EXPECT_EQ(pipes::cellX(pipes::kCells[18]), 705);
    EXPECT_EQ(pipes::cellY(pipes::kCells[18]), 544);
    EXPECT_EQ(pipes::cellX(pipes::kCells[11]), 255);
}

TEST(PipeBoard, SavedValuesAreBroughtIntoRangeOrGiveTheTileItsStart) {
    struct Case {
        Value saved;
        int turns;
    } cases[] = {
        {Value(2), 2},         {Value(7), 3},      {Value(-2), 0},    {Value(2.6), 3}, {Value(1e300), 3},
        {Value(std::numeric_limits<double>::quiet_NaN()), 2}, {Value(true), 2}, {Value("x"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.toText());
        EXPECT_EQ(pipes::turnsFrom(c.saved, 2), c.turns);  // tile 2 starts at 2
    }
}

class PipePuzzle : public SceneFixture {
protected:
    // Every tile home but tile 1, a quarter short.
    static void oneTurnShort() {
        for (int k = 1; k <= pipes::kTiles; ++k) gameData[size_t(pipeTiles + k)] = Value(0);
        gameData[pipeTile1] = Value(3);
        saveGameData();
    }
    void open() {
        hud::changeHUDtoGame();
        enter("vl_aqueduct");
        tap(480, 180);
        settle();
        ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_pipepuzzle");
    }
};

// The frame after the last turn ends is where a 10 ms pause with the lock down used to let a
// tile or the back button in; now both are refused and the solved board leaves for the aqueduct.
TEST_F(PipePuzzle, LastTurnSavesTheSolveAndRefusesEveryTouchUntilTheAqueduct) {
    enum class Touch { Tile, Back };
    for (Touch touch : {Touch::Tile, Touch::Back}) {
        SCOPED_TRACE(int(touch));
        ASSERT_TRUE(start());
        oneTurnShort();
        gameData[pipesSolved] = gameData[aqueductWaterReleased] = Value(false);
        saveGameData();
        removedHints[22] = 1;
        saveRemovedHints();
        open();
        auto* tile1 = image("images/vl_pipe1.png");
        ASSERT_EQ(tile1->rotation, 270);

        tap(105, 94);
        // Saved with the touch: the tile and the solve in one write, the hint before it.
        EXPECT_EQ(gameData[pipeTile1], Value(0));
        EXPECT_TRUE(slotSet(pipesSolved));
        EXPECT_EQ(removedHints[22], 0);
        EXPECT_EQ(savedSlot(pipeTile1), "0");
        EXPECT_EQ(savedSlot(pipesSolved), "true");
        for (int i = 0; i < 30 && tile1->rotation != 0; ++i) steps(1);
        ASSERT_EQ(tile1->rotation, 0);
        EXPECT_EQ(busy, 1);

        if (touch == Touch::Tile) {
            tap(255, 94);
        } else {
            float x = 0, y = 0;
            ASSERT_TRUE(hud::controlCentre("back", x, y));
            tapDevice(x, y);
        }
        EXPECT_EQ(gameData[pipeTile2], Value(0));
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), "vl_aqueduct");
        EXPECT_TRUE(slotSet(aqueductWaterReleased));
        EXPECT_TRUE(pipes::solved(pipes::savedBoard()));
    }
}

// A board saved all home without the solve (a game closed in between by an older build) is
// recognised as the close-up opens.
TEST_F(PipePuzzle, BoardSavedSolvedIsMarkedAndLeftForTheAqueduct) {
    ASSERT_TRUE(start());
    for (int k = 1; k <= pipes::kTiles; ++k) gameData[size_t(pipeTiles + k)] = Value(0);
    saveGameData();
    hud::changeHUDtoGame();
    enter("vl_aqueduct");
    enterNow("vl_closeup_pipepuzzle");
    EXPECT_TRUE(slotSet(pipesSolved));
    EXPECT_EQ(removedHints[22], 0);
    EXPECT_EQ(savedSlot(pipesSolved), "true");
    tap(105, 94);
    EXPECT_EQ(gameData[pipeTile1], Value(0));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_aqueduct");
    EXPECT_TRUE(slotSet(aqueductWaterReleased));
}

TEST_F(PipePuzzle, DamagedSavedTilesAreDrawnInRangeAndTurnOnFromThere) {
    ASSERT_TRUE(start());
    gameData[pipeTile1] = Value(1e300);
    gameData[pipeTile2] = Value(true);
    saveGameData();
    open();
    EXPECT_EQ(image("images/vl_pipe1.png")->rotation, 270);
    EXPECT_EQ(image("images/vl_pipe2.png")->rotation, 180);
    tap(105, 94);
    settle();
    EXPECT_EQ(gameData[pipeTile1], Value(0));
    EXPECT_EQ(image("images/vl_pipe1.png")->rotation, 0);
}

}  // namespace
}  // namespace qv::test
