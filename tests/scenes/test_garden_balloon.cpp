// The bird balcony, the balloon with its control room and the balloon ledge: the landing and
// the pearl run closed midway, the rope panel from a damaged save, the balloon's flights, the
// owl's pop-up, the telescope by its slots, and idle cycles that end with their scene.
#include <cmath>
#include <vector>

#include "core/NewGame.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/garden/Ropes.hpp"
#include "tests/scenes/GardenFixture.hpp"
#include "tests/scenes/SaveOrder.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// Plays the balcony, the balloon scenes and their close-ups from prepared slots and items, and
// checks both the picture and the save files. A test sets its state first, enters the scene and
// then advances game time by fixed amounts, so its checks fall just before and just after a moment
// that matters. Several tests close the game in the middle of an animation and start it again, to
// show that the step was saved when it began. The balloon's raise and lower requests are globals
// shared by the scenes, so tests that touch them put them back.
class Balloon : public GardenFixture {
protected:
    static bool pageFound(const std::string& key) {
        return std::find(unlockedJournalPages.begin(), unlockedJournalPages.end(), key) != unlockedJournalPages.end();
    }
    // Reads the file, so it passes only once the page has been written; pageFound looks at the
    // list in memory. The match is by substring, so the key must not be the beginning of another
    // page's key.
    bool pageSaved(const std::string& key) const { return read("journalpages.txt").find(key) != std::string::npos; }
};

// ---- the bird balcony ----------------------------------------------------------------------

TEST_F(Balloon, TheLandingSavesPage4WithTheBirdsAndShowsItsEntryWhenTheLastBirdIsIn) {
    ASSERT_TRUE(start());
    given({birdseedTaken, birdsFed});
    hud::changeHUDtoGame();
    Engine::get().audio().clearLog();
    // Entered without waiting for the animation: the slot and the page have to be there while the
    // birds are still flying in.
    enterNow("vl_birdbalcony");
    EXPECT_TRUE(slotSet(birdsLanded));
    EXPECT_TRUE(pageSaved("page4"));
    EXPECT_EQ(unlockedJournalPages.size(), 1u);
    // The landing lasts about 5000 ms. At 4850 it still holds input and the journal is silent; 150
    // ms later the entry has sounded, although the page was saved at the start.
    run(4850);
    EXPECT_GT(busy, 0);
    EXPECT_FALSE(played("sfx_journalentry"));
    run(150);
    EXPECT_TRUE(played("sfx_journalentry"));
    EXPECT_EQ(userSettings[6].integer(), 1);
}

TEST_F(Balloon, TheLandingClosedMidwayKeepsPage4AndTheBirdsPerched) {
    ASSERT_TRUE(start());
    given({birdseedTaken, birdsFed});
    notePromises();
    hud::changeHUDtoGame();
    enterNow("vl_birdbalcony");
    // Halfway through the 5000 ms landing. The next visit must show all twelve birds perched at
    // once, hold nothing and not announce the page again.
    run(2500);
    EXPECT_GT(busy, 0);
    closeAndStartAgain();
    EXPECT_TRUE(slotSet(birdsLanded));
    EXPECT_TRUE(pageFound("page4"));
    Engine::get().audio().clearLog();
    enterInGame("vl_birdbalcony");
    EXPECT_EQ(busy, 0);
    EXPECT_FALSE(played("sfx_journalentry"));
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(image("images/vl_birdbalcony_bird" + std::to_string(k) + ".png")->alpha, 1);
    tap(420, 270);
    EXPECT_EQ(hud::bannerText(), 17);
}

TEST_F(Balloon, ALandingSavedWithoutItsPageGetsItOnTheNextVisit) {
    ASSERT_TRUE(start());
    given({birdseedTaken, birdsFed, birdsLanded});
    // Makes sure the page is really absent at the start; otherwise the check after the visit would
    // prove nothing.
    ASSERT_FALSE(pageFound("page4"));
    enterInGame("vl_birdbalcony");
    EXPECT_TRUE(pageSaved("page4"));
}

