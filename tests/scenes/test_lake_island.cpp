// The lake and the island: the oars and the crossing, the rainbow and the lake water, the boat's
// bob and the water that stop with their scene, the island's rise and the cave doors, the
// octopus tiles, the shell board and its panel, the pedestal and the cave wall; the lake loop
// across the shore and the cave; closes in the middle of each step; the flows' prepared saves.
#include <algorithm>
#include <filesystem>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "engine/Audio.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/library/IslandPuzzles.hpp"
#include "tests/promises/Checker.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;
namespace fs = std::filesystem;

const std::string kLakeLoop = "sounds/sfx_vl_lakeside_water.wav";

class LakeIsland : public SceneFixture {
protected:
    static void carrying(int item) {
        updateInventory(item);
        settle();
    }
    static void holding(int item) { hud::selectItem(itemName(item)); }
    // Enters the location in game mode, from elsewhere if it is on show already.
    void visit(const std::string& scene) {
        hud::changeHUDtoGame();
        if (stagehand::currentSceneName() == scene) enter(scene == "vl_island2" ? "vl_island1" : "vl_island2");
        enter(scene);
    }
    static bool wrongItemText() { return hud::bannerText() >= 1 && hud::bannerText() <= 3; }
    static bool loopPlaying() {
        Audio& a = Engine::get().audio();
        return a.isPlaying(3) && a.nameOf(a.playingOn(3)) == kLakeLoop && a.volume(3) > 0;
    }
    static std::vector<Sprite*> sprites() {
        std::vector<Sprite*> found;
        forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
            if (o.kind == DisplayObject::Kind::Sprite) found.push_back(static_cast<Sprite*>(&o));
        });
        return found;
    }
};

// ---- the lakeside --------------------------------------------------------------------------

TEST_F(LakeIsland, OarsGoInTheBoatThenEitherWayRowsAcrossMarkingTheFirstTripOnce) {
    ASSERT_TRUE(start());
    given({oarsTaken});
    carrying(itemOars);
    carrying(itemSymbolWheel);
    visit("vl_lakeside");
    EXPECT_TRUE(mapHasTile(30));

    // Without oars the boat answers, the far island says its line whatever is held, and
    // nothing leaves the satchel.
    tap(475, 380);
    EXPECT_EQ(hud::bannerText(), 84);
    holding(itemSymbolWheel);
    tap(475, 380);
    EXPECT_TRUE(wrongItemText());
    EXPECT_EQ(currentInv, itemName(itemSymbolWheel));
    tap(810, 145);
    EXPECT_EQ(hud::bannerText(), 85);
    EXPECT_EQ(currentInv, itemName(itemSymbolWheel));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_lakeside");
    EXPECT_TRUE(carries(itemOars) && carries(itemSymbolWheel));

    SaveOrder order(saves);
    holding(itemOars);
    Engine::get().audio().clearLog();
    tap(475, 380);
    EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));  // in the boat before it leaves the satchel
    EXPECT_TRUE(slotSet(oarsInBoat));
    EXPECT_FALSE(carries(itemOars));
    EXPECT_EQ(removedHints[57], 0);
    EXPECT_EQ(hud::bannerText(), 86);
    EXPECT_TRUE(played("sfx_vl_place_oars"));
    EXPECT_EQ(image("images/vl_lakeside_boatoars.png")->parent()->alpha, 1);

    struct Trip {
        float x, y;
    };
    for (Trip t : {Trip{810, 145}, Trip{475, 380}}) {
        SCOPED_TRACE(t.x);
        visit("vl_lakeside");
        // The first trip marks its hint; a later one leaves the saved list alone.
        std::string hintsBefore = read("removedhints.txt");
        Engine::get().audio().clearLog();
        tap(t.x, t.y);
        EXPECT_TRUE(played("sfx_vl_paddle_boat"));
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), "vl_island1");
        EXPECT_EQ(removedHints[58], 0);
        if (t.x == 475) {
            EXPECT_EQ(read("removedhints.txt"), hintsBefore);
        }
        EXPECT_FALSE(fadedAmbient());
        EXPECT_TRUE(loopPlaying());
    }
}

