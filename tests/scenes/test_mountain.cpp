// The mountain region's scenes where a flow cannot show it: the order in which its steps save,
// the lit candle in the white one's place, the door's sound, the fire control's gems in either
// order, the gem board's damaged covers, the turtle's saved poses and its check while shown,
// the steps and the panel closed mid-animation, the clouds of the terrace and the city edge,
// the mountain top's glint stopping with its scene, and the ending's Continue and its new game.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/mountain/Puzzles.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;
namespace fs = std::filesystem;

const fs::path kFlows = fs::path(QV_SOURCE_DIR) / "tests/scenes/scripts/mountain";
const char* const kSaveFiles[] = {"userdata.txt",      "gamedata.txt",       "inventory.txt",          "journalpages.txt",
                                  "maplocations.txt", "removedhints.txt", "hinttimeremaining.txt", "currenthint.txt"};

class Mountain : public SceneFixture {
protected:
    // Starts from the save files a flow starts from: a game played that far.
    bool startFrom(const std::string& flow) {
        stop();
        for (const auto& file : fs::directory_iterator(saves)) fs::remove(file.path());
        for (const auto& file : fs::directory_iterator(kFlows / (flow + ".saves"))) fs::copy_file(file.path(), saves / file.path().filename());
        return start();
    }
    static void select(int item) {
        hud::raiseInventory();
        settle();
        hud::selectItem(itemName(item));
    }
    static void pressHud(const std::string& control) {
        float x, y;
        ASSERT_TRUE(hud::controlCentre(control, x, y)) << control;
        tapDevice(x, y);
    }
};

// An item given is saved before the slot that says so; an item used leaves after its slot.
TEST_F(Mountain, ItemsAreSavedBeforeTheSlotThatGivesThemAndAfterTheSlotThatUsesThem) {
    const StepSaves cases[] = {
        {"vl_cityedge", 0, 0, 50, 270, featherTaken, true},
        {"vl_cityedge", 0, itemWhiteCandle, 240, 220, candleLit, true},
        {"vl_mountain1", fernGrown, 0, 710, 320, shovelTaken, true},
        {"vl_mountain2", 0, 0, 230, 140, acornsTaken, true},
        {"vl_closeup_gems", gemPairsSolved, 0, 516, 337, compassTaken, true},
        {"vl_mountain1", 0, itemFullTinctureBottle, 710, 320, fernGrown, false},
        {"vl_closeup_firecontrol", 0, itemFlameGem1, 480, 320, fireControlGem1Placed, false},
        {"vl_closeup_firecontrol", 0, itemFlameGem2, 480, 320, fireControlGem2Placed, false},
    };
    for (const StepSaves& c : cases) expectStepSaveOrder(c);
}

// The lit candle stands where the white one stood, from the touch on; the cut-scene holds the
// lock for 2300 ms; closed in the middle the files keep every promise.
TEST_F(Mountain, LitCandleTakesTheWhiteOnesPlaceAtTheTouchAndTheLockGoesAt2300Ms) {
    ASSERT_TRUE(startFrom("cityedge_candle"));
    updateInventory(itemMagicRing);
    given({ringTaken});
    markHintDone(95);
    ASSERT_EQ(inv, (std::vector<std::string>{itemName(1), itemName(itemPryBar), itemName(itemWhiteCandle), itemName(itemMagicRing)}));
    enterInGame("vl_cityedge");
    select(itemWhiteCandle);
    double touched = now();
    tap(240, 220);
    EXPECT_EQ(inv[2], itemName(itemLitWhiteCandle));
    EXPECT_EQ(inv.size(), 4u);
    expectPromisesKept();
    run(touched + 2280 - now());
    EXPECT_EQ(busy, 1);
    run(40);
    EXPECT_EQ(busy, 0);
}

TEST_F(Mountain, ClosedDoorSoundsAtMostOnceIn1200MsAndSpeaksOnEveryTap) {
    ASSERT_TRUE(startFrom("cityedge_first"));
    enterInGame("vl_cityedge");
    Engine::get().audio().clearLog();
    for (int k = 0; k < 5; ++k) {
        tap(480, 320);
        EXPECT_EQ(hud::bannerText(), 125);
        run(150);
    }
    EXPECT_EQ(plays("sfx_vl_cityedge_door"), 1);
    run(1250 - 5 * (150 + 1000.0 / 30));
    tap(480, 320);
    EXPECT_EQ(plays("sfx_vl_cityedge_door"), 2);
}