// ---- the control-room door -----------------------------------------------------------------

TEST_F(Balloon, ThePearlRunClosedMidwayLeavesTheDoorOpen) {
    ASSERT_TRUE(start());
    given({pearlTaken}, {itemLargePearl});
    notePromises();
    enterInGame("vl_closeup_ballooncontroldoor");
    choose(itemLargePearl);
    tap(480, 320);
    EXPECT_EQ(busy, 1);
    // The pearl needs 3700 ms to reach the button, so the game closes with the run unfinished. The
    // open door, the used pearl and the finished hint must therefore all be saved by now, not at
    // the end of the run.
    run(2000);
    closeAndStartAgain();
    EXPECT_TRUE(slotSet(balloonControlDoorOpen));
    EXPECT_FALSE(carries(itemLargePearl));
    EXPECT_TRUE(scenes::hintDone(37));
    enterInGame("vl_balloon");
    EXPECT_EQ(image("images/vl_balloon_door.jpg")->alpha, 0);
    tap(800, 350);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_ballooncontrol");
}

TEST_F(Balloon, ThePearlRunsItsLegsAndStrikesTheButtonAt3700) {
    ASSERT_TRUE(start());
    given({pearlTaken}, {itemLargePearl});
    enterInGame("vl_closeup_ballooncontroldoor");
    choose(itemLargePearl);
    tap(480, 320);
    auto* pearl = image("images/vl_closeup_ballooncontroldoor_pearl.png");
    auto* button = image("images/vl_closeup_ballooncontroldoor_btn.png");
    ASSERT_TRUE(pearl && button);
    // 3666 ms is 34 short of the strike: the pearl has reached y 560 and the button still rests at
    // 610. At 3666 + 167 = 3833 ms the button has been pushed 25 units, to 635.
    run(3666);
    EXPECT_NEAR(pearl->y, 560, 0.01);
    EXPECT_EQ(button->x, 610);
    run(167);
    EXPECT_EQ(button->x, 635);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_balloon");
}

// ---- the rope panel ------------------------------------------------------------------------

TEST_F(Balloon, RopesFromADamagedSaveStartAtTheirDefaultsAndGoRoundInFourTaps) {
    ASSERT_TRUE(start());
    struct Case {
        const char* what;
        Value value;
    } damaged[] = {{"4", Value(4)}, {"-1", Value(-1)}, {"1.5", Value(1.5)}, {"a boolean", Value(true)}};
    // A rope position is a whole number from 0 to 3. The rows try the nearest numbers outside that
    // range, a fraction and a value of another type; each must give the complete default set.
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        gameData[ropeSegments + 3] = c.value;
        EXPECT_EQ(savedRopes(), kStartRopes);
    }
    gameData[ropeSegments + 3] = Value(1.5);
    saveGameData();
    enterInGame("vl_closeup_ropes");
    auto* strip1 = image("images/vl_ropesegment1.png")->parent();
    EXPECT_EQ(strip1->y, ropeStripY(0));
    // Each tap moves the rope one place and wraps round: the saved values run 1, 2, 3 and then 4 %
    // 4 = 0, which brings the strip back to where it began. The 420 ms let one move end before the
    // next tap.
    for (int tap4 = 1; tap4 <= 4; ++tap4) {
        tap(180, 320);
        run(420);
        EXPECT_EQ(savedSlot(ropeSegments + 1), std::to_string(tap4 % 4));
        EXPECT_EQ(strip1->y, ropeStripY(tap4 % 4));
    }
    // A whole table is written with each move.
    EXPECT_EQ(savedSlot(ropeSegments + 3), "2");
}

