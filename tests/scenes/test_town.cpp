// The town centre's scenes where a flow cannot show it: the knock code against the fountain's
// clue, the colour machine pulled twice at once, the rainbow machine's sweep counted in frames
// and closed in the middle, the back room's page across a close, one-shot animations closed in
// the middle, the rings' banner gate, and damaged saved arrangements.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

class Town : public SceneFixture {
protected:
    static void knock(float x) {
        tap(x, 250);
        run(800);
    }
    static void backButton() {
        float x, y;
        ASSERT_TRUE(hud::controlCentre("back", x, y));
        tapDevice(x, y);
    }
    bool pagesFileHas(const std::string& key) const { return read("journalpages.txt").find(key) != std::string::npos; }
};

constexpr float kLeft = 260, kRight = 690;
constexpr float kCode[7] = {kLeft, kLeft, kRight, kLeft, kLeft, kRight, kRight};

TEST_F(Town, KnockCodeOpensTheDoorOnlyOnceItsClueIsFound) {
    ASSERT_TRUE(start());
    enterInGame("vl_closeup_knockers");
    ASSERT_EQ(removedHints[13], 1);
    for (float x : kCode) knock(x);
    EXPECT_FALSE(slotSet(planetariumOpened));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_knockers");

    // The clue found meanwhile: the next knock lies past the code's end, a wrong knock, so a
    // single knock more opens nothing; the whole code again does.
    removedHints[13] = 0;
    knock(kRight);
    EXPECT_FALSE(slotSet(planetariumOpened));
    // A knock while the last one still swings is not heard: left, (left), then the code's rest.
    tap(kLeft, 250);
    tap(kLeft, 250);
    run(800);
    for (int k = 1; k < 6; ++k) knock(kCode[k]);
    EXPECT_FALSE(slotSet(planetariumOpened));
    knock(kCode[6]);
    EXPECT_TRUE(slotSet(planetariumOpened));
    EXPECT_EQ(removedHints[14], 0);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_planetarium");
}

TEST_F(Town, ColourMachinePulledTwiceAtOncePoursOnceAndCountsTheJarFilledFromThePull) {
    ASSERT_TRUE(start());
    given({redHopperFilled});
    enterInGame("vl_closeup_colormachine");
    run(900);  // the back button has come in
    Engine::get().audio().clearLog();
    tap(880, 200);
    tap(880, 200);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(removedHints[44], 0);
    EXPECT_TRUE(slotSet(jarFilled));
    backButton();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_colormachine");
    run(3700);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(plays("sfx_vl_fill_alchemy_bottle"), 1);

    // Closed in the handle's turn: the jar stands filled on the next visit, the handle is done.
    ASSERT_TRUE(start());
    gameData[jarFilled] = Value(false);
    saveGameData();
    notePromises();
    enterInGame("vl_closeup_colormachine");
    tap(880, 200);
    run(100);
    closeAndStartAgain();
    EXPECT_TRUE(slotSet(jarFilled));
    EXPECT_EQ(removedHints[44], 0);
    enterInGame("vl_closeup_colormachine");
    int layers = 0;  // 200 wide and at most 50 high
    forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
        if (o.kind == DisplayObject::Kind::Rect && o.alpha == 1 && o.width == 200 && o.height <= 50) ++layers;
    });
    EXPECT_EQ(layers, 4);
    tap(880, 200);
    EXPECT_EQ(busy, 0);
}

TEST_F(Town, RainbowSweepTakes104FramesAndResumesWhereTheGameWasClosed) {
    ASSERT_TRUE(start());
    given({rainbowActivated, rainbowSceneShown});
    hud::changeHUDtoGame();
    enterNow("vl_rainbowmachine");
    runUntil("the change to end", 2000, [] { return !stagehand::changing(); });
    auto* rainbow = image("images/vl_rainbowmachine_rainbow.jpg");
    ASSERT_NE(rainbow, nullptr);
    ASSERT_GE(runUntil("the rainbow to show", 10000, [&] { return rainbow->alpha != 0; }), 0);
    double sweep = runUntil("the change that ends the sweep", 5000, [] { return stagehand::changing(); });
    EXPECT_EQ(1 + std::lround(sweep * 60 / 1000), 104);  // frames, counting the one it first showed in
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_planetarium");

    // Closed during the hall's shake: the cut-scene's flag is saved, so the hall shows the
    // rainbow at once and the sweep is not shown.
    ASSERT_TRUE(start());
    gameData[rainbowSceneShown] = Value(false);
    saveGameData();
    notePromises();
    hud::changeHUDtoGame();
    enterNow("vl_planetarium");
    run(700);
    EXPECT_EQ(busy, 1);
    EXPECT_TRUE(slotSet(rainbowSceneShown));
    closeAndStartAgain();
    EXPECT_EQ(userSettings[4].text(), "vl_planetarium");
    enterInGame("vl_planetarium");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_planetarium_rainbow.jpg")->alpha, 1);
    EXPECT_EQ(image("images/vl_planetarium_blue.jpg")->alpha, 1);
    run(3000);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_planetarium");

    // Closed during the sweep: the cut-scene is the resume location and plays again.
    notePromises();
    enterNow("vl_rainbowmachine");
    run(1200);
    closeAndStartAgain();
    ASSERT_EQ(userSettings[4].text(), "vl_rainbowmachine");
    enterInGame(userSettings[4].text());
    EXPECT_EQ(stagehand::currentSceneName(), "vl_planetarium");
    EXPECT_EQ(image("images/vl_planetarium_rainbow.jpg")->alpha, 1);
}