// Either gem may go in first; the second cuts to the lever 500 ms later, its hint saved with it.
TEST_F(Mountain, FireControlTakesItsGemsInEitherOrderAndCutsToTheLever500MsAfterTheSecond) {
    for (auto order : {std::pair{itemFlameGem1, itemFlameGem2}, std::pair{itemFlameGem2, itemFlameGem1}}) {
        SCOPED_TRACE(order.first);
        ASSERT_TRUE(startFrom("fire_control"));
        enterInGame("vl_closeup_firecontrol");
        select(order.first);
        tap(480, 320);
        EXPECT_EQ(busy, 0);
        EXPECT_EQ(removedHints[115], 1);
        select(order.second);
        tap(480, 320);
        EXPECT_TRUE(slotSet(fireControlGem1Placed) && slotSet(fireControlGem2Placed));
        EXPECT_EQ(removedHints[115], 0);
        EXPECT_FALSE(carries(itemFlameGem1) || carries(itemFlameGem2));
        EXPECT_EQ(hud::bannerText(), 138);
        run(440);
        EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_firecontrol");
        run(80);
        EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_firecontrol2");
        EXPECT_EQ(hud::bannerText(), 0);
        EXPECT_TRUE(slotSet(fireControlPanelOpen));
        // The panel slides away holding the lock; the lever answers only after it.
        tap(480, 320);
        EXPECT_FALSE(slotSet(dragonFrozen));
        settle();
        tap(480, 320);
        EXPECT_TRUE(slotSet(dragonFrozen));
    }
}

// Closed while the panel slides, the lever close-up comes back open, its lever live at once.
TEST_F(Mountain, LeverCloseUpClosedMidSlideComesBackOpen) {
    ASSERT_TRUE(startFrom("fire_control"));
    enterInGame("vl_closeup_firecontrol");
    for (int gem : {itemFlameGem1, itemFlameGem2}) {
        select(gem);
        tap(480, 320);
    }
    run(1500);
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_firecontrol2");
    EXPECT_EQ(busy, 1);
    expectPromisesKept();
    ASSERT_TRUE(start());
    enterInGame("vl_closeup_firecontrol2");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_closeup_firecontrol2_panel.jpg")->alpha, 0);
    tap(480, 320);
    EXPECT_TRUE(slotSet(dragonFrozen));
}

// Found pairs are their covers' alpha 0, saved and rebuilt as such; a file that no game writes
// gives a covered board.
TEST_F(Mountain, GemBoardBuildsItsCoversFromTheSavedAlphaAndADamagedFileCoversAll) {
    ASSERT_TRUE(startFrom("gem_board"));
    enterInGame("vl_closeup_gems");
    tap(gemTileX(4), gemTileY(4));
    run(1000);
    tap(gemTileX(6), gemTileY(6));
    settle();
    auto* cover4 = image("images/vl_closeup_gems_t4a.jpg");
    ASSERT_NE(cover4, nullptr);
    EXPECT_TRUE(cover4->isVisible);
    EXPECT_EQ(cover4->alpha, 0);
    EXPECT_EQ(gameData[gemTileCover1 + 3], Value(0));
    EXPECT_EQ(gameData[gemTileCover1 + 5], Value(0));

    ASSERT_TRUE(start());
    enterInGame("vl_closeup_gems");
    EXPECT_EQ(image("images/vl_closeup_gems_t4a.jpg")->alpha, 0);
    EXPECT_EQ(image("images/vl_closeup_gems_t4b.jpg")->alpha, 1);
    EXPECT_EQ(image("images/vl_closeup_gems_t6a.jpg")->alpha, 0);
    EXPECT_EQ(image("images/vl_closeup_gems_t1a.jpg")->alpha, 1);
    // A found tile takes no turn.
    tap(gemTileX(4), gemTileY(4));
    EXPECT_EQ(busy, 0);

    gameData[gemTileCover1 + 5] = Value(1);  // tile 6 covered again: half a pair
    saveGameData();
    ASSERT_TRUE(start());
    enterInGame("vl_closeup_gems");
    for (int t = 1; t <= kGemTiles; ++t)
        EXPECT_EQ(image("images/vl_closeup_gems_t" + std::to_string(t) + "a.jpg")->alpha, 1) << "tile " << t;
    tap(gemTileX(4), gemTileY(4));
    EXPECT_EQ(busy, 1);
}

