#include <sstream>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "engine/Audio.hpp"
#include "engine/Script.hpp"
#include "tests/core/CoreFixture.hpp"

namespace qv::test {
namespace {

int g_nextItem = 2;

// A location whose hotspots call the display as scenes do: x 100 gives the next item, 200 and
// 300 show a cyan and an amber text, 400 unlocks page1, 500 the wrong-item text, 600 game mode,
// 700 marks the first pending hint done.
ScenePtr playScene() {
    auto s = std::make_shared<Scene>();
    auto spot = [&](float x, std::function<void()> act) {
        newHitArea(s.get(), x, 300, 90, 200)->onTouch([act](const TouchEvent& e) {
            if (e.phase == TouchEvent::Began && busy == 0) act();
            return true;
        });
    };
    spot(100, [] { updateInventory(g_nextItem++); });
    spot(200, [] { popText(6); });
    spot(300, [] { popText(4); });
    spot(400, [] { hud::takeNote("page1"); });
    spot(500, [] { popText(0); });
    spot(600, [] { hud::changeHUDtoGame(); });
    spot(700, [] {
        if (int p = firstPendingHint()) removedHints[size_t(p)] = 0;
        saveRemovedHints();
    });
    return s;
}

ScenePtr journalScene() {
    auto s = std::make_shared<Scene>();
    s->goToNextJournalPage = [](const std::string&) {};
    s->goToPrevJournalPage = [](const std::string&) {};
    return s;
}

const bool g_registered = [] {
    registerScene("tq_play", playScene);
    registerScene("tq_closeup_play", playScene);
    for (int i = 1; i <= 11; ++i)
        if (!findScene("journal_page" + std::to_string(i))) registerScene("journal_page" + std::to_string(i), journalScene);
    for (const char* name : {"map", "hints", "mainmenu", "credits2"})
        if (!findScene(name)) registerScene(name, [] { return std::make_shared<Scene>(); });
    return true;
}();

class Hud : public QuietCoreFixture {
protected:
    void play(const std::string& scene = "tq_play") {
        ASSERT_TRUE(start());
        stagehand::changeScene(scene);
        steps(2);
        hud::changeHUDtoGame();
        steps(60);
    }
    static void tap(float x, float y) { tapDevice(x, y); }
    void tapControl(const char* name) {
        float x, y;
        ASSERT_TRUE(hud::controlCentre(name, x, y)) << name;
        tap(x, y);
    }
};

TEST_F(Hud, PlacesOnADesktopAndOnAPhoneWithInsets) {
    play();  // 1136x726: the pixel height gives the "@2x" class, u = 2
    ASSERT_EQ(retinaMultiplier, 2);
    float x, y;
    hud::controlCentre("menu", x, y);
    EXPECT_LT(x, 1136);
    EXPECT_GT(x, 1136 - 128);
    hud::controlCentre("satchel", x, y);
    EXPECT_NEAR(x, 63, 1);  // (64 u - 2) wide from the left edge
    EXPECT_NEAR(y, 726 - 63, 1);
    hud::controlCentre("close", x, y);
    EXPECT_LT(y, 0);

    system.platform = "Android";
    system.screenWidth = 2436;
    system.screenHeight = 1125;
    system.insets = {132, 0, 132, 63};
    play();
    ASSERT_EQ(retinaMultiplier, 2);
    hud::controlCentre("satchel", x, y);
    EXPECT_NEAR(x, 132 + 63, 1);
    EXPECT_NEAR(y, 1125 - 63 - 63, 1);
    hud::changeHUDfromGameToMap();
    steps(60);
    hud::controlCentre("close", x, y);
    EXPECT_NEAR(x, 2436 - 132 - 72, 1);
    EXPECT_NEAR(y, 78, 1);
}

TEST_F(Hud, MapButtonActsOnlyOnceRaised) {
    play();
    float x, y;
    hud::controlCentre("map", x, y);
    // Where the map button shows beside the satchel it does nothing; over the satchel the satchel opens.
    tap(float(3 * 2 + 64 * 2 - 3), y);
    EXPECT_EQ(stagehand::currentSceneName(), "tq_play");
    EXPECT_FALSE(hud::inventoryRaised());
    tap(x, y);
    EXPECT_TRUE(hud::inventoryRaised());
    EXPECT_EQ(stagehand::currentSceneName(), "tq_play");
    steps(5);  // still rising
    tapControl("map");
    EXPECT_EQ(stagehand::currentSceneName(), "tq_play");
    steps(20);
    tapControl("map");
    EXPECT_EQ(stagehand::currentSceneName(), "map");
    steps(80);
    hud::controlCentre("close", x, y);
    EXPECT_GT(y, 0);  // map mode shows the close button
    tapControl("close");
    steps(80);
    EXPECT_EQ(stagehand::currentSceneName(), "tq_play");  // back to returnScene
}

TEST_F(Hud, SatchelSwallowsTouchesEvenWhileBusy) {
    play();
    bool reached = false;
    float x, y;
    hud::controlCentre("satchel", x, y);
    auto under = newHitArea(stagehand::currentScene(), 0, 0, 5000, 5000);
    under->onTouch([&](const TouchEvent&) { return reached = true; });
    ++busy;
    tap(x, y);
    EXPECT_FALSE(hud::inventoryRaised());
    --busy;
    tap(x, y);
    EXPECT_TRUE(hud::inventoryRaised());
    EXPECT_FALSE(reached);
    tap(x, y);
    EXPECT_FALSE(hud::inventoryRaised());
}

TEST_F(Hud, BackButtonInertWhileItFadesIn) {
    play();
    stagehand::changeScene("tq_closeup_play");
    steps(5);  // the change is done; the back button is not fully shown yet
    EXPECT_EQ(busy, 0);
    tapControl("back");
    EXPECT_EQ(stagehand::currentSceneName(), "tq_closeup_play");
    steps(60);
    tapControl("back");
    EXPECT_EQ(stagehand::currentSceneName(), "tq_play");
}

TEST_F(Hud, PageArrowsDimAtTheEndsAndCloseButtonCases) {
    play();
    unlockedJournalPages = {"page1"};
    userSettings[6] = Value(1);
    hud::changeHUDfromGameToJournal();
    steps(60);
    tapControl("next");
    tapControl("prev");
    EXPECT_EQ(userSettings[6], Value(1));
    EXPECT_FALSE(played("sfx_singlepageturn"));

    unlockedJournalPages = {"page3", "page1"};
    hud::updatePagingButtons();
    tapControl("next");
    EXPECT_EQ(userSettings[6], Value(2));
    EXPECT_TRUE(played("sfx_singlepageturn"));

    isInstructions = true;
    tapControl("close");
    EXPECT_EQ(stagehand::currentSceneName(), "mainmenu");
    EXPECT_FALSE(isInstructions);
    steps(120);
    isOtherGames2 = true;
    hud::changeHUDfromGameToMap();
    steps(60);
    tapControl("close");
    EXPECT_EQ(stagehand::currentSceneName(), "credits2");
    EXPECT_FALSE(isOtherGames2);
}

TEST_F(Hud, SatchelPagesOfSixAndReplaceKeepsThePage) {
    play();
    for (int item = 2; item <= 7; ++item) updateInventory(item);
    EXPECT_EQ(hud::inventoryPage(), 1);  // the seventh item: page 1, showing it alone
    float x, y;
    EXPECT_TRUE(hud::itemCentre(7, x, y));
    EXPECT_NEAR(x, 1136 / 2 - 240, 1);
    for (int item = 8; item <= 12; ++item) updateInventory(item);
    EXPECT_EQ(hud::inventoryPage(), 1);
    updateInventory(13);
    EXPECT_EQ(hud::inventoryPage(), 2);

    // Replacing an item on the page shown keeps that page, twice over.
    steps(30);
    updateInventory(itemName(13), itemName(14));
    EXPECT_EQ(hud::inventoryPage(), 2);
    updateInventory(itemName(14), itemName(15));
    EXPECT_EQ(hud::inventoryPage(), 2);
    EXPECT_EQ(inv.back(), itemName(15));
    EXPECT_EQ(read("inventory.txt").substr(read("inventory.txt").size() - itemName(15).size() - 1), itemName(15) + "\n");

    // Removing with 0 leaves the bar closed.
    updateInventory(itemName(15), 0);
    steps(30);
    EXPECT_FALSE(hud::inventoryRaised());
    EXPECT_FALSE(carries(15));
    // Giving an item already carried adds nothing.
    size_t n = inv.size();
    updateInventory(3);
    EXPECT_EQ(inv.size(), n);
}

TEST_F(Hud, SelectionAndCaption) {
    play();
    updateInventory(3);
    updateInventory(11);
    steps(40);
    float x, y;
    ASSERT_TRUE(hud::itemCentre(11, x, y));
    tap(x, y);
    EXPECT_EQ(currentInv, itemName(11));
    bool captionShown = false;
    forEachObject(*hud::localGroup, [&](DisplayObject& o) {
        if (o.kind == DisplayObject::Kind::Text && static_cast<Text&>(o).text() == "glowing star") captionShown = true;
    });
    EXPECT_TRUE(captionShown);
    popText(0);  // a wrong item: the selection stays
    EXPECT_EQ(currentInv, itemName(11));
    EXPECT_GE(hud::bannerText(), 1);
    EXPECT_LE(hud::bannerText(), 3);
    ASSERT_TRUE(hud::itemCentre(3, x, y));
    tap(x, y);
    EXPECT_EQ(currentInv, itemName(3));
    tap(x, y);
    EXPECT_EQ(currentInv, "");
    // Before any page is found the journal is selected like any item.
    ASSERT_TRUE(hud::itemCentre(1, x, y));
    tap(x, y);
    EXPECT_EQ(currentInv, itemName(1));
}

// On page 0 the seventh item stands unseen just right of the window, partly under the next
// arrow: a touch there selects nothing.
TEST_F(Hud, AnItemOfAnotherPageTakesNoTouch) {
    play();
    for (int item = 2; item <= 7; ++item) updateInventory(item);
    steps(40);
    float u = float(retinaMultiplier), x, y;
    ASSERT_TRUE(hud::itemCentre(7, x, y));
    tap(1136 / 2 - 161 * u, y);  // the previous arrow, back to page 0
    EXPECT_EQ(hud::inventoryPage(), 0);
    ASSERT_TRUE(hud::itemCentre(7, x, y));
    EXPECT_GT(x, 1136 / 2 + 123 * u);
    tap(x + 18 * u, y);
    EXPECT_EQ(currentInv, "");
    ASSERT_TRUE(hud::itemCentre(6, x, y));
    tap(x, y);
    EXPECT_EQ(currentInv, itemName(6));
}

TEST_F(Hud, BannerColourAndTime) {
    play();
    popText(6);  // flag 1
    Text* shown = nullptr;
    forEachObject(*hud::localGroup, [&](DisplayObject& o) {
        if (o.kind == DisplayObject::Kind::Text && static_cast<Text&>(o).text() == gametext[6].text) shown = static_cast<Text*>(&o);
    });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->fill.g, 1);
    EXPECT_EQ(shown->fill.b, 1);
    float heightU = shown->height / float(retinaMultiplier);
    double stay = heightU < 50 ? 4000 : heightU < 80 ? 4500 : 5000;
    popText(4);  // flag 0, replaces it at once with its own full time
    EXPECT_EQ(hud::bannerText(), 4);
    forEachObject(*hud::localGroup, [&](DisplayObject& o) {
        if (o.kind == DisplayObject::Kind::Text && static_cast<Text&>(o).text() == gametext[4].text) shown = static_cast<Text*>(&o);
    });
    EXPECT_EQ(shown->fill.r, 1);
    EXPECT_FLOAT_EQ(shown->fill.g, 0.8f);
    heightU = shown->height / float(retinaMultiplier);
    stay = heightU < 50 ? 4000 : heightU < 80 ? 4500 : 5000;
    EXPECT_NEAR(runUntil("the banner to go", 10000, [] { return hud::bannerText() == 0; }), stay + 1000, 17);
    popText(6);
    stagehand::changeScene("tq_closeup_play");
    EXPECT_EQ(hud::bannerText(), 0);  // a scene change clears it at once
}

TEST_F(Hud, TakeNoteSavesOnceAndHoldsTheLockForItsAnimation) {
    play();
    updateInventory(3);
    steps(20);
    float x, y;
    hud::itemCentre(3, x, y);
    tap(x, y);
    ASSERT_EQ(currentInv, itemName(3));
    Engine::get().audio().clearLog();
    hud::takeNote("page2");
    EXPECT_EQ(currentInv, "");  // unlocking deselects
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(read("journalpages.txt"), "page2\n");
    EXPECT_EQ(userSettings[6], Value(1));
    EXPECT_TRUE(played("sfx_journalentry"));
    EXPECT_NEAR(runUntil("the lock to fall", 10000, [] { return busy == 0; }), 4600, 17);
    EXPECT_TRUE(hud::inventoryRaised());
    Engine::get().audio().clearLog();
    hud::takeNote("page2");
    EXPECT_EQ(busy, 0);
    EXPECT_FALSE(played("sfx_journalentry"));
    EXPECT_EQ(unlockedJournalPages.size(), 1u);
    // Now the journal item opens the journal on the page shown last.
    hud::raiseInventory();
    steps(20);
    hud::itemCentre(1, x, y);
    tap(x, y);
    EXPECT_EQ(stagehand::currentSceneName(), "journal_page2");
}

TEST_F(Hud, JournalPositionIsBroughtIntoRange) {
    play();
    unlockedJournalPages = {"page4", "page7"};
    userSettings[6] = Value(9);
    hud::raiseInventory();
    steps(20);
    float x, y;
    hud::itemCentre(1, x, y);
    tap(x, y);
    EXPECT_EQ(stagehand::currentSceneName(), "journal_page7");
}

// The display driven as a player would, through a script.
TEST_F(Hud, ScriptPlaysTheSatchelBannerAndJournalEntry) {
    ASSERT_TRUE(start());
    g_nextItem = 2;
    stagehand::changeScene("tq_play");
    steps(2);
    std::ostringstream out;
    int code = runScript(std::string(QV_SOURCE_DIR) + "/tests/core/scripts/hud.play", out);
    EXPECT_EQ(code, 0) << out.str();
}

}  // namespace
}  // namespace qv::test
