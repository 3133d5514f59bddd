// The shrine square, its orb shrine, the frog and its pearl: the stairs and the chapter, the
// rainbow over the way left, the frog's answers, the pearl gift played once, the socket's
// answers and the reveal; and the square played through by its script.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/Sound.hpp"
#include "engine/Script.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;
namespace fs = std::filesystem;


void standInNeighbours() {
    for (const char* name : {"vl_outside_planetarium", "vl_outside_alchemy"})
        if (!findScene(name)) registerScene(name, [] { return std::make_shared<Scene>(); });
}

class Shrine : public SceneFixture {
protected:
    void enterSquare() {
        standInNeighbours();
        hud::changeHUDtoGame();
        // Each visit builds the square afresh: step out first when already there.
        if (stagehand::currentSceneName() == "vl_shrine1") enter("vl_outside_planetarium");
        enter("vl_shrine1");
    }
    static bool wrongItemText() { return hud::bannerText() >= 1 && hud::bannerText() <= 3; }
};

TEST_F(Shrine, StairsAnswerUntilRevealedThenRaiseTheChapterOnce) {
    ASSERT_TRUE(start());
    enterSquare();
    tap(400, 175);
    run(100);
    EXPECT_EQ(hud::bannerText(), 44);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_shrine1");

    gameData[squareShrineOrbPlaced] = Value(true);
    gameData[shrineStairsRevealed] = Value(true);
    struct Case {
        int chapterBefore, chapterAfter, track;
    };
    for (Case c : {Case{1, 2, 3}, Case{2, 2, 3}, Case{3, 3, 4}}) {
        SCOPED_TRACE(c.chapterBefore);
        userSettings[7] = Value(c.chapterBefore);
        playMusic({c.chapterBefore + 1});
        enterSquare();
        tap(400, 175);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_alchemy");
        EXPECT_EQ(chapter(), c.chapterAfter);
        EXPECT_EQ(currentTrack(), c.track);
        EXPECT_NE(read("userdata.txt").find(std::to_string(c.chapterAfter)), std::string::npos);
    }
}

TEST_F(Shrine, RainbowKeepsItsTouchFromTheWayLeftWhileItStands) {
    ASSERT_TRUE(start());
    gameData[rainbowActivated] = Value(true);
    enterSquare();
    ASSERT_NE(image("images/vl_shrine1_rainbow.jpg"), nullptr);
    tap(180, 140);
    run(500);
    EXPECT_EQ(hud::bannerText(), 99);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_shrine1");

    gameData[lakeStarTaken] = Value(true);
    enterSquare();
    EXPECT_EQ(image("images/vl_shrine1_rainbow.jpg"), nullptr);
    tap(180, 140);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_planetarium");
}

// The croak swells the throat sac now and then and always lets it fall back to rest.
TEST_F(Shrine, FrogCroaksAndItsSacFallsBackToRest) {
    ASSERT_TRUE(start());
    enterSquare();
    auto* sac = image("images/vl_shrine1_frogthroat.png");
    ASSERT_NE(sac, nullptr);
    Engine::get().audio().clearLog();
    int atRest = 0, frames = 0;
    float most = 0;
    for (double end = now() + 20000; now() < end; ++frames) {
        steps(1);
        most = std::max(most, sac->alpha);
        if (sac->alpha == 0) ++atRest;
    }
    EXPECT_TRUE(played("sfx_vl_frog"));
    EXPECT_EQ(most, 1);
    EXPECT_GT(atRest, frames * 3 / 5);
}

TEST_F(Shrine, MetFrogWantsTheFirefliesAndPopsOneBubbleForAnEmptyHand) {
    ASSERT_TRUE(start());
    gameData[frogMet] = Value(true);
    updateInventory(itemHatchet);
    updateInventory(itemFireflies);
    enterSquare();
    auto* bubble = image("images/vl_shrine1_frogpop.png");
    ASSERT_NE(bubble, nullptr);

    tap(590, 450);
    run(600);
    EXPECT_EQ(hud::bannerText(), 0);
    EXPECT_GT(bubble->alpha, 0.5f);
    // A second touch while it shows does not start it over.
    tap(590, 450);
    EXPECT_GT(bubble->alpha, 0.5f);
    run(3000);
    EXPECT_EQ(bubble->alpha, 0);

    hud::raiseInventory();
    settle();
    hud::selectItem(itemName(itemHatchet));
    tap(590, 450);
    run(100);
    EXPECT_TRUE(wrongItemText());
    EXPECT_EQ(currentInv, itemName(itemHatchet));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_shrine1");
    EXPECT_FALSE(slotSet(frogFed));
}