TEST_F(LakeIsland, RainbowAndTheLakeWaterOnlyWhileTheRainbowStands) {
    ASSERT_TRUE(start());
    struct Case {
        bool activated, starTaken, rainbow;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.activated) + std::to_string(c.starTaken));
        gameData[rainbowActivated] = Value(c.activated);
        gameData[lakeStarTaken] = Value(c.starTaken);
        gameData[lakeRainbowFaded] = Value(false);
        visit("vl_lakeside");
        EXPECT_EQ(image("images/vl_lakeside_rainbow.png")->alpha, c.rainbow ? 1 : 0);
        tap(830, 430);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.rainbow ? "vl_closeup_lakewater" : "vl_lakeside");
    }
    // The first build after the star notes that the rainbow has gone, without the lock.
    visit("vl_lakeside");
    EXPECT_TRUE(slotSet(lakeRainbowFaded));
    EXPECT_EQ(busy, 0);
}

TEST_F(LakeIsland, LakeWaterGivesTheStarOnceAndLeavesNoHandlerBehind) {
    ASSERT_TRUE(start());
    given({rainbowActivated});
    visit("vl_lakeside");
    const size_t before = frameListenerCount();
    for (int visitNo = 1; visitNo <= 3; ++visitNo) {
        SCOPED_TRACE(visitNo);
        tap(830, 430);
        settle();
        ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_lakewater");
        auto* drift = image("images/vl_closeup_lakewater_bg.jpg")->parent();
        float x = drift->x;
        run(200);
        EXPECT_NE(drift->x, x);  // it sways
        stagehand::currentScene()->cleanUp();
        stagehand::changeScene("vl_lakeside", "fade");
        settle();
        EXPECT_EQ(frameListenerCount(), before);
    }
    tap(830, 430);
    settle();
    tap(480, 320);
    EXPECT_TRUE(carries(itemGlowingStar3));
    EXPECT_TRUE(slotSet(lakeStarTaken));
    EXPECT_EQ(removedHints[77], 0);
    EXPECT_EQ(hud::bannerText(), 40);
    EXPECT_EQ(image("images/vl_closeup_lakewater_star.jpg")->alpha, 1);
    hud::clearText();
    tap(480, 320);
    EXPECT_EQ(std::count(inv.begin(), inv.end(), itemName(itemGlowingStar3)), 1);
    EXPECT_EQ(hud::bannerText(), 0);
}

TEST_F(LakeIsland, BobAndWaterStopWithTheSceneAndTheBoatIsLetGo) {
    ASSERT_TRUE(start());
    visit("vl_lakeside");
    auto* hull = image("images/vl_lakeside_boat.png")->parent();
    std::weak_ptr<DisplayObject> weakHull = hull->shared_from_this();
    run(500);
    EXPECT_GT(hull->y, 400);
    EXPECT_GT(hull->rotation, 0);
    Sprite* water = sprites().at(0);
    EXPECT_TRUE(water->isPlaying());

    // Left in the middle of a bob: that bob ends, and none follows.
    stagehand::currentScene()->cleanUp();
    EXPECT_FALSE(water->isPlaying());
    run(1600);
    float y = hull->y, turn = hull->rotation;
    run(2000);
    EXPECT_EQ(hull->y, y);
    EXPECT_EQ(hull->rotation, turn);
    enter("vl_closeup_treeroots");
    EXPECT_TRUE(weakHull.expired());
}

