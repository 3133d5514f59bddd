// The alchemist's street and its door: the pictures and ways each state calls for, the
// inscription that keeps its touches, the wheel that must be brought, the turning wheels and
// the door that opens when all stand at home; and the street played through by its script.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Script.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/scenes/SaveOrder.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;
namespace fs = std::filesystem;

constexpr float kWheelX[4] = {205, 395, 585, 775};

// The neighbours the street leads to, as empty stand-ins where they are not built yet.
void standInNeighbours() {
    for (const char* name : {"vl_crossroads", "vl_alchemy1", "vl_shrine1"})
        if (!findScene(name)) registerScene(name, [] { return std::make_shared<Scene>(); });
}

void setWheels(int w1, int w2, int w3, int w4) {
    int w[4] = {w1, w2, w3, w4};
    for (int k = 1; k <= 4; ++k) gameData[size_t(doorWheels + k)] = Value(w[k - 1]);
}

class Alchemy : public SceneFixture {
protected:
    void enterStreet() {
        standInNeighbours();
        hud::changeHUDtoGame();
        enter("vl_outside_alchemy");
    }
    static void touchWheel(int k) {
        Vec2 p = Engine::get().designToDevice(kWheelX[k - 1], 260);
        Engine::get().injectTouch(TouchEvent::Began, p.x, p.y);
        steps(1);
        Engine::get().injectTouch(TouchEvent::Ended, p.x, p.y);
    }
};

TEST_F(Alchemy, StreetShowsAndLeadsAsItsSlotsSay) {
    struct Case {
        bool placed, opened, portal;
        float door, wheel, vortex;
        const char* doorLeadsTo;
    };
    const Case cases[] = {
        {false, false, false, 1, 0, 0, "vl_closeup_alchemydoor"},
        {true, false, false, 1, 1, 0, "vl_closeup_alchemydoor"},
        {true, true, false, 0, 0, 0, "vl_alchemy1"},
        {true, true, true, 0, 0, 1, "vl_alchemy1"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doorLeadsTo + std::string(c.portal ? " with the portal" : ""));
        gameData[doorWheelPlaced] = Value(c.placed);
        gameData[alchemyDoorOpened] = Value(c.opened);
        gameData[ringPortalOpen] = Value(c.portal);
        enterStreet();
        EXPECT_EQ(image("images/vl_outside_alchemy_door.jpg")->alpha, c.door);
        EXPECT_EQ(image("images/vl_outside_alchemy_symbolwheel.jpg")->alpha, c.wheel);
        EXPECT_EQ(image("images/vl_outside_alchemy_vortex.jpg")->alpha, c.vortex);
        EXPECT_EQ(userSettings[4].text(), "vl_outside_alchemy");
        EXPECT_TRUE(mapHasTile(10));
        tap(700, 280);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.doorLeadsTo);
        // The vortex is only a picture: touching it is the way to the crossroads.
        enterStreet();
        tap(289, 83);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), "vl_crossroads");
    }
}

TEST_F(Alchemy, InscriptionIsReadOnceAndNeverLeadsToTheCrossroads) {
    ASSERT_TRUE(start());
    enterStreet();
    tap(400, 270);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_inscription");
    EXPECT_TRUE(slotSet(inscriptionRead));
    EXPECT_EQ(removedHints[83], 0);
    EXPECT_NE(std::find(unlockedJournalPages.begin(), unlockedJournalPages.end(), "page6"), unlockedJournalPages.end());
    EXPECT_NE(read("journalpages.txt").find("page6"), std::string::npos);

    // Backed out at once, the read stands; the inscription is then inert but keeps its touch.
    stagehand::changeScene("vl_outside_alchemy", "fade");
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "vl_outside_alchemy");
    Engine::get().audio().clearLog();
    hud::clearText();
    tap(400, 270);
    run(1000);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_alchemy");
    EXPECT_EQ(hud::bannerText(), 0);
    EXPECT_TRUE(Engine::get().audio().log().empty());
}

TEST_F(Alchemy, TouchesWhileBusyDoNothing) {
    ASSERT_TRUE(start());
    enterStreet();
    ++busy;
    for (auto [x, y] : {std::pair{400.f, 270.f}, {700, 280}, {100, 220}, {480, 615}}) tap(x, y);
    run(1000);
    --busy;
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_alchemy");
    EXPECT_FALSE(slotSet(inscriptionRead));

    // Every way out of the street is refused by the scene change too; the door's windows act in
    // place, so only the lock keeps them still: no description, and the wheel stays in hand.
    enter("vl_closeup_alchemydoor");
    updateInventory(itemSymbolWheel);
    settle();
    hud::clearText();
    ++busy;
    tap(kWheelX[0], 260);
    EXPECT_EQ(hud::bannerText(), 0);
    hud::selectItem(itemName(itemSymbolWheel));
    tap(kWheelX[1], 260);
    run(1000);
    --busy;
    EXPECT_EQ(hud::bannerText(), 0);
    EXPECT_FALSE(slotSet(doorWheelPlaced));
    EXPECT_TRUE(carries(itemSymbolWheel));
    EXPECT_FALSE(played("sfx_vl_place_alchemy_wheel"));
}