TEST_F(Balloon, TheRopeCodeCountsOnlyOnceTheStainedGlassIsPlaced) {
    ASSERT_TRUE(start());
    // The code is 2, 0, 3, 1. Rope 1 is set to 1 instead, giving 1, 0, 3, 1, so a single tap on it
    // completes the code.
    for (int k = 1; k <= 4; ++k) gameData[size_t(ropeSegments + k)] = Value(k == 1 ? 1 : Ropes{2, 0, 3, 1}[size_t(k - 1)]);
    saveGameData();
    enterInGame("vl_closeup_ropes");
    tap(180, 320);
    run(1500);
    EXPECT_EQ(savedSlot(ropeSegments + 1), "2");
    EXPECT_FALSE(slotSet(balloonReleased));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_ropes");

    // The ropes already stand at the code, and nobody taps them again. Going out to the control
    // room and back builds the panel anew, which must notice the finished code by itself, after a
    // pause of about a second.
    given({bottleGlassTaken, stainedGlassPlaced});
    enter("vl_ballooncontrol");
    enter("vl_closeup_ropes");
    run(900);
    EXPECT_FALSE(slotSet(balloonReleased));
    run(200);
    settle();
    EXPECT_TRUE(slotSet(balloonReleased));
    EXPECT_TRUE(scenes::hintDone(50));
    EXPECT_EQ(stagehand::currentSceneName(), "vl_ballooncontrol");
}

// ---- the balloon's flights -----------------------------------------------------------------

TEST_F(Balloon, TheFieldShowsTheAscentTheDescentOrTheBalloonAtRest) {
    ASSERT_TRUE(start());
    hud::changeHUDtoGame();

    // No request: at rest, nothing held.
    enter("vl_balloon");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(image("images/vl_balloon_balloon.png")->y, 216);

    // Coming down: from y 100 at once, at rest after 3000 ms, then a bounce of 2 units.
    enter("vl_ballooncontrol");
    pleaseLowerBalloon = true;
    enterNow("vl_balloon");
    auto* balloon = image("images/vl_balloon_balloon.png");
    // The field uses the request up as it is built, so a later visit does not play the descent
    // again.
    EXPECT_FALSE(pleaseLowerBalloon);
    EXPECT_NEAR(balloon->y, 100, 1);
    EXPECT_NEAR(image("images/vl_balloon_shadow.png")->alpha, 0, 0.01);
    // 2960 + 40 = 3000 ms: input is released as the balloon touches down. The bounce that follows,
    // up to 214 and back to 216, no longer holds the player.
    run(2960);
    EXPECT_GT(busy, 0);
    run(40);
    EXPECT_EQ(busy, 0);
    run(200);
    EXPECT_NEAR(balloon->y, 214, 0.7);
    run(220);
    EXPECT_EQ(balloon->y, 216);

    // Going up: the raise request wins and leaves the other as it was; the ledge follows.
    enter("vl_ballooncontrol");
    pleaseRaiseBalloon = pleaseLowerBalloon = true;
    enterNow("vl_balloon");
    balloon = image("images/vl_balloon_balloon.png");
    EXPECT_FALSE(pleaseRaiseBalloon);
    EXPECT_TRUE(pleaseLowerBalloon);
    // The ascent starts with a wait: after 480 ms the balloon has not moved, at 2480 ms it is
    // rising with input held, and by 3580 ms the ledge is on show.
    run(480);
    EXPECT_EQ(balloon->y, 216);
    run(2000);
    EXPECT_LT(balloon->y, 216);
    EXPECT_GT(busy, 0);
    run(1100);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_balloonledge");
    // Only the raise request was used up. Left at true, this global would still ask the field for
    // a descent.
    pleaseLowerBalloon = false;
}

