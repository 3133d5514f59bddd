// The garden, the fountain square and the aqueduct: the order in which each step saves what it
// gives or uses, kills in the middle of the one-shot animations, the rope with and without the
// log split, the fountain's water loop on its ways out, the floating flower, and the prepared
// saves of the region's flows held to the game's promises.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

class Garden : public SceneFixture {
protected:
    // The game started on an empty save folder, as a new install is.
    bool startFresh() {
        stop();
        for (const auto& f : std::filesystem::directory_iterator(saves)) std::filesystem::remove_all(f.path());
        return start();
    }
    // Enters the location in game mode, building it afresh when it is on show already.
    void visit(const std::string& scene) {
        hud::changeHUDtoGame();
        if (stagehand::currentSceneName() == scene) enter(scene == "vl_garden" ? "vl_fountain" : "vl_garden");
        enter(scene);
    }
    static void give(int item) {
        if (!carries(item)) updateInventory(item);
    }
    static void choose(int item) {
        hud::raiseInventory();
        settle();
        hud::selectItem(itemName(item));
    }
    static Sprite* sprite(const std::string& sheet) {
        Sprite* found = nullptr;
        if (Scene* s = stagehand::currentScene())
            forEachObject(*s, [&](DisplayObject& o) {
                if (!found && o.kind == DisplayObject::Kind::Sprite && static_cast<Sprite&>(o).sheet->path == sheet)
                    found = static_cast<Sprite*>(&o);
            });
        return found;
    }
    static void tapBack() {
        float x = 0, y = 0;
        ASSERT_TRUE(hud::controlCentre("back", x, y));
        tapDevice(x, y);
    }
};

// Every step that gives an item saves it before the slot that says so; every step that uses one
// up saves the slot first; the flower code reaches the journal before its hint says it was read.
TEST_F(Garden, EachStepSavesWhatItGivesOrUsesInTheSafeOrder) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* scene;
        float x, y;
        const char* first;
        const char* second;
    } cases[] = {
        {"sun statue", [] {}, "vl_fountain", 180, 420, "inventory.txt", "gamedata.txt"},
        {"red flower", [] { gameData[jeweledFlowerPlaced] = gameData[flowerCaseOpened] = Value(true); }, "vl_garden", 800, 240,
         "inventory.txt", "gamedata.txt"},
        {"ladder", [] { gameData[aqueductWallDropped] = Value(true); }, "vl_aqueduct", 845, 270, "inventory.txt", "gamedata.txt"},
        {"brass key", [] { gameData[pipesSolved] = Value(true); }, "vl_closeup_fountain", 480, 320, "inventory.txt",
         "gamedata.txt"},
        {"jeweled flower", [] { give(itemJeweledFlower); }, "vl_closeup_flower", 480, 320, "gamedata.txt", "inventory.txt"},
        {"silver casting", [] { give(itemSilverCasting); }, "vl_closeup_manhole", 480, 320, "gamedata.txt", "inventory.txt"},
        {"flower code", [] {}, "vl_fountain", 350, 150, "journalpages.txt", "removedhints.txt"},
    };
    const int used[] = {itemJeweledFlower, itemSilverCasting};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startFresh());
        SaveOrder order(saves);
        c.prepare();
        saveGameData();
        visit(c.scene);
        for (int item : used)
            if (carries(item)) choose(item);
        order.saved();
        tap(c.x, c.y);
        EXPECT_TRUE(order.inOrder(c.first, c.second));
        settle();
    }
}