TEST_F(LakeIsland, TheLakeLoopGoesOnIntoTheCloseUpsAndFadesOnTheWayBack) {
    ASSERT_TRUE(start());
    given({rainbowActivated});
    struct Case {
        float x, y;
        bool fades;
    } cases[] = {{50, 300, false}, {830, 430, false}, {480, 615, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        visit("vl_lakeside");
        ASSERT_TRUE(loopPlaying());
        Engine::get().audio().clearLog();
        tap(c.x, c.y);
        EXPECT_EQ(fadedAmbient(), c.fades);
        settle();
    }
}

// ---- the island shore ----------------------------------------------------------------------

TEST_F(LakeIsland, ConchRaisesTheIslandUnderTheLockWhileItShakes) {
    ASSERT_TRUE(start());
    given({conchTaken});
    carrying(itemConchShell);
    carrying(itemOars);
    visit("vl_island1");
    tap(360, 370);
    EXPECT_EQ(hud::bannerText(), 87);
    holding(itemOars);
    tap(360, 370);
    EXPECT_TRUE(wrongItemText());

    SaveOrder order(saves);
    holding(itemConchShell);
    Engine::get().audio().clearLog();
    const double t0 = now() + 1000.0 / 60;  // the touch is taken on the next frame
    tap(360, 370);
    EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));  // risen before the conch leaves
    EXPECT_TRUE(slotSet(islandRisen));
    EXPECT_FALSE(carries(itemConchShell));
    EXPECT_EQ(removedHints[93], 0);
    EXPECT_TRUE(played("sfx_vl_conch_rising_island"));
    EXPECT_EQ(busy, 1);
    Scene* shore = stagehand::currentScene();
    auto* riser = image("images/vl_island1_riser.png");
    bool shookEarly = false, shook = false;
    while (now() - t0 < 4600 - 20) {
        steps(1);
        bool off = shore->x != 0 || shore->y != 0;
        if (now() - t0 < 1400 - 20) shookEarly |= off;
        shook |= off;
        ASSERT_EQ(busy, 1);
    }
    EXPECT_FALSE(shookEarly);
    EXPECT_TRUE(shook);
    run(40);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(riser->y, 320);
    EXPECT_EQ(shore->x, 0);
    EXPECT_EQ(shore->y, 0);
    // The doors show from the next build; the cave entrance now leads to the octopus tiles.
    EXPECT_EQ(image("images/vl_island1_door1.png")->alpha, 0);
    visit("vl_island1");
    EXPECT_EQ(image("images/vl_island1_door1.png")->alpha, 1);
    tap(420, 380);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_octopus");
}

TEST_F(LakeIsland, ClosedMidRiseOrMidOpeningComesBackAtTheEnd) {
    ASSERT_TRUE(start());
    given({conchTaken});
    markHintDone(92);
    carrying(itemConchShell);
    auto broken = [this] { return promises::checkPromises(saves); };
    visit("vl_island1");
    holding(itemConchShell);
    tap(360, 370);
    run(2000);
    EXPECT_EQ(broken(), std::vector<std::string>{});
    ASSERT_TRUE(start());
    visit("vl_island1");
    EXPECT_EQ(image("images/vl_island1_riser.png")->y, 320);
    EXPECT_EQ(busy, 0);

    given({octopusSolved});
    visit("vl_island1");
    EXPECT_TRUE(slotSet(caveDoorsOpened));
    run(1500);  // the doors half open
    ASSERT_TRUE(start());
    visit("vl_island1");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_island1_cave.jpg")->alpha, 1);
    EXPECT_EQ(image("images/vl_island1_door1.png")->alpha, 0);
    tap(420, 380);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_island2");
}

TEST_F(LakeIsland, OctopusSolvedInFourteenSwapsOpensTheDoorsOnTheWayBack) {
    ASSERT_TRUE(start());
    given({islandRisen});
    visit("vl_island1");
    tap(420, 380);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_octopus");
    auto highlightOf = [](int cell) {
        Point c = octopusCellCentre(cell);
        Shape* found = nullptr;
        forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
            if (o.kind == DisplayObject::Kind::Rect && o.parent() && o.parent()->x == c.x && o.parent()->y == c.y)
                found = static_cast<Shape*>(&o);
        });
        return found;
    };
    auto touch = [](int cell) {
        Point c = octopusCellCentre(cell);
        tap(c.x, c.y);
    };

    // A tile touched twice is let go, and both touches sound.
    Engine::get().audio().clearLog();
    touch(1);
    EXPECT_FLOAT_EQ(highlightOf(1)->alpha, 0.2f);
    touch(1);
    EXPECT_EQ(highlightOf(1)->alpha, 0);
    EXPECT_EQ(std::count_if(Engine::get().audio().log().begin(), Engine::get().audio().log().end(),
                            [](const AudioEvent& e) { return e.op == "play" && e.name.find("octopus_puzzle") != std::string::npos; }),
              2);
    EXPECT_EQ(savedOctopusGrid(), octopusStart());

    // Each swap takes the picture that belongs in the first cell from where it lies.
    int swaps = 0, from = 0;
    for (int k = 1; k <= kOctopusCells; ++k) {
        OctopusGrid grid = savedOctopusGrid();
        if (grid[size_t(k - 1)] == k) continue;
        from = int(std::find(grid.begin(), grid.end(), k) - grid.begin()) + 1;
        touch(k);
        if (++swaps == 14) break;
        touch(from);
        EXPECT_EQ(savedSlot(octopusTiles + k), std::to_string(k));
        EXPECT_FALSE(slotSet(octopusSolved));
    }
    ASSERT_EQ(swaps, 14);
    // The last swap, frame by frame: solved and saved at once, and the lock held until the
    // change of scene, so that a touch in between does nothing.
    Point last = octopusCellCentre(from);
    Vec2 at = Engine::get().designToDevice(last.x, last.y);
    Engine::get().injectTouch(TouchEvent::Began, at.x, at.y);
    steps(1);
    EXPECT_TRUE(octopusInOrder(savedOctopusGrid()));
    EXPECT_TRUE(slotSet(octopusSolved));
    EXPECT_EQ(removedHints[94], 0);
    EXPECT_EQ(busy, 1);
    Engine::get().injectTouch(TouchEvent::Ended, at.x, at.y);
    touch(1);
    touch(2);
    EXPECT_TRUE(octopusInOrder(savedOctopusGrid()));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_island1");
    EXPECT_TRUE(slotSet(caveDoorsOpened));
    EXPECT_TRUE(played("sfx_vl_open_cave"));
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_island1_door1.png")->x, 332);
    EXPECT_EQ(image("images/vl_island1_door2.png")->x, 492);
    EXPECT_EQ(stagehand::currentScene()->x, 0);
}

