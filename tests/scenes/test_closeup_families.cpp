// The close-ups built from one design each: the take-item close-ups, the orb sockets, and the
// cards of the owl, the squirrel and the sorceress, each member played through its family's
// paths, with the order in which a step saves its files.
#include "core/Sound.hpp"
#include "scenes/common/Creatures.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/OrbShrine.hpp"
#include "scenes/common/TakeItemCloseUps.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// The locations that open these close-ups come with their regions; until then an empty scene
// stands in for each, so that the way back has somewhere to go.
void standIn(const std::string& name) {
    if (!findScene(name)) registerScene(name, [] { return std::make_shared<Scene>(); });
}

class Families : public SceneFixture {
protected:
    void enterFrom(const std::string& location, const std::string& closeUp) {
        standIn(location);
        hud::changeHUDtoGame();
        if (stagehand::currentSceneName() == location) enter("vl_shrine1");
        enter(location);
        enter(closeUp);
    }
    static bool wrongItemText() { return hud::bannerText() >= 1 && hud::bannerText() <= 3; }
    static void tapBack() {
        float x = 0, y = 0;
        ASSERT_TRUE(hud::controlCentre("back", x, y));
        tapDevice(x, y);
    }
};

TEST_F(Families, EachTakeItemCloseUpGivesItsItemOnceItemBeforeSlot) {
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    for (const TakeItemMember& m : takeItemCloseUps()) {
        SCOPED_TRACE(m.name);
        const TakeItem& take = m.setup.take;
        enterFrom("vl_shrine1", m.name);
        auto* patch = image(m.setup.emptyPicture);
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->alpha, 0);
        order.saved();
        Engine::get().audio().clearLog();

        tap(480, 320);
        EXPECT_TRUE(carries(take.item));
        EXPECT_TRUE(slotSet(take.takenSlot));
        EXPECT_EQ(removedHints[size_t(take.hint)], 0);
        EXPECT_EQ(patch->alpha, 1);
        EXPECT_EQ(hud::bannerText(), take.text);
        EXPECT_TRUE(played("sfx_takeitem"));
        EXPECT_TRUE(hud::inventoryRaised());
        EXPECT_TRUE(order.inOrder("inventory.txt", "gamedata.txt"));

        // Built again, it shows the place empty at once, and a touch gives nothing more.
        size_t carried = inv.size();
        enterFrom("vl_shrine1", m.name);
        EXPECT_EQ(image(m.setup.emptyPicture)->alpha, 1);
        tap(480, 320);
        EXPECT_EQ(inv.size(), carried);
    }
}

TEST_F(Families, EachSocketTakesOnlyItsOrbSavesTheSlotFirstAndReturnsByItself) {
    struct Case {
        const OrbSocket& socket;
        int wrongOrb;
    } cases[] = {{kSquareSocket, itemMysticalOrb2}, {kChasmSocket, itemMysticalOrb3}, {kCityEdgeSocket, itemMysticalOrb1}};
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    for (const Case& c : cases) {
        const OrbSocket& s = c.socket;
        SCOPED_TRACE(s.name);
        for (int orb : {s.orb, c.wrongOrb})
            if (!carries(orb)) updateInventory(orb);
        enterFrom(s.location, s.name);
        auto* seated = image("images/" + s.name + "_orb1.jpg");
        auto* glow = image("images/" + s.name + "_orb2.jpg");
        ASSERT_TRUE(seated && glow);
        EXPECT_EQ(seated->alpha, 0);

        tap(480, 320);
        EXPECT_EQ(hud::bannerText(), 45);
        hud::raiseInventory();
        settle();
        hud::selectItem(itemName(c.wrongOrb));
        tap(480, 320);
        EXPECT_TRUE(wrongItemText());
        EXPECT_EQ(currentInv, itemName(c.wrongOrb));
        EXPECT_FALSE(slotSet(s.placedSlot));

        hud::clearText();
        Engine::get().audio().clearLog();
        order.saved();
        hud::selectItem(itemName(s.orb));
        tap(480, 320);
        EXPECT_TRUE(slotSet(s.placedSlot));
        EXPECT_FALSE(carries(s.orb));
        EXPECT_TRUE(carries(c.wrongOrb));
        EXPECT_EQ(removedHints[size_t(s.hint)], 0);
        EXPECT_TRUE(played(s.sound));
        EXPECT_EQ(hud::bannerText(), s.placedText);
        EXPECT_EQ(seated->alpha, 1);
        EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));

        // The glow's 500 ms and a rest of 1000 ms hold every touch, the back button's too.
        run(1400);
        EXPECT_EQ(busy, 1);
        tapBack();
        tap(480, 320);
        EXPECT_EQ(stagehand::currentSceneName(), s.name);
        EXPECT_EQ(glow->alpha, 1);
        run(200);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), s.location);
    }
}