TEST_F(Garden, RopeCutDropsTheWallAndTakesTheHatchetOnlyAtItsSecondUse) {
    for (bool logSplit : {false, true}) {
        SCOPED_TRACE(logSplit);
        ASSERT_TRUE(startFresh());
        gameData[logChopped] = Value(logSplit);
        give(itemHatchet);
        visit("vl_aqueduct");
        Scene* room = stagehand::currentScene();
        choose(itemHatchet);
        tap(845, 270);
        // Saved as dropped before the wall moves, and before the hatchet leaves.
        EXPECT_EQ(savedSlot(aqueductWallDropped), "true");
        EXPECT_EQ(removedHints[70], 0);
        EXPECT_EQ(carries(itemHatchet), !logSplit);
        EXPECT_TRUE(played("sfx_vl_cut_rope_drop_wall"));
        EXPECT_EQ(busy, 1);
        // The room shakes harder as the wall falls.
        float most = 0;
        for (double end = now() + 700; now() < end;) {
            steps(1);
            most = std::max({most, std::fabs(room->x), std::fabs(room->y)});
        }
        EXPECT_GT(most, 1);
        tap(845, 270);  // falling: nothing
        EXPECT_FALSE(carries(itemWoodenLadder));
        settle();
        EXPECT_EQ(room->x, 0);
        EXPECT_EQ(room->y, 0);
        EXPECT_EQ(image("images/vl_aqueduct_wall.png")->y, 800);
        tap(845, 270);
        EXPECT_TRUE(carries(itemWoodenLadder));
        EXPECT_TRUE(slotSet(aqueductLadderTaken));
        EXPECT_EQ(image("images/vl_aqueduct_ladder.jpg")->alpha, 0);
    }
}

// A close in the middle of a one-shot animation: the garden's case and the aqueduct's water
// come back in their end state and do not play again; the fountain's cover, whose flag is saved
// at its end, slides again; the wall stays dropped.
TEST_F(Garden, RestartMidAnimationShowsTheEndOrPlaysAgain) {
    struct Case {
        const char* scene;
        std::function<void()> prepare;
        double killAfter;
        std::function<void(Garden&)> check;
    } cases[] = {
        {"vl_garden", [] { gameData[jeweledFlowerPlaced] = Value(true); }, 1200,
         [](Garden& t) {
             EXPECT_TRUE(slotSet(flowerCaseOpened));
             EXPECT_EQ(busy, 0);
             EXPECT_EQ(t.sprite("images/vl_imagesheet_garden_flowershield.jpg")->alpha, 0);
             auto* glow = t.image("images/vl_shrine1_orbglow1.png");
             EXPECT_EQ(glow->alpha, 1);
             EXPECT_EQ(glow->parent()->alpha, 1);
             float turned = glow->rotation;
             run(100);
             EXPECT_GT(glow->rotation, turned);
         }},
        {"vl_aqueduct", [] { gameData[pipesSolved] = Value(true); }, 2000,
         [](Garden& t) {
             EXPECT_TRUE(slotSet(aqueductWaterReleased));
             EXPECT_EQ(busy, 0);
             EXPECT_FALSE(played("sfx_vl_aqueduct_water"));
             EXPECT_EQ(t.image("images/vl_aqueduct_key.png")->alpha, 0);
             int water = 0, full = 0;
             forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
                 if (o.kind != DisplayObject::Kind::Rect || o.fill.a != 0.5f) return;
                 ++water;
                 if (o.xScale == 1 && o.yScale == 1) ++full;
             });
             EXPECT_EQ(water, 8);
             EXPECT_EQ(full, 8);
         }},
        {"vl_fountain", [] { gameData[grateUnlocked] = Value(true); }, 1000,
         [](Garden& t) {
             EXPECT_TRUE(slotSet(grateCoverMoved));
             EXPECT_EQ(t.image("images/vl_fountain_manhole.png")->x, 750);
         }},
        {"vl_aqueduct", [] { give(itemHatchet); }, 700,
         [](Garden& t) {
             EXPECT_EQ(t.image("images/vl_aqueduct_wall.png")->alpha, 0);
             EXPECT_EQ(t.image("images/vl_aqueduct_ladder.jpg")->alpha, 1);
             EXPECT_TRUE(carries(itemHatchet));
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(startFresh());
        c.prepare();
        saveGameData();
        hud::changeHUDtoGame();
        enterNow(c.scene);
        if (carries(itemHatchet)) {
            choose(itemHatchet);
            tap(845, 270);
        }
        run(c.killAfter);
        ASSERT_GT(busy, 0);
        ASSERT_TRUE(start());
        Engine::get().audio().clearLog();
        visit(c.scene);
        settle();
        c.check(*this);
        if (std::string(c.scene) == "vl_fountain") {
            // The slide played again, and from then on the cover is gone.
            visit(c.scene);
            EXPECT_EQ(image("images/vl_fountain_manhole.png"), nullptr);
        }
    }
}