TEST_F(LakeIsland, DamagedOctopusTilesAreLaidOutFromTheStart) {
    ASSERT_TRUE(start());
    for (int k = 1; k <= kOctopusCells; ++k) gameData[size_t(octopusTiles + k)] = Value(k);
    gameData[size_t(octopusTiles + 5)] = Value(40);
    saveGameData();
    ASSERT_TRUE(start());
    given({islandRisen});
    enter("vl_closeup_octopus");
    EXPECT_NE(image("images/vl_closeup_octopus_t4.jpg"), nullptr);
    Point first = octopusCellCentre(1);
    EXPECT_EQ(image("images/vl_closeup_octopus_t4.jpg")->parent()->x, first.x);
    EXPECT_EQ(image("images/vl_closeup_octopus_t40.jpg"), nullptr);
}

TEST_F(LakeIsland, ShoreExitsFadeTheLoopButTheBoatKeepsIt) {
    ASSERT_TRUE(start());
    struct Case {
        std::initializer_list<int> slots;
        float x, y;
        const char* to;
        bool fades;
    } cases[] = {
        {{}, 720, 280, "vl_closeup_shellpuzzle", true},
        {{shellPuzzleSolved}, 720, 280, "vl_closeup_shellpuzzle2", true},
        {{islandRisen}, 420, 380, "vl_closeup_octopus", true},
        {{octopusSolved, caveDoorsOpened}, 420, 380, "vl_island2", true},
        {{}, 160, 480, "vl_lakeside", false},
        {{}, 480, 615, "vl_lakeside", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        given(c.slots);
        visit("vl_island1");
        ASSERT_TRUE(loopPlaying());
        Engine::get().audio().clearLog();
        tap(c.x, c.y);
        EXPECT_EQ(fadedAmbient(), c.fades);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.to);
    }
    // The niche is shut once the key is taken.
    given({pianoKeyTaken});
    visit("vl_island1");
    tap(720, 280);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_island1");
}

// ---- the shell board -----------------------------------------------------------------------

