// The belltower region: the bell melody and the lamp panel as rules, the lamp door's own
// checks (saved lamps read strictly, the second-in check only while the panel is shown, the
// door's change waiting for the lock), the bridge and the chapter read back as text, the
// fern's last drop, the gear train's turning, the bells' rest and the compass circle, and the
// order in which each step that uses an item up saves its files.
#include <algorithm>
#include <sstream>

#include "core/Sound.hpp"
#include "scenes/belltower/Puzzles.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

class Belltower : public SceneFixture {
protected:
    // Enters the location and then the scene (a close-up opened from it), both anew.
    void enterFrom(const std::string& location, const std::string& scene = {}) {
        hud::changeHUDtoGame();
        enter("vl_chasm" == location ? "vl_outside_belltower" : "vl_chasm");
        enter(location);
        if (!scene.empty()) enter(scene);
    }
    static void carry(int item) {
        if (!carries(item)) updateInventory(item);
    }
    static void use(int item) {
        carry(item);
        if (currentInv != itemName(item)) hud::selectItem(itemName(item));
    }
    static void tapBack() {
        float x = 0, y = 0;
        ASSERT_TRUE(hud::controlCentre("back", x, y));
        tapDevice(x, y);
    }
    static std::shared_ptr<DisplayObject> held(const std::string& path, int nth = 1) {
        DisplayObject* o = image(path, nth);
        return o ? o->shared_from_this() : nullptr;
    }
    static int musicStarts() {
        const auto& log = Engine::get().audio().log();
        return int(std::count_if(log.begin(), log.end(), [](const AudioEvent& e) { return e.op == "play" && e.channel == 1; }));
    }
    // The first thing inside the group that the mask picture masks.
    static DisplayObject* inMask(const std::string& mask) {
        DisplayObject* found = nullptr;
        forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
            if (!found && o.kind == DisplayObject::Kind::Group && o.mask() && o.mask()->image == mask)
                found = static_cast<Group&>(o).child(0).get();
        });
        return found;
    }
    static void until(double t) { run(t - now()); }
    static void saveLamps(const Lamps& lamps) {
        for (int k = 1; k <= 9; ++k) gameData[size_t(belltowerDoorLamps + k)] = Value(lamps[size_t(k - 1)]);
    }
};

// ---- the rules -----------------------------------------------------------------------------