TEST_F(Garden, FountainWaterGoesOnIntoItsCloseUpAndFadesOnTheWayToTheGarden) {
    ASSERT_TRUE(start());
    gameData[pipesSolved] = Value(true);
    visit("vl_fountain");
    Audio& audio = Engine::get().audio();
    EXPECT_TRUE(audio.isPlaying(3));
    Sprite* water = sprite("images/vl_imagesheet_fountain.jpg");
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->isPlaying());
    audio.clearLog();

    tap(845, 220);
    EXPECT_FALSE(water->isPlaying());
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_fountain");
    EXPECT_FALSE(fadedAmbient());
    EXPECT_TRUE(audio.isPlaying(3));
    tapBack();
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_fountain");
    EXPECT_FALSE(fadedAmbient());
    EXPECT_FALSE(played("sfx_vl_fountain_water"));  // the same loop went on, not started again

    tap(480, 615);
    EXPECT_TRUE(fadedAmbient());
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_garden");
}

TEST_F(Garden, FountainCloseUpAfterTheKeyShowsOnlyTheWaterAtHalfOpacity) {
    ASSERT_TRUE(start());
    gameData[pipesSolved] = gameData[brassKeyTaken] = Value(true);
    visit("vl_fountain");
    enter("vl_closeup_fountain");
    Sprite* withKey = sprite("images/vl_imagesheet_fountainkey.jpg");
    Sprite* withoutKey = sprite("images/vl_imagesheet_fountainnokey.jpg");
    ASSERT_TRUE(withKey && withoutKey);
    EXPECT_EQ(withKey->alpha, 0);
    EXPECT_EQ(withoutKey->alpha, 0.5f);
    EXPECT_TRUE(withoutKey->isPlaying());
    tap(480, 320);
    EXPECT_FALSE(carries(itemBrassKey));
}

// The flower bobs a few units below its rest while it floats; taking it stops the motion at once.
TEST_F(Garden, FloatingFlowerBobsUntilTakenAndThenStaysStill) {
    ASSERT_TRUE(start());
    gameData[jeweledFlowerPlaced] = gameData[flowerCaseOpened] = Value(true);
    visit("vl_garden");
    Group* flower = image("images/vl_garden_flower.png")->parent();
    float top = flower->y, bottom = flower->y;
    for (int i = 0; i < 120; ++i) {
        steps(1);
        top = std::min(top, flower->y);
        bottom = std::max(bottom, flower->y);
    }
    EXPECT_NEAR(top, 0, 0.01);
    EXPECT_NEAR(bottom, 3.8, 0.1);

    tap(800, 240);
    EXPECT_TRUE(carries(itemRedFlower));
    EXPECT_EQ(flower->alpha, 0);
    float still = flower->y;
    run(500);
    EXPECT_EQ(flower->y, still);
    tap(800, 240);
    EXPECT_EQ(hud::bannerText(), 59);
}

TEST_F(Garden, VinesGivePageTwoOnlyWhileTheirHintIsPending) {
    ASSERT_TRUE(start());
    visit("vl_fountain");
    tap(350, 150);
    settle();
    EXPECT_EQ(unlockedJournalPages, std::vector<std::string>{"page2"});
    EXPECT_EQ(removedHints[13], 0);
    Engine::get().audio().clearLog();
    tap(350, 150);
    settle();
    EXPECT_FALSE(played("sfx_journalentry"));
    EXPECT_EQ(unlockedJournalPages.size(), 1u);
}

// The flows start from states a game can reach.
TEST(GardenFlows, StartFromSavesThatKeepEveryPromise) {
    int folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QV_SOURCE_DIR) / "tests/scenes/scripts/garden")) {
        if (entry.path().extension() != ".saves") continue;
        ++folders;
        for (const auto& broken : promises::checkPromises(entry.path())) ADD_FAILURE() << entry.path().filename() << ": " << broken;
    }
    EXPECT_GT(folders, 0);
}

}  // namespace
}  // namespace qv::test