TEST_F(Families, CreatureCardsTalkFirstThenOnceGivenAndContinueHomeWhenTheButtonIsThere) {
    struct Case {
        const CreatureCardSetup& card;
        int firstText, secondText;
        float left;
    } cases[] = {{owlCardSetup(), 94, 95, 350}, {squirrelCardSetup(), 127, 128, 20}};
    ASSERT_TRUE(start());
    SaveOrder order(saves);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card.name);
        standIn(c.card.location);
        // A home of the test's own whose one hotspot is the creature.
        std::string home = "tq_home_" + c.card.name;
        if (!findScene(home))
            registerScene(home, [setup = &c.card] {
                SceneBuilder b;
                b.hotspot({{200, 200, 480, 320}, [setup](SceneRun& r, const Rect& rect) { talkToCreature(r, rect, *setup, nullptr); }});
                return b.build();
            });
        hud::changeHUDtoGame();
        enter(home);
        tap(480, 320);
        settle();
        ASSERT_EQ(stagehand::currentSceneName(), c.card.name);
        EXPECT_TRUE(slotSet(c.card.first.flag));
        EXPECT_EQ(removedHints[size_t(c.card.first.hint)], 0);
        Text* t = textShowing(gametext[size_t(c.firstText)].text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, c.left);
        EXPECT_EQ(t->y, 5);

        // The button answers from about 1400 ms on; settling took 1000 ms of the fade-in.
        tap(480, 580);
        EXPECT_EQ(stagehand::currentSceneName(), c.card.name);
        run(500);
        tap(480, 580);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.card.location);

        // Met: an empty hand gets no card; the wanted item opens the second talk.
        enter(home);
        tap(480, 320);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), home);
        updateInventory(c.card.wantedItem);
        hud::raiseInventory();
        settle();
        hud::selectItem(itemName(c.card.wantedItem));
        order.saved();
        tap(480, 320);
        EXPECT_TRUE(slotSet(c.card.second.flag));
        EXPECT_FALSE(carries(c.card.wantedItem));
        EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));
        settle();
        EXPECT_EQ(removedHints[size_t(c.card.second.hint)], 0);
        t = textShowing(gametext[size_t(c.secondText)].text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->y, 60);
        run(500);
        tap(480, 580);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.card.location);
    }
}

TEST_F(Families, SorceressSpeaksOnceInACaptionAndHerButtonAnswersAsItAppears) {
    ASSERT_TRUE(start());
    standIn("vl_mountain4");
    enter("vl_mountain4");
    hud::changeHUDfromGameToMenu();
    enterNow("vl_closeup_sorceress");
    EXPECT_TRUE(slotSet(sorceressMet));
    EXPECT_NE(read("gamedata.txt").find("true"), std::string::npos);
    Text* caption = textShowing(gametext[157].text);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->options().width, 900);
    EXPECT_EQ(caption->options().align, TextAlign::Center);
    EXPECT_EQ(caption->alpha, 0);
    run(2600);
    EXPECT_EQ(caption->alpha, 1);
    run(3450 - 2600);
    tap(480, 580);  // not there yet
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_sorceress");
    run(100);  // just begun to appear: no alpha test
    tap(480, 580);
    EXPECT_TRUE(played("sfx_button"));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_mountain4");
}

}  // namespace
}  // namespace qv::test