TEST_F(LakeIsland, ShellsSlideUnderTheLockAndTheGoalCountsOnlyOnceTheClueIsSeen) {
    ASSERT_TRUE(start());
    enter("vl_closeup_shellpuzzle");
    auto touch = [](int row, int column) {
        Point c = shellPlaceCentre((row - 1) * 3 + column - 1);
        tap(c.x, c.y);
    };
    // Two above the gap: nothing.
    touch(1, 2);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(savedShellBoard(), shellStart());

    // A diagonal slide takes 700 ms; the board is saved as it starts; a touch meanwhile does nothing.
    touch(2, 3);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(savedSlot(shellCells + 6), "0");
    EXPECT_EQ(savedSlot(shellCells + 8), "1");
    touch(1, 2);
    EXPECT_EQ(slotNumber(shellCells + 2), 2);
    run(700 - 33 - 50);
    EXPECT_EQ(busy, 1);
    run(50);
    EXPECT_EQ(busy, 0);

    // The rest of the shortest way into the goal, before the telescope's view: nothing opens.
    for (auto [r, c] : {std::pair{1, 2}, {2, 1}, {3, 2}, {2, 3}, {1, 3}}) {
        touch(r, c);
        settle();
    }
    EXPECT_TRUE(shellGoal(savedShellBoard()));
    EXPECT_FALSE(slotSet(shellPuzzleSolved));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_shellpuzzle");

    // With the view seen, the goal counts only after a move into it: out and back again.
    given({telescopeClueSeen});
    touch(2, 3);
    settle();
    EXPECT_FALSE(slotSet(shellPuzzleSolved));
    const double began = now() + 1000.0 / 60;  // the touch is taken on the next frame
    touch(1, 3);
    EXPECT_TRUE(slotSet(shellPuzzleSolved));  // saved as the winning shell starts to move
    EXPECT_EQ(removedHints[59], 0);
    while (now() < began + 600 - 1) steps(1);  // the frame on which the slide ends
    EXPECT_EQ(busy, 1);
    touch(2, 3);  // the next frame, before the change: the lock is still held
    EXPECT_EQ(savedSlot(shellCells + 3), "0");
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_shellpuzzle2");
}

TEST_F(LakeIsland, PanelDropsOnceUncoveringTheKey) {
    ASSERT_TRUE(start());
    given({shellPuzzleSolved});
    enterNow("vl_closeup_shellpuzzle2");
    EXPECT_TRUE(slotSet(shellPanelDropped));
    EXPECT_EQ(busy, 1);  // the change's lock or the drop's: a touch does nothing
    auto* panel = image("images/vl_closeup_shellpuzzle2_panel.jpg");
    auto* key = image("images/vl_closeup_shellpuzzle2_key.jpg");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(key->alpha, 0);
    run(200 + 550 + 1200 - 50);
    EXPECT_EQ(key->alpha, 1);
    EXPECT_EQ(panel->xScale, 0.95f);
    EXPECT_EQ(busy, 1);
    tap(480, 320);
    EXPECT_FALSE(carries(itemPianoKey));
    run(50);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(panel->y, 920);

    // Left before the key is taken: the next build shows the key at once, with no panel.
    visit("vl_island1");
    tap(720, 280);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_shellpuzzle2");
    EXPECT_EQ(image("images/vl_closeup_shellpuzzle2_panel.jpg"), nullptr);
    EXPECT_EQ(image("images/vl_closeup_shellpuzzle2_key.jpg")->alpha, 1);
    tap(480, 320);
    EXPECT_TRUE(carries(itemPianoKey));
    EXPECT_TRUE(slotSet(pianoKeyTaken));
    EXPECT_EQ(removedHints[60], 0);
    EXPECT_EQ(hud::bannerText(), 88);
    EXPECT_EQ(image("images/vl_closeup_shellpuzzle2_key.jpg")->alpha, 0);
}

TEST_F(LakeIsland, DamagedShellBoardIsLaidOutFromTheStart) {
    ASSERT_TRUE(start());
    for (int p = 1; p <= 9; ++p) gameData[size_t(shellCells + p)] = Value(2);
    saveGameData();
    ASSERT_TRUE(start());
    enter("vl_closeup_shellpuzzle");
    int gold = 0, silver = 0;
    forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
        if (o.kind != DisplayObject::Kind::Image) return;
        gold += static_cast<Image&>(o).path == "images/vl_goldshell.png";
        silver += static_cast<Image&>(o).path == "images/vl_silvershell.png";
    });
    EXPECT_EQ(gold, 3);
    EXPECT_EQ(silver, 5);
    Point gap = shellPlaceCentre(7);
    tap(gap.x, gap.y - 234);  // the shell above the start's gap moves
    EXPECT_EQ(busy, 1);
}

// ---- the cave ------------------------------------------------------------------------------