TEST_F(Alchemy, EveryWindowWantsTheWheelUntilItIsPlaced) {
    ASSERT_TRUE(start());
    enterStreet();
    enter("vl_closeup_alchemydoor");
    updateInventory(itemSymbolWheel);
    updateInventory(3);
    settle();
    EXPECT_EQ(image("images/vl_closeup_alchemydoor_overlay2.png")->alpha, 0);
    EXPECT_EQ(image("images/vl_closeup_alchemydoor_sw3.jpg")->parent()->alpha, 0);

    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        hud::clearText();
        tap(kWheelX[k - 1], 260);
        EXPECT_EQ(hud::bannerText(), 47);
        hud::selectItem(itemName(3));
        tap(kWheelX[k - 1], 260);
        EXPECT_GE(hud::bannerText(), 1);
        EXPECT_LE(hud::bannerText(), 3);
        EXPECT_EQ(currentInv, itemName(3));
        hud::selectItem(itemName(3));  // a second tap on the item lets it go
        EXPECT_EQ(busy, 0);
    }
    EXPECT_FALSE(slotSet(doorWheelPlaced));

    // Placed through the first window: nothing turns and nothing is tested.
    hud::selectItem(itemName(itemSymbolWheel));
    ASSERT_EQ(currentInv, itemName(itemSymbolWheel));
    Engine::get().audio().clearLog();
    SaveOrder order(saves);
    tap(kWheelX[0], 260);
    EXPECT_TRUE(order.inOrder("gamedata.txt", "inventory.txt"));  // placed before it leaves the satchel
    EXPECT_TRUE(slotSet(doorWheelPlaced));
    EXPECT_FALSE(carries(itemSymbolWheel));
    EXPECT_EQ(removedHints[31], 0);
    EXPECT_EQ(hud::bannerText(), 49);
    EXPECT_TRUE(played("sfx_vl_place_alchemy_wheel"));
    EXPECT_FALSE(played("sfx_vl_code_wheel_turn"));
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_closeup_alchemydoor_overlay2.png")->alpha, 1);
    EXPECT_EQ(image("images/vl_closeup_alchemydoor_shadow.jpg")->alpha, 1);
    EXPECT_EQ(image("images/vl_closeup_alchemydoor_sw3.jpg")->parent()->alpha, 1);
    EXPECT_EQ(image("images/vl_closeup_alchemydoor_sw3.jpg")->parent()->y, 260);
    EXPECT_EQ(image("images/vl_closeup_alchemydoor_sw1.jpg")->parent()->y, 560);
    EXPECT_EQ(gameData[doorWheel1], Value(2));
}

TEST_F(Alchemy, WheelTurnsHoldTheLockAndSaveAsTheyEnd) {
    ASSERT_TRUE(start());
    gameData[doorWheelPlaced] = Value(true);
    setWheels(2, 0, 1, 1);
    enterStreet();
    enter("vl_closeup_alchemydoor");
    auto* wheel = image("images/vl_closeup_alchemydoor_sw2.jpg")->parent();
    for (int expected : {1, 2, 0}) {
        SCOPED_TRACE(expected);
        touchWheel(2);
        EXPECT_EQ(busy, 1);
        EXPECT_TRUE(played("sfx_vl_code_wheel_turn"));
        Engine::get().audio().clearLog();
        run(200);
        touchWheel(2);  // ignored: the turn holds the lock
        touchWheel(3);
        EXPECT_EQ(gameData[doorWheel2], Value(expected == 0 ? 2 : expected - 1));
        run(250);
        EXPECT_EQ(busy, 0);
        EXPECT_FALSE(played("sfx_vl_code_wheel_turn"));
        EXPECT_EQ(gameData[doorWheel2], Value(expected));
        EXPECT_EQ(gameData[doorWheel3], Value(1));
        EXPECT_EQ(wheel->y, 260 + 150 * expected);
    }
    EXPECT_FALSE(slotSet(alchemyDoorOpened));

    // Left and entered again, the wheels stand where they were turned to.
    stagehand::changeScene("vl_outside_alchemy");
    settle();
    stop();
    ASSERT_TRUE(start());
    EXPECT_EQ(gameData[doorWheel2], Value(0));
    EXPECT_EQ(gameData[doorWheel1], Value(2));
}

TEST_F(Alchemy, AllAtHomeOpensTheDoorTenMillisecondsAfterTheTurn) {
    ASSERT_TRUE(start());
    gameData[doorWheelPlaced] = Value(true);
    setWheels(2, 0, 0, 0);
    enterStreet();
    enter("vl_closeup_alchemydoor");
    touchWheel(1);
    runUntil("the turn to end", 2000, [] { return busy == 0; });
    EXPECT_EQ(gameData[doorWheel1], Value(0));
    EXPECT_FALSE(slotSet(alchemyDoorOpened));
    touchWheel(2);  // in the moment before the door opens, nothing turns
    run(20);
    EXPECT_TRUE(slotSet(alchemyDoorOpened));
    EXPECT_EQ(removedHints[32], 0);
    EXPECT_TRUE(played("sfx_vl_open_building"));
    EXPECT_EQ(gameData[doorWheel2], Value(0));
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_outside_alchemy");
    EXPECT_EQ(image("images/vl_outside_alchemy_door.jpg")->alpha, 0);
}

// The street played through from a prepared state: the crossroads have been reached, the wheel
// found at the lakeside, and the player stands at the foot of the shrine stairs.
TEST_F(Alchemy, ScriptPlaysTheStreetThrough) {
    ASSERT_TRUE(start());
    standInNeighbours();
    hud::changeHUDtoGame();
    updateInventory(itemSymbolWheel);
    settle();
    stagehand::changeScene("vl_outside_alchemy", "fade");
    settle();
    std::ostringstream out;
    int code = runScript(fs::path(QV_SOURCE_DIR) / "tests/scenes/scripts/alchemy.play", out);
    EXPECT_EQ(code, 0) << out.str();
}

}  // namespace
}  // namespace qv::test