TEST_F(Balloon, TheLockedLeverJerksWithoutHoldingAndTheReleasedOneMarksItsHintOnce) {
    ASSERT_TRUE(start());
    enterInGame("vl_closeup_insideballoon");
    tap(735, 320);
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(hud::bannerText(), 76);
    // A second tap right after the first must not add to the jerk: 250 ms later the shifter stands
    // at exactly 740.
    tap(735, 320);
    run(250);
    EXPECT_EQ(image("images/vl_closeup_insideballoon_shifter.png")->x, 740);

    given({bottleGlassTaken, stainedGlassPlaced, balloonReleased});
    SaveOrder order(saves);
    for (int pull = 1; pull <= 2; ++pull) {
        SCOPED_TRACE(pull);
        enterInGame("vl_closeup_insideballoon");
        // Drops the writes recorded so far, so the count below covers this pull alone. The first
        // pull writes the hint file once; the second finds the hint done and must not write it
        // again.
        order.saved();
        tap(735, 320);
        EXPECT_EQ(busy, 1);
        EXPECT_TRUE(scenes::hintDone(51));
        if (order.available()) {
            auto files = order.saved();
            EXPECT_EQ(std::count(files.begin(), files.end(), "removedhints.txt"), pull == 1 ? 1 : 0);
        }
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), "vl_balloonledge");
        pleaseLowerBalloon = false;
    }
}

// ---- the balloon ledge ---------------------------------------------------------------------

TEST_F(Balloon, TheOwlsPopUpShowsOnceUntilItHasFadedOut) {
    ASSERT_TRUE(start());
    given({owlMet});
    enterInGame("vl_balloonledge");
    auto* pop = image("images/vl_balloonledge_owlpop.png");
    tap(120, 190);
    run(1000);
    float grown = pop->alpha;
    EXPECT_GT(grown, 0.5f);
    // A tap while the pop-up is showing must not restart it, so its alpha may not fall below the
    // value just read. Once it has faded out, the same tap shows it again.
    tap(120, 190);
    run(100);
    EXPECT_GE(pop->alpha, grown);
    run(2300);
    EXPECT_EQ(pop->alpha, 0);
    tap(120, 190);
    run(300);
    EXPECT_GT(pop->alpha, 0);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_balloonledge");
}

TEST_F(Balloon, TheTelescopeAnswersByItsSlotsAndTheLensGoesInEitherPlaceOnce) {
    struct Case {
        const char* what;
        bool fitted, seen;
        int item;
        const char* scene;  // where the touch leads
        int text;
    } cases[] = {
        {"no lens, nothing selected", false, false, 0, "vl_closeup_telescope_broken", 0},
        {"no lens, the lens selected", false, false, itemTelescopicLens, "vl_balloonledge", 160},
        {"no lens, another item", false, false, itemPryBar, "vl_balloonledge", -1},
        {"the lens in", true, false, 0, "vl_closeup_telescope", 0},
        {"the view seen", true, true, 0, "vl_balloonledge", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row begins from a reset game, so a page, hint or slot gained in one row cannot
        // satisfy the next.
        ASSERT_TRUE(start());
        resetGame();
        gameData[telescopeLensFitted] = Value(c.fitted);
        gameData[telescopeClueSeen] = Value(c.seen);
        given({lensTaken, pryBarTaken}, {itemPryBar});
        // The lens is either in the telescope or carried, never both, so the rows with a fitted
        // lens start without it.
        if (!c.fitted) updateInventory(itemTelescopicLens);
        enterInGame("vl_balloonledge");
        if (c.item) choose(c.item);
        hud::clearText();
        tap(470, 270);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), c.scene);
        int banner = hud::bannerText();
        // A text of 0 leaves the banner unchecked, a positive one must match exactly, and -1
        // accepts any of the wrong-item texts 1 to 3. The pry bar row, for example, passes with
        // banner 2.
        EXPECT_TRUE(c.text >= 0 ? (c.text == 0 || banner == c.text) : (banner >= 1 && banner <= 3)) << banner;
        bool fitsNow = c.item == itemTelescopicLens;
        EXPECT_EQ(slotSet(telescopeLensFitted), c.fitted || fitsNow);
        EXPECT_EQ(carries(itemTelescopicLens), !c.fitted && !fitsNow);
        EXPECT_EQ(scenes::hintDone(54), fitsNow);
        bool viewed = std::string(c.scene) == "vl_closeup_telescope";
        // The clue and page 9 come from opening the view, not from fitting the lens. In the last
        // row the slot is set beforehand and the touch stays on the ledge, so no page is saved.
        EXPECT_EQ(slotSet(telescopeClueSeen), c.seen || viewed);
        EXPECT_EQ(pageSaved("page9"), viewed);
    }

    // In the close-up the lens cuts straight to the view, with no text.
    ASSERT_TRUE(start());
    resetGame();
    given({lensTaken}, {itemTelescopicLens});
    enterInGame("vl_closeup_telescope_broken");
    tap(480, 320);
    EXPECT_EQ(hud::bannerText(), 159);
    choose(itemTelescopicLens);
    hud::clearText();
    tap(480, 320);
    EXPECT_TRUE(slotSet(telescopeLensFitted));
    EXPECT_FALSE(carries(itemTelescopicLens));
    // Two frames are enough because the change is a cut; the clue and the page are checked after
    // settling.
    steps(2);
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_telescope");
    EXPECT_EQ(hud::bannerText(), 0);
    settle();
    EXPECT_TRUE(slotSet(telescopeClueSeen));
    EXPECT_TRUE(pageSaved("page9"));
}