TEST_F(Town, BackRoomPageIsSavedWithItsRevealAndMendedWhereItWentMissing) {
    ASSERT_TRUE(start());
    given({stainedGlassPlaced});
    notePromises();
    hud::changeHUDtoGame();
    Engine::get().audio().clearLog();
    enterNow("vl_alchemy2");
    EXPECT_TRUE(slotSet(windowPatternShown));
    EXPECT_TRUE(pagesFileHas("page7"));
    run(1500);  // the second pattern half faded in
    // Saved already, the page makes its entry only once the pattern is in.
    EXPECT_FALSE(played("sfx_journalentry"));
    closeAndStartAgain();
    EXPECT_TRUE(pagesFileHas("page7"));
    enterInGame("vl_alchemy2");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_alchemy2_solution2.jpg")->alpha, 1);

    // A save from a game closed before the page was given: the next build gives it.
    unlockedJournalPages.clear();
    saveUnlockedJournalPages();
    ASSERT_TRUE(start());
    enterInGame("vl_alchemy2");
    EXPECT_TRUE(pagesFileHas("page7"));
    settle();
    EXPECT_EQ(unlockedJournalPages, std::vector<std::string>{"page7"});
}

// Closed in the middle of a one-shot animation, each scene shows its end state at once.
TEST_F(Town, OneShotAnimationsClosedMidwayShowTheirEndState) {
    struct Case {
        const char* scene;
        int cause, shown;
        double closeAfterMs;
        const char* picture;
        float alpha;
    };
    const Case cases[] = {
        {"vl_closeup_planetpuzzle2", planetRingsSolved, planetPanelOpened, 1000, "images/vl_closeup_planetpuzzle2_panel.jpg", -1},
        {"vl_closeup_spaceposter", scalesBalanced, posterLifted, 2000, "images/vl_closeup_spaceposter_ingot.jpg", 1},
        {"vl_alchemy2", stainedGlassPlaced, windowPatternShown, 1500, "images/vl_alchemy2_solution2.jpg", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        stop();
        for (const auto& file : std::filesystem::directory_iterator(saves)) std::filesystem::remove(file.path());
        ASSERT_TRUE(start());  // a new game
        given({c.cause});
        notePromises();
        hud::changeHUDtoGame();
        enterNow(c.scene);
        EXPECT_TRUE(slotSet(c.shown));
        run(c.closeAfterMs);
        EXPECT_GE(busy, 1);
        closeAndStartAgain();
        enterInGame(c.scene);
        EXPECT_EQ(busy, 0);
        auto* picture = image(c.picture);
        if (c.alpha < 0)
            EXPECT_EQ(picture, nullptr);  // not built at all
        else
            EXPECT_EQ(picture->alpha, c.alpha);
    }
}

TEST_F(Town, RingsNeverSolveBeforeTheBannerNorWhenStarted) {
    ASSERT_TRUE(start());
    // All three inside their windows, rings 1 and 2 stopped, ring 3 turning.
    gameData[planetRingAngle1] = Value(135.0);
    gameData[planetRingAngle2] = Value(-10.0);
    gameData[planetRingAngle3] = Value(170.0);
    gameData[planetRingStop1] = Value(1);
    gameData[planetRingStop2] = Value(1);
    saveGameData();
    enterInGame("vl_closeup_planetpuzzle");
    EXPECT_EQ(image("images/vl_closeup_planetpuzzle_planet2.png")->rotation, 350);
    tap(480, 320);  // ring 3 stops inside its window
    EXPECT_EQ(gameData[planetRingStop3].number(), 1);
    EXPECT_FALSE(slotSet(planetRingsSolved));
    EXPECT_EQ(busy, 0);

    given({bannerPlaced});
    tap(480, 70);  // ring 1 starts: no check
    EXPECT_FALSE(slotSet(planetRingsSolved));
    tap(480, 70);  // and stops again inside its window: solved
    EXPECT_TRUE(slotSet(planetRingsSolved));
    EXPECT_EQ(removedHints[27], 0);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_planetpuzzle2");
}

TEST_F(Town, DamagedArrangementsGiveThePuzzlesTheirDefaultLayouts) {
    ASSERT_TRUE(start());
    for (int k = 1; k <= 9; ++k) gameData[size_t(bottleCells + k)] = Value(1);
    for (int k = 1; k <= 7; ++k) gameData[size_t(scaleWeightSlots + k)] = Value(8 - k);
    gameData[size_t(scaleWeightSlots + 7)] = Value(std::numeric_limits<double>::quiet_NaN());
    gameData[planetRingAngle2] = Value(std::numeric_limits<double>::infinity());
    gameData[planetRingStop2] = Value(1);
    given({jarPlaced, sunStatuePlaced});

    enterInGame("vl_closeup_alchemypuzzle");
    const float cellX[3] = {230, 481, 729}, cellY[3] = {122, 326, 525};
    const int defaultCell[9] = {7, 1, 3, 8, 4, 5, 9, 6, 2};
    for (int k = 1; k <= 9; ++k) {
        auto* bottle = image("images/vl_closeup_alchemypuzzle_bottle" + std::to_string(k) + ".png");
        ASSERT_NE(bottle, nullptr);
        Vec2 at = bottle->parent()->localToContent(0, 0);
        Vec2 want = Engine::get().designToDevice(cellX[(defaultCell[k - 1] - 1) % 3], cellY[(defaultCell[k - 1] - 1) / 3]);
        EXPECT_NEAR(at.x, want.x, 0.5) << "bottle " << k;
        EXPECT_NEAR(at.y, want.y, 0.5) << "bottle " << k;
    }

    enterInGame("vl_closeup_scales");
    const float slotX[7] = {97, 217, 337, 525, 645, 765, 885};
    for (int k = 1; k <= 7; ++k) {
        auto* weight = image("images/vl_closeup_scales_weight" + std::to_string(k) + ".png");
        ASSERT_NE(weight, nullptr);
        EXPECT_EQ(weight->parent()->x, slotX[k - 1]) << "weight " << k;
    }
    settle();  // a new game's weighing: not balanced
    EXPECT_FALSE(slotSet(scalesBalanced));

    enterInGame("vl_closeup_planetpuzzle");
    EXPECT_EQ(image("images/vl_closeup_planetpuzzle_planet2.png")->rotation, 90);
}

// A way into a place not built yet does nothing at all: the scene it leaves from goes on
// running (a square of the test's own, whose per-frame count stands for the drifting cloud).
TEST_F(Town, WayIntoAPlaceNotBuiltLeavesTheSquareAsItWas) {
    static int frames = 0;
    ASSERT_TRUE(start());
    ASSERT_EQ(findScene("tq_not_built"), nullptr);
    if (!findScene("tq_dead_end"))
        registerScene("tq_dead_end", [] {
            SceneBuilder b;
            b.hotspot({{254, 600, 37, 300}, walk("tq_not_built")});
            b.run->addFrameHandler([] { ++frames; });
            return b.build();
        });
    enterInGame("tq_dead_end");
    tap(37, 300);
    int before = frames;
    run(500);
    EXPECT_EQ(stagehand::currentSceneName(), "tq_dead_end");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(frames - before, 30);
}

// Where the steps save: an item given lands before the slot that says so, an item used leaves
// after the slot that says so, whatever order the steps are told in.
TEST_F(Town, ItemsAreSavedBeforeTheSlotThatGivesThemAndAfterTheSlotThatUsesThem) {
    const StepSaves cases[] = {
        {"vl_closeup_hiddenlens", 0, 0, 480, 320, lensTaken, true},
        {"vl_closeup_floorboard", floorboardPried, 0, 480, 320, floorStarTaken, true},
        {"vl_closeup_colormachine", jarFilled, 0, 860, 480, filledJarTaken, true},
        {"vl_closeup_planetpuzzle2", planetPanelOpened, 0, 480, 320, planetOrbTaken, true},
        {"vl_closeup_mortar", 0, itemRedFlower, 480, 350, flowerGround, false},
        {"vl_closeup_colormachine", 0, itemRedPowder, 150, 300, redHopperFilled, false},
        {"vl_closeup_alchemypuzzle", 0, itemFilledJar, 729, 122, jarPlaced, false},
        {"vl_closeup_stainedglasswindow", 0, itemStainedGlass, 480, 320, stainedGlassPlaced, false},
        {"vl_outside_planetarium", 0, itemOrangeBanner, 270, 260, bannerPlaced, false},
        {"vl_closeup_rainbowcontrols", 0, itemBlueCrystal, 480, 320, rainbowActivated, false},
        {"vl_closeup_floorboard", barrelPried, itemPryBar, 480, 320, floorboardPried, false},
    };
    for (const StepSaves& c : cases) expectStepSaveOrder(c);
}

// The flows start from states a game can reach.
TEST(TownFlows, StartFromSavesThatKeepEveryPromise) { expectFlowSavesKeepPromises("town"); }

}  // namespace
}  // namespace qv::test