// Every limb stands at the row of its saved pose, brought into range first, and its symbol is lit.
TEST_F(Mountain, TurtleLimbsStandAtTheirSavedPosesAndADamagedPoseAtItsStart) {
    struct Case {
        const char* what;
        std::array<Value, kTurtleLimbs> saved;
        TurtlePoses shown;
    };
    const Case cases[] = {
        {"a new game", {Value(2), Value(2), Value(2), Value(2), Value(2), Value(1)}, kTurtleStart},
        {"the solution", {Value(2), Value(1), Value(1), Value(1), Value(1), Value(2)}, kTurtleSolution},
        {"damaged", {Value(7), Value(1), Value(-3), Value("x"), Value(1.5), Value(2)}, {2, 1, 2, 2, 2, 2}},
    };
    const char* limbs[] = {"arm1", "arm2", "arm3", "arm4", "tail", "head"};
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= kTurtleLimbs; ++k) gameData[size_t(turtleLimbPose1 + k - 1)] = c.saved[size_t(k - 1)];
        enterInGame("vl_closeup_turtle");
        for (int k = 1; k <= kTurtleLimbs; ++k) {
            const LimbPose& p = limbPose(k, c.shown[size_t(k - 1)]);
            auto* limb = image(std::string("images/vl_closeup_turtle_") + limbs[k - 1] + ".png");
            ASSERT_NE(limb, nullptr);
            EXPECT_EQ(limb->x, p.x) << limbs[k - 1];
            EXPECT_EQ(limb->y, p.y) << limbs[k - 1];
            EXPECT_EQ(limb->rotation, p.rotation) << limbs[k - 1];
            for (int pose = 1; pose <= 2; ++pose)
                EXPECT_EQ(image("images/vl_closeup_turtle_s" + std::to_string(poseSymbol(k, pose)) + ".jpg")->alpha,
                          pose == c.shown[size_t(k - 1)] ? 1 : 0);
        }
        enter("vl_mountain3");
    }
    // A press stores the toggled pose of a damaged limb from its start pose.
    enterInGame("vl_closeup_turtle");
    tap(400, 220);
    EXPECT_EQ(gameData[turtleLimbPose1], Value(1));
}

// A board left in the right pose is accepted a second after opening once the circle is drawn,
// but only while the close-up is still on show.
TEST_F(Mountain, TurtleChecksItsSavedPoseOnlyWhileShownAndOnlyOnceTheCircleIsDrawn) {
    ASSERT_TRUE(startFrom("turtle"));
    for (int k = 1; k <= kTurtleLimbs; ++k) gameData[size_t(turtleLimbPose1 + k - 1)] = Value(kTurtleSolution[size_t(k - 1)]);
    saveGameData();
    enterInGame("vl_mountain3");

    // Left by the back button before the check: nothing is solved.
    enterNow("vl_closeup_turtle");
    run(900);
    pressHud("back");
    run(1500);
    EXPECT_FALSE(slotSet(turtleSolved));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_mountain3");

    gameData[blueprintCircleDrawn] = Value(false);
    enterNow("vl_closeup_turtle");
    run(2000);
    EXPECT_FALSE(slotSet(turtleSolved));

    gameData[blueprintCircleDrawn] = Value(true);
    enter("vl_mountain3");
    enterNow("vl_closeup_turtle");
    run(960);
    EXPECT_FALSE(slotSet(turtleSolved));
    run(80);
    EXPECT_TRUE(slotSet(turtleSolved));
    EXPECT_EQ(removedHints[128], 0);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_mountain3");
}

// Closed while the steps rise, the terrace comes back with them standing; the glowing steps
// leave their mask for the top of the scene as they cool.
TEST_F(Mountain, StepsClosedMidRiseStandOnTheNextBuild) {
    ASSERT_TRUE(startFrom("turtle"));
    given({turtleSolved});
    markHintDone(128);
    hud::changeHUDtoGame();
    enterNow("vl_mountain3");
    EXPECT_TRUE(slotSet(lavaStepsRaised));
    run(1200);
    bool shaken = false;
    for (int k = 0; k < 10; ++k, steps(1)) shaken |= stagehand::currentScene()->x != 0 || stagehand::currentScene()->y != 0;
    EXPECT_TRUE(shaken);
    expectPromisesKept();

    ASSERT_TRUE(start());
    enterInGame("vl_mountain3");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_mountain3_riser.png")->alpha, 1);
    EXPECT_EQ(image("images/vl_mountain3_redriser.png")->alpha, 0);

    gameData[lavaStepsRaised] = Value(false);
    enterInGame("vl_mountain2");
    enterNow("vl_mountain3");
    auto* glowing = image("images/vl_mountain3_redriser.png");
    run(500 + 2000 + 20);
    Scene* terrace = stagehand::currentScene();
    EXPECT_EQ(glowing->parent(), terrace);
    EXPECT_EQ(terrace->children().back().get(), glowing);
    EXPECT_EQ(terrace->x, 0);
    EXPECT_EQ(terrace->y, 0);
    EXPECT_EQ(busy, 0);
    run(1000);
    EXPECT_EQ(glowing->alpha, 0);
}