TEST_F(Balloon, TheCrystalDropsOnceAndLiesWhereItFellUntilTaken) {
    ASSERT_TRUE(start());
    given({owlMet, owlGivenFeather, featherTaken});
    notePromises();
    hud::changeHUDtoGame();
    enterNow("vl_balloonledge");
    // The feather has been given but the crystal has not dropped, so entering starts the fall. Its
    // slot is already set while the fall holds input, and after a restart the crystal must lie at
    // its final place, 370, 495.
    run(1000);
    EXPECT_TRUE(slotSet(owlCrystalDropped));
    EXPECT_GT(busy, 0);
    closeAndStartAgain();
    enterInGame("vl_balloonledge");
    EXPECT_EQ(busy, 0);
    auto* crystal = image("images/vl_balloonledge_crystal.png");
    EXPECT_EQ(crystal->alpha, 1);
    EXPECT_EQ(crystal->x, 370);
    EXPECT_EQ(crystal->y, 495);
    tap(365, 490);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_crystal");
}

// ---- idle cycles ---------------------------------------------------------------------------

TEST_F(Balloon, IdleCyclesEndWithTheCycleUnderWayOnceTheirSceneIsCleanedUp) {
    // The field rest is the picture's alpha between cycles, and longestCycle is the time allowed
    // for a cycle already under way to finish.
    struct Case {
        const char* scene;
        std::vector<int> slots;
        const char* picture;
        float rest;
        double longestCycle;
    } cases[] = {
        {"vl_blacksmith", {blacksmithDoorOpen, abacusSolved}, "images/vl_blacksmith_ingniterbutton.jpg", 0.2f, 1400},
        {"vl_closeup_insideballoon", {}, "images/vl_closeup_insideballoon_redlight.jpg", 0, 1200},
        {"vl_balloonledge", {}, "images/vl_balloonledge_owlblink.jpg", 0, 6300},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        for (int s : c.slots) gameData[size_t(s)] = Value(true);
        enterInGame(c.scene);
        auto* picture = image(c.picture);
        ASSERT_NE(picture, nullptr);
        float highest = 0;
        for (int frame = 0; frame < 400; ++frame) {
            steps(1);
            highest = std::max(highest, picture->alpha);
        }
        EXPECT_GT(highest, 0.5f) << "the cycle runs";
        // Cleaned up by hand without leaving the scene, so the picture can still be watched. The
        // cycle under way may finish; after that no new one may change the alpha or sound the owl.
        stagehand::currentScene()->cleanUp();
        run(c.longestCycle);
        Engine::get().audio().clearLog();
        for (int frame = 0; frame < 300; ++frame) {
            steps(1);
            EXPECT_EQ(picture->alpha, c.rest);
            // Stops at the first wrong frame, so one failure is not reported up to 300 times.
            if (picture->alpha != c.rest) break;
        }
        EXPECT_FALSE(played("sfx_vl_owl"));
    }
}

}  // namespace
}  // namespace qv::test