TEST_F(Shrine, PearlGiftPlaysOnceAndHoldsEveryTouchUntilThePearlLands) {
    ASSERT_TRUE(start());
    gameData[frogMet] = Value(true);
    gameData[frogFed] = Value(true);
    standInNeighbours();
    hud::changeHUDtoGame();
    enterNow("vl_shrine1");
    runUntil("the change to end", 2000, [] { return !stagehand::changing(); });
    // Arrived: the gift is saved before anything moves, and it holds every touch.
    EXPECT_EQ(busy, 1);
    EXPECT_TRUE(slotSet(frogPearlGiven));
    EXPECT_EQ(savedSlot(frogPearlGiven), "true");
    for (auto [x, y] : {std::pair{425.f, 530.f}, {112, 300}, {590, 450}, {400, 175}, {840, 300}}) tap(x, y);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_shrine1");
    EXPECT_EQ(hud::bannerText(), 0);
    settle();
    EXPECT_EQ(busy, 0);
    auto* pearl = image("images/vl_shrine1_pearl.png");
    ASSERT_NE(pearl, nullptr);
    EXPECT_EQ(pearl->x, 430);
    EXPECT_EQ(pearl->y, 530);
    EXPECT_EQ(pearl->rotation, 0);
    EXPECT_EQ(pearl->alpha, 1);
    EXPECT_TRUE(played("sfx_vl_frog_gives_pearl"));

    // A later visit shows the pearl lying there without the gift.
    Engine::get().audio().clearLog();
    enterSquare();
    EXPECT_FALSE(played("sfx_vl_frog_gives_pearl"));
    EXPECT_EQ(image("images/vl_shrine1_pearl.png")->alpha, 1);

    gameData[pearlTaken] = Value(true);
    enterSquare();
    EXPECT_EQ(image("images/vl_shrine1_pearl.png")->alpha, 0);
    tap(425, 530);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_shrine1");
}

TEST_F(Shrine, SocketAnswersAndTheOrbRevealsTheStairsOnce) {
    ASSERT_TRUE(start());
    updateInventory(itemHatchet);
    updateInventory(itemMysticalOrb1);
    enterSquare();
    tap(840, 300);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_closeup_shrine1");
    tap(480, 320);
    EXPECT_EQ(hud::bannerText(), 45);
    hud::raiseInventory();
    settle();
    hud::selectItem(itemName(itemHatchet));
    tap(480, 320);
    EXPECT_TRUE(wrongItemText());
    EXPECT_FALSE(slotSet(squareShrineOrbPlaced));

    hud::selectItem(itemName(itemMysticalOrb1));
    tap(480, 320);
    EXPECT_TRUE(slotSet(squareShrineOrbPlaced));
    EXPECT_FALSE(carries(itemMysticalOrb1));
    EXPECT_EQ(hud::bannerText(), 46);
    EXPECT_EQ(removedHints[29], 0);
    // 500 ms of glow and 1000 ms of rest hold the lock; then back to the square.
    run(1400);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_shrine1");
    run(200);
    EXPECT_GE(busy, 1);
    runUntil("the orb to appear", 10000, [] { return image("images/vl_shrine1_orb.png") != nullptr; });
    EXPECT_TRUE(slotSet(shrineStairsRevealed));
    auto* orb = image("images/vl_shrine1_orb.png");
    auto* stairs = image("images/vl_shrine1_stairs.png");
    ASSERT_NE(orb, nullptr);
    EXPECT_GT(orb->y, 280);  // on its way up, and every touch held meanwhile
    EXPECT_GE(busy, 1);
    settle();
    EXPECT_EQ(orb->y, 280);
    EXPECT_EQ(stairs->alpha, 1);

    // Later visits: raised at once, glows turning, stairs shown, the shrine closed.
    enterSquare();
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_shrine1_orb.png")->y, 280);
    EXPECT_EQ(image("images/vl_shrine1_stairs.png")->alpha, 1);
    EXPECT_EQ(image("images/vl_shrine1_symbols.jpg")->alpha, 1);
    auto* glow1 = image("images/vl_shrine1_orbglow1.png");
    float turned = glow1->rotation;
    run(100);
    EXPECT_GT(glow1->rotation, turned);
    tap(840, 300);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_shrine1");
}

// Arrived from the bedroom portal in chapter 1 with the first orb and the fireflies.
TEST_F(Shrine, ScriptPlaysTheSquareThrough) {
    ASSERT_TRUE(start());
    standInNeighbours();
    hud::changeHUDtoGame();
    updateInventory(itemMysticalOrb1);
    updateInventory(itemFireflies);
    settle();
    stagehand::changeScene("vl_shrine1", "fadetocolor", {.color = "white"});
    settle();
    std::ostringstream out;
    int code = runScript(fs::path(QV_SOURCE_DIR) / "tests/scenes/scripts/shrine.play", out);
    EXPECT_EQ(code, 0) << out.str();
}

}  // namespace
}  // namespace qv::test