// The terrace's and the city edge's cloud come back mirrored from wholly beyond the
// background's left edge, not over the sky.
TEST_F(Mountain, CloudsWrapPastTheLeftEdge) {
    struct Case {
        const char* flow;
        const char* scene;
        float wrapAfterX, step;
    };
    const Case cases[] = {
        {"gem_board", "vl_mountain3", 1500, 0.6f},
        {"cityedge_first", "vl_cityedge", 1536, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(startFrom(c.flow));
        enterInGame(c.scene);
        auto* cloud = image("images/vl_shrine1_cloud1.png");
        ASSERT_NE(cloud, nullptr);
        cloud->x = c.wrapAfterX - c.step / 2;
        steps(1);
        EXPECT_EQ(cloud->x, -780);
        EXPECT_LE(cloud->x + cloud->width / 2, 480 - 1440 / 2);
        EXPECT_EQ(cloud->yScale, -1);
        steps(1);
        EXPECT_NEAR(cloud->x, -780 + c.step, 0.01);
    }
}

// The glint's sweep restarts itself from its end; left by any of the HUD's ways, the sweep
// under way ends and no other follows, though the old scene still shows during the change.
TEST_F(Mountain, GlintSweepStopsWithItsSceneWhicheverWayItIsLeft) {
    for (const char* way : {"map", "hints", "journal", "menu"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(startFrom("summit"));
        given({leftPowerTubeBroken, rightPowerTubeBroken});
        enterInGame("vl_mountain4");
        auto* glint = image("images/vl_mountain4_glint.png");
        ASSERT_NE(glint, nullptr);
        std::weak_ptr<DisplayObject> kept = glint->shared_from_this();
        run(2020);  // the first sweep has ended and gone back
        EXPECT_EQ(glint->x, 260);
        hud::raiseInventory();  // the map and hint buttons come up with the satchel
        run(4500);              // half way through the second sweep
        EXPECT_GT(glint->x, 260);
        if (std::string(way) == "journal")
            hud::selectItem(itemName(1));
        else
            pressHud(way);
        EXPECT_TRUE(stagehand::changing());
        run(550);
        auto g = kept.lock();
        ASSERT_TRUE(g && !g->removed());  // the old scene still shows
        EXPECT_EQ(g->x, 380);
        settle();
        EXPECT_NE(stagehand::currentSceneName(), "vl_mountain4");
    }
}

// One press steps one card: a second touch at once, or four in a row, turn only one.
TEST_F(Mountain, EndingContinueStepsOnceAPress) {
    ASSERT_TRUE(startFrom("ending"));
    enter("vl_ending");
    run(3950);  // the button is 90 % in
    auto* picture1 = image("images/vl_ending1_bg.jpg");
    auto* picture2 = image("images/vl_ending2_bg.jpg");
    for (int k = 0; k < 4; ++k) tap(480, 580);
    run(1000);
    EXPECT_GT(picture1->y, 203);  // the pan runs
    EXPECT_EQ(picture2->alpha, 0);
    EXPECT_TRUE(slotSet(sorceressMet));
    run(7500);  // the button is back
    tap(480, 580);
    tap(480, 580);
    run(1000);
    EXPECT_EQ(picture2->alpha, 1);
    EXPECT_EQ(image("images/vl_ending3_bg.jpg")->alpha, 0);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_ending");
}

// The last card starts a new game: the eight files are those of a first start, and the roster
// shows with only the close button.
TEST_F(Mountain, EndingResetLeavesTheFilesOfANewGameAndShowsTheRoster) {
    ASSERT_TRUE(start());
    std::map<std::string, std::string> fresh;
    for (const char* f : kSaveFiles) fresh[f] = read(f);

    ASSERT_TRUE(startFrom("ending"));
    enter("vl_ending");
    for (double wait : {3950.0, 8500.0, 3950.0, 3950.0}) {
        run(wait);
        tap(480, 580);
    }
    EXPECT_TRUE(isOtherGames2);
    for (const char* f : kSaveFiles) EXPECT_EQ(read(f), fresh[f]) << f;
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "othergames2");
    float x, y;
    EXPECT_TRUE(hud::controlCentre("close", x, y));
    EXPECT_FALSE(hud::controlCentre("satchel", x, y) && x >= 0 && x <= 1136 && y >= 0 && y <= 726);
}

// The flows start from states a played game reaches.
TEST(MountainFlows, StartFromSavesThatKeepEveryPromise) { expectFlowSavesKeepPromises("mountain"); }

}  // namespace
}  // namespace qv::test