TEST(BellMelody, FollowsTheMelodyFromTheFirstStrikeOfAnAttempt) {
    struct Case {
        std::vector<int> strikes;
        bool clueSeen;
        int solvedAt;      // 1-based strike that solves, 0: none
        size_t leftAfter;  // entries kept after the last strike
    } cases[] = {
        {{2, 3, 1, 4, 3, 1}, true, 6, 6},
        // A wrong 2 empties the list: it does not start a new attempt, so neither does the 3.
        {{2, 3, 2, 3, 1, 4, 3, 1}, true, 0, 0},
        {{2, 3, 2, 3, 1, 4, 3, 1, 2, 3, 1, 4, 3, 1}, true, 14, 6},
        {{1, 2, 3, 1, 4, 3, 1}, true, 7, 6},
        // Without the clue a whole melody solves nothing, and a seventh strike empties it.
        {{2, 3, 1, 4, 3, 1}, false, 0, 6},
        {{2, 3, 1, 4, 3, 1, 2}, false, 0, 0},
        {{2, 3, 1, 4, 3, 1, 2, 3}, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<int> entered;
        int solvedAt = 0;
        for (size_t i = 0; i < c.strikes.size(); ++i)
            if (strikeBell(entered, c.strikes[i], c.clueSeen) && !solvedAt) solvedAt = int(i + 1);
        EXPECT_EQ(solvedAt, c.solvedAt) << ::testing::PrintToString(c.strikes) << " clue " << c.clueSeen;
        EXPECT_EQ(entered.size(), c.leftAfter) << ::testing::PrintToString(c.strikes);
    }
}

TEST_F(Belltower, SavedLampsAreReadOnlyWhenEveryOneIsZeroOrOne) {
    ASSERT_TRUE(start());
    const Lamps dark{};
    struct Case {
        const char* what;
        Value odd;  // written over lamp 5 of the solved pattern
        bool kept;
    } cases[] = {
        {"a lit lamp", Value(1), true},
        {"true", Value(true), false},
        {"false", Value(false), false},
        {"a half", Value(0.5), false},
        {"two", Value(2), false},
        {"minus one", Value(-1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveLamps(kLampPattern);
        gameData[size_t(belltowerDoorLamps + 5)] = c.odd;
        EXPECT_EQ(savedLamps(), c.kept ? kLampPattern : dark);
    }
}

// ---- the lamp door -------------------------------------------------------------------------

TEST_F(Belltower, LampDoorOpensASecondInOnlyForThePatternOnceTheInscriptionIsRead) {
    ASSERT_TRUE(start());
    Lamps extra = kLampPattern, row = {0, 0, 0, 1, 1, 1, 0, 1, 0}, column = {0, 0, 1, 0, 0, 1, 1, 1, 1};
    extra[0] = 1;
    struct Case {
        const char* what;
        Lamps lamps;
        bool read, opens;
    } cases[] = {
        {"the pattern", kLampPattern, true, true},
        {"the pattern, inscription unread", kLampPattern, false, false},
        {"one lamp more", extra, true, false},
        {"the middle row and bottom row", row, true, false},
        {"the right column and bottom row", column, true, false},
        {"all dark", Lamps{}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveLamps(c.lamps);
        gameData[inscriptionRead] = Value(c.read);
        gameData[belltowerDoorOpen] = Value(false);
        enterFrom("vl_belltower1", "vl_closeup_belltowerdoor");
        for (int k = 1; k <= 9; ++k)
            EXPECT_EQ(image("images/vl_closeup_belltowerdoor_l" + std::to_string(k) + ".jpg")->alpha, float(c.lamps[size_t(k - 1)]));
        run(1100);
        settle();
        EXPECT_EQ(slotSet(belltowerDoorOpen), c.opens);
        EXPECT_EQ(stagehand::currentSceneName(), c.opens ? "vl_belltower1" : "vl_closeup_belltowerdoor");
    }
}

TEST_F(Belltower, LampsToggleOneAtATimeAndOnlyALampSwitchedOnFlashesCyan) {
    ASSERT_TRUE(start());
    saveLamps({});
    enterFrom("vl_belltower1", "vl_closeup_belltowerdoor");
    auto* glow = image("images/vl_closeup_belltowerdoor_g5.png");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->blendMode, BlendMode::Add);
    EXPECT_EQ(glow->fill.r, 0);
    EXPECT_EQ(glow->fill.g, 1);
    EXPECT_EQ(glow->fill.b, 1);

    tap(477, 311);
    run(50);
    EXPECT_GT(glow->alpha, 0);
    EXPECT_EQ(gameData[size_t(belltowerDoorLamps + 5)], Value(1));
    run(600);
    EXPECT_EQ(glow->alpha, 0);
    Engine::get().audio().clearLog();
    tap(477, 311);
    run(50);
    EXPECT_EQ(glow->alpha, 0);
    EXPECT_TRUE(played("sfx_vl_lampdoor_buttons"));
    EXPECT_EQ(gameData[size_t(belltowerDoorLamps + 5)], Value(0));
    EXPECT_EQ(savedLamps(), Lamps{});
    EXPECT_NE(read("gamedata.txt").find("\n0\n"), std::string::npos);
}

TEST_F(Belltower, LampDoorLeftBeforeItsCheckStaysShut) {
    ASSERT_TRUE(start());
    saveLamps(kLampPattern);
    gameData[inscriptionRead] = Value(true);
    enterFrom("vl_belltower1");
    enterNow("vl_closeup_belltowerdoor");  // no effect: the back button is there at once
    run(900);
    tapBack();
    run(400);
    settle();
    EXPECT_FALSE(slotSet(belltowerDoorOpen));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_belltower1");
    EXPECT_NE(image("images/vl_belltower1_door.jpg"), nullptr);
}

TEST_F(Belltower, LampDoorWaitsForTheLockRatherThanDroppingItsChange) {
    ASSERT_TRUE(start());
    saveLamps(kLampPattern);
    gameData[inscriptionRead] = Value(true);
    enterFrom("vl_belltower1", "vl_closeup_belltowerdoor");
    ++busy;  // something else holds the lock as the check comes
    run(1500);
    EXPECT_FALSE(slotSet(belltowerDoorOpen));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_belltowerdoor");
    --busy;
    run(50);
    EXPECT_TRUE(slotSet(belltowerDoorOpen));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_belltower1");
}

// ---- saving in order -----------------------------------------------------------------------

// Every item used up here leaves the satchel only after the slot that records its use is
// saved, and the compass circle's page is saved before either: a close at any moment between
// two saves keeps the item or the step.
TEST_F(Belltower, ItemsUsedUpLeaveOnlyAfterTheirUseIsSaved) {
    struct Case {
        const char* location;
        const char* scene;
        int item;
        float x, y;
        int slot;
        std::vector<int> before;  // slots a played game would have set first
    } cases[] = {
        {"vl_outside_belltower", "vl_closeup_gears", itemSmallGear, 480, 320, belltowerGearPlaced, {}},
        {"vl_squirreltree", "", itemWoodenBucket, 160, 280, bucketOnHook, {}},
        {"vl_belltower1", "vl_closeup_barrel", itemPryBar, 480, 320, barrelPried, {floorboardPried}},
        {"vl_belltower1", "vl_closeup_blueprints", itemTransparentOverlay, 480, 320, blueprintOverlayPlaced, {}},
        {"vl_belltower1", "vl_closeup_blueprints", itemDraftingCompass, 480, 320, blueprintCircleDrawn, {blueprintOverlayPlaced}},
    };
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    for (const Case& c : cases) {
        SCOPED_TRACE(itemName(c.item));
        for (int slot : c.before) gameData[size_t(slot)] = Value(true);
        enterFrom(c.location, c.scene);
        use(c.item);
        order.saved();
        tap(c.x, c.y);
        EXPECT_TRUE(slotSet(c.slot));
        EXPECT_FALSE(carries(c.item));
        std::vector<std::string> files = order.saved();
        if (!order.available()) continue;
        auto at = [&](const std::string& f) { return std::find(files.begin(), files.end(), f) - files.begin(); };
        EXPECT_LT(at("gamedata.txt"), at("inventory.txt"));
        EXPECT_LT(at("inventory.txt"), std::ptrdiff_t(files.size()));
        if (c.item == itemDraftingCompass) {
            EXPECT_LT(at("journalpages.txt"), at("gamedata.txt"));
        }
        settle();
    }
}

TEST_F(Belltower, PryBarStaysForTheFloorboardWhenTheBarrelComesFirst) {
    ASSERT_TRUE(start());
    enterFrom("vl_belltower1", "vl_closeup_barrel");
    use(itemPryBar);
    tap(480, 320);
    EXPECT_TRUE(slotSet(barrelPried));
    EXPECT_TRUE(carries(itemPryBar));
    EXPECT_EQ(image("images/vl_closeup_barrel_shears.jpg")->alpha, 1);
    tap(480, 320);  // the next touch takes the shears
    EXPECT_TRUE(carries(itemShears));
    EXPECT_TRUE(carries(itemPryBar));
}

// ---- the chasm -----------------------------------------------------------------------------

TEST_F(Belltower, BridgeRaisesTheChapterReadAsTextButNeverLowersIt) {
    ASSERT_TRUE(start());
    gameData[chasmShrineOrbPlaced] = Value(true);
    gameData[chasmBridgeRevealed] = Value(true);
    struct Case {
        Value chapterBefore;
        int chapterAfter, track;
    } cases[] = {{Value("2"), 3, 4}, {Value(2), 3, 4}, {Value("3"), 3, 4}, {Value("4"), 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapterBefore.toText());
        userSettings[7] = c.chapterBefore;
        int chapterBefore = chapter();
        playMusic({chapterBefore + 1});
        run(1500);
        enterFrom("vl_chasm");
        Engine::get().audio().clearLog();
        tap(634, 265);
        settle();
        run(1500);
        EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_belltower");
        EXPECT_EQ(chapter(), c.chapterAfter);
        EXPECT_EQ(currentTrack(), c.track);
        // The track already playing goes on without a restart.
        EXPECT_EQ(musicStarts(), c.chapterAfter == chapterBefore ? 0 : 1);
    }
}

TEST_F(Belltower, ChasmBottomOfTheShrineIsTheWayBackAndItsDriftStopsWhenLeft) {
    ASSERT_TRUE(start());
    enterFrom("vl_chasm");
    auto cloud = held("images/vl_shrine1_cloud1.png");
    auto mist = held("images/vl_chasm_mist.png");
    ASSERT_TRUE(cloud && mist);
    float cloudX = cloud->x, mistX = mist->x;
    steps(10);
    EXPECT_NEAR(cloud->x, cloudX + 0.2f * 10, 0.01f);
    EXPECT_NEAR(mist->x, mistX + 0.8f * 10, 0.01f);
    cloud->x = 1648;
    mist->x = 1500;
    steps(1);
    EXPECT_EQ(cloud->x, -780);  // past its edge it comes back from the left, mirrored
    EXPECT_EQ(cloud->yScale, -1);
    EXPECT_EQ(mist->x, 0);
    EXPECT_EQ(mist->yScale, -1);

    tap(160, 570);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_crossroads");
    float x = cloud->x;
    steps(10);
    EXPECT_EQ(cloud->x, x);
}

// ---- the square ----------------------------------------------------------------------------

TEST_F(Belltower, FernFilledWhileADropWaitsLetsItFallOnceWithoutItsSound) {
    ASSERT_TRUE(start());
    carry(itemEmptyTinctureBottle);
    enterFrom("vl_outside_belltower");
    auto drop = held("images/vl_outside_belltower_drip.png");
    ASSERT_NE(drop, nullptr);
    // The first drop waits from 1000 to 3000 ms, swells with its sound and falls.
    Engine::get().audio().clearLog();
    run(990);
    EXPECT_EQ(drop->alpha, 0);
    EXPECT_FALSE(played("sfx_vl_fern_drip"));

    SaveOrder order(saves);
    use(itemEmptyTinctureBottle);
    tap(885, 210);
    EXPECT_TRUE(order.inOrder("inventory.txt", "gamedata.txt"));
    EXPECT_TRUE(carries(itemFullTinctureBottle));
    EXPECT_FALSE(carries(itemEmptyTinctureBottle));
    run(3600);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(drop->y, 400);  // the waiting drop fell and stays down
    EXPECT_EQ(drop->alpha, 1);
    run(8000);
    EXPECT_EQ(drop->y, 400);
    EXPECT_FALSE(played("sfx_vl_fern_drip"));

    // Spent: touches on the fern stop there and never reach the tree.
    tap(885, 210);
    run(50);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_belltower");
    EXPECT_EQ(hud::bannerText(), 0);
}

TEST_F(Belltower, GearTrainTurnsAlternatelyAlongItsChainForOneSecond) {
    ASSERT_TRUE(start());
    enterFrom("vl_outside_belltower", "vl_closeup_gears");
    use(itemSmallGear);
    tap(480, 320);
    steps(10);
    std::vector<float> turns;
    DisplayObject* silver = image("images/vl_closeup_gears_silvergear.png");
    for (int n = 1; n <= 5; ++n) {
        if (n == 4) turns.push_back(silver->rotation);
        turns.push_back(image("images/vl_closeup_gears_goldgear.png", n)->rotation);
    }
    EXPECT_EQ(silver->alpha, 1);
    for (size_t k = 0; k < turns.size(); ++k) {
        EXPECT_EQ(turns[k] > 0, k % 2 == 0) << "gear " << k + 1;
        EXPECT_EQ(std::abs(turns[k]), std::abs(turns[0])) << "gear " << k + 1;
    }
    run(800);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_gears");
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_belltower");
    EXPECT_TRUE(slotSet(belltowerGateOpened));
}

// ---- the bell chamber ----------------------------------------------------------------------

TEST_F(Belltower, ABellAnswersAgainOnlyOnceItsStrikerIsExactlyAtRest) {
    ASSERT_TRUE(start());
    enterFrom("vl_belltower2");
    // The bells' art hangs from each group's pivot: bell 1 is the rightmost.
    auto* striker = image("images/vl_belltower2_striker.png");
    ASSERT_NE(striker, nullptr);
    EXPECT_EQ(striker->parent()->x, 734);
    Engine::get().audio().clearLog();
    tap(736, 80);
    EXPECT_EQ(plays("sfx_vl_belltower_bell_1"), 1);
    run(1300);
    EXPECT_NE(striker->rotation, 0);
    tap(736, 80);
    tap(564, 80);  // another bell answers meanwhile
    EXPECT_EQ(plays("sfx_vl_belltower_bell_1"), 1);
    EXPECT_EQ(plays("sfx_vl_belltower_bell_2"), 1);
    run(100);
    EXPECT_EQ(striker->rotation, 0);  // the elastic return ends on its target exactly
    tap(736, 80);
    EXPECT_EQ(plays("sfx_vl_belltower_bell_1"), 2);
}

// Each bell answers across the whole width of its area, 150 units about its own centre; bell
// 1's right edge meets the candle's.
TEST_F(Belltower, EachBellAnswersToTheEdgesOfItsArea) {
    struct Case {
        int bell;
        float centre;
    } cases[] = {{1, 736}, {2, 564}, {3, 393}, {4, 222}};
    ASSERT_TRUE(start());
    enterFrom("vl_belltower2");
    for (const Case& c : cases) {
        for (float x : {c.centre - 74.5f, c.centre + 74.5f}) {
            SCOPED_TRACE(::testing::Message() << "bell " << c.bell << " at x " << x);
            Engine::get().audio().clearLog();
            tap(x, 80);
            EXPECT_EQ(plays("sfx_vl_belltower_bell_" + std::to_string(c.bell)), 1);
            run(1500);  // the striker back at rest
        }
    }
}

TEST_F(Belltower, StrikesAreForgottenWhenTheChamberIsLeft) {
    ASSERT_TRUE(start());
    gameData[caveWallClueSeen] = Value(true);
    enterFrom("vl_belltower2");
    const float bellX[5] = {0, 736, 564, 393, 222};
    auto strikeAll = [&](std::initializer_list<int> bells) {
        for (int k : bells) {
            tap(bellX[k], 80);
            run(1500);
        }
    };
    strikeAll({2, 3, 1});
    enterFrom("vl_belltower2");
    strikeAll({4, 3, 1});
    EXPECT_FALSE(slotSet(bellMelodySolved));
    strikeAll({2, 3, 1, 4, 3, 1});
    EXPECT_TRUE(slotSet(bellMelodySolved));
    settle();
    EXPECT_EQ(image("images/vl_belltower2_panel.png")->y, 550);
    EXPECT_EQ(image("images/vl_belltower2_glow.png")->alpha, 1);
    EXPECT_EQ(busy, 0);
}

TEST_F(Belltower, CubbyOrbFloatsUntilItIsTakenAndThenStaysStill) {
    ASSERT_TRUE(start());
    gameData[bellMelodySolved] = Value(true);
    enterFrom("vl_belltower2", "vl_closeup_belltower2nook");
    DisplayObject* orb = image("images/vl_closeup_piano2_orb.png");
    ASSERT_NE(orb, nullptr);
    Group* group = orb->parent();
    Sprite* sparks = nullptr;
    forEachObject(*group, [&](DisplayObject& o) {
        if (o.kind == DisplayObject::Kind::Sprite) sparks = static_cast<Sprite*>(&o);
    });
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_EQ(sparks->blendMode, BlendMode::Add);
    float y = group->y;
    steps(30);  // a quarter of the bob: sinking
    EXPECT_GT(group->y, y + 2);
    tap(480, 320);
    EXPECT_TRUE(carries(itemMysticalOrb3));
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(sparks->isPlaying());
    y = group->y;
    steps(30);
    EXPECT_EQ(group->y, y);
}

// ---- the compass circle --------------------------------------------------------------------

TEST_F(Belltower, CompassCircleKeepsTheChalkUprightAndHoldsEveryTouchForFourSeconds) {
    ASSERT_TRUE(start());
    gameData[blueprintOverlayPlaced] = Value(true);
    enterFrom("vl_belltower1", "vl_closeup_blueprints");
    auto* chalk = image("images/vl_closeup_blueprints_chalk.png");
    ASSERT_NE(chalk, nullptr);
    Group* arm = chalk->parent();
    use(itemDraftingCompass);
    double start = now() + 1000.0 / 60;  // the touch comes in on the next frame
    tap(480, 320);
    EXPECT_TRUE(slotSet(blueprintCircleDrawn));
    EXPECT_NE(read("journalpages.txt").find("page10"), std::string::npos);  // saved with the slot
    until(start + 1000);
    EXPECT_EQ(chalk->y, -260);  // at the top of the circle
    Engine::get().audio().clearLog();
    for (double d : {375.0, 750.0, 1520.0, 2250.0, 2980.0}) {
        SCOPED_TRACE(d);
        until(start + 1000 + d);
        EXPECT_NEAR(arm->rotation, 360 * d / 3000, 2.5);
        EXPECT_FLOAT_EQ(chalk->rotation, -arm->rotation);
        EXPECT_EQ(busy, 1);
        EXPECT_FALSE(played("sfx_journalentry"));
        if (d == 1520) {  // past the bottom: the first half drawn, the second begun
            DisplayObject* sweep1 = inMask("images/vl_closeup_blueprints_circlemask1.jpg");
            DisplayObject* sweep2 = inMask("images/vl_closeup_blueprints_circlemask2.jpg");
            ASSERT_TRUE(sweep1 && sweep2);
            EXPECT_EQ(sweep1->rotation, 180);
            EXPECT_EQ(sweep1->width, 820);
            EXPECT_EQ(sweep2->alpha, 1);
            EXPECT_GT(sweep2->rotation, 0);
            EXPECT_LT(sweep2->rotation, 10);
        }
    }
    until(start + 4000 + 20);
    EXPECT_TRUE(played("sfx_journalentry"));
    EXPECT_EQ(arm->rotation, 360);
    EXPECT_EQ(image("images/vl_closeup_blueprints_glow6.jpg")->alpha, 1);
    settle();
    EXPECT_EQ(chalk->alpha, 0);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_blueprints");
}

}  // namespace
}  // namespace qv::test