TEST_F(LakeIsland, PedestalGivesTheRingFirstThenTakesTheShardAndLightsTheCave) {
    ASSERT_TRUE(start());
    given({islandRisen, octopusSolved, caveDoorsOpened, mirrorShardTaken});
    carrying(itemMirrorShard);
    visit("vl_island2");
    EXPECT_EQ(sprites().at(0)->sheet->path, "images/vl_imagesheet_island2water.png");
    tap(300, 290);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_pedestal");

    // The shard held before the ring is taken: the touch takes the ring and keeps the shard.
    holding(itemMirrorShard);
    tap(480, 320);
    EXPECT_TRUE(carries(itemMagicRing));
    EXPECT_TRUE(carries(itemMirrorShard));
    EXPECT_EQ(removedHints[95], 0);
    EXPECT_EQ(hud::bannerText(), 121);
    EXPECT_EQ(image("images/vl_closeup_pedestal_bg1.jpg")->alpha, 0);
    tap(480, 320);
    EXPECT_EQ(hud::bannerText(), 122);
    holding(itemMagicRing);
    tap(480, 320);
    EXPECT_TRUE(wrongItemText());

    SaveOrder order(saves);
    holding(itemMirrorShard);
    tap(480, 320);
    EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));  // set before it leaves the satchel
    EXPECT_TRUE(slotSet(pedestalMirrorPlaced));
    EXPECT_FALSE(carries(itemMirrorShard));
    EXPECT_EQ(removedHints[97], 0);
    EXPECT_EQ(image("images/vl_closeup_pedestal_bg3.jpg")->alpha, 1);
    run(1000 - 50);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_pedestal");
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_island2");
    EXPECT_NE(image("images/vl_island3_bg.jpg"), nullptr);
    EXPECT_EQ(sprites().at(0)->sheet->path, "images/vl_imagesheet_island3water.jpg");
    tap(300, 290);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_island2");
}

TEST_F(LakeIsland, CaveWallSaysItsLineInTheDarkAndGivesPageFiveInTheLight) {
    ASSERT_TRUE(start());
    given({islandRisen, octopusSolved, caveDoorsOpened});
    visit("vl_island2");
    tap(760, 175);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_cavewall");
    tap(480, 320);
    EXPECT_EQ(hud::bannerText(), 120);
    EXPECT_FALSE(slotSet(caveWallClueSeen));
    EXPECT_TRUE(unlockedJournalPages.empty());

    given({ringTaken, pedestalMirrorPlaced});
    visit("vl_island2");
    SaveOrder order(saves);
    tap(760, 175);
    settle();
    EXPECT_TRUE(order.inOrder("journalpages.txt", "gamedata.txt"));  // the page before its slot
    EXPECT_NE(image("images/vl_closeup_cavewall2_bg.jpg"), nullptr);
    EXPECT_EQ(unlockedJournalPages, std::vector<std::string>{"page5"});
    EXPECT_TRUE(slotSet(caveWallClueSeen));
    EXPECT_EQ(removedHints[98], 0);
    hud::clearText();
    tap(480, 320);
    EXPECT_EQ(hud::bannerText(), 0);
    visit("vl_island2");
    tap(760, 175);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_island2");
}

TEST_F(LakeIsland, LeavingTheCaveStopsTheDripsAndTheShoreLoopPlaysThroughItsFade) {
    ASSERT_TRUE(start());
    given({islandRisen, octopusSolved, caveDoorsOpened});
    visit("vl_island1");
    tap(420, 380);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_island2");
    Engine::get().audio().clearLog();
    run(3600);
    EXPECT_TRUE(played("sfx_vl_cave_drip"));

    // Back to the shore at once: the cave fades channel 3 as the shore starts its loop there.
    tap(480, 615);
    EXPECT_TRUE(fadedAmbient());
    Engine::get().audio().clearLog();
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_island1");
    run(5000);
    EXPECT_FALSE(played("sfx_vl_cave_drip"));
    EXPECT_TRUE(loopPlaying());
}

// ---- the flows' prepared games -------------------------------------------------------------

TEST(LakeIslandFlows, StartFromSavesThatKeepEveryPromise) {
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests/scenes/scripts/library")) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".saves" || (name.rfind("lake_", 0) != 0 && name.rfind("island_", 0) != 0)) continue;
        ++folders;
        for (const auto& broken : promises::checkPromises(entry.path())) ADD_FAILURE() << entry.path().filename() << ": " << broken;
    }
    EXPECT_GT(folders, 0);
}

}  // namespace
}  // namespace qv::test
