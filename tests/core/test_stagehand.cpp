#include <cmath>

#include "core/HudPort.hpp"
#include "core/Sound.hpp"
#include "engine/Audio.hpp"
#include "tests/core/CoreFixture.hpp"

namespace qv::test {
namespace {

// Never set back to zero, so a test has to compare it with a reading taken earlier.
int g_built = 0;
int g_timerFired = 0;

ScenePtr testScene() {
    ++g_built;
    auto s = std::make_shared<Scene>();
    auto bg = newRect(s.get(), 480, 320, 1440, 726);
    bg->setFill(0.2f, 0.3f, 0.4f);
    // Each listener holds a shared pointer to the scene its hit area belongs to, a ring that
    // reference counting alone cannot free. The live count in the leaving test only balances if
    // dropping a scene breaks that ring.
    for (int i = 0; i < 20; ++i) newHitArea(s.get(), float(i * 40), 100, 30, 30)->onTouch([s](const TouchEvent&) { return true; });
    return s;
}

// A scene whose timer must die with it.
ScenePtr timedScene() {
    auto s = testScene();
    // Three seconds outlast a fade in and a fade out of one second each, so the timer is still
    // waiting when the scene goes.
    timerAfter(3000, [] { ++g_timerFired; });
    return s;
}

// A constant that exists for its initialiser, which registers the scenes before main() runs. Names
// already registered are left alone.
const bool g_registered = [] {
    for (const char* name : {"tq_hall", "tq_garden", "tq_closeup_box", "tq_closeup_lid", "tq_mainmenu", "tq_journal_page1",
                             "map", "hints", "tq_story", "vl_rainbowmachine", "tq_options"})
        if (!findScene(name)) registerScene(name, testScene);
    registerScene("tq_timed", timedScene);
    if (!findScene("vl_closeup_owl")) registerScene("vl_closeup_owl", testScene);
    return true;
}();

class Stagehand : public QuietCoreFixture {
protected:
    int shown = 0, hidden = 0, menuMode = 0;
    void SetUp() override {
        QuietCoreFixture::SetUp();
        // On this platform the screen size set in system is used; the desktop test shows that Win
        // ignores it.
        system.platform = "Android";
    }
    bool startAndWatch() {
        if (!start()) return false;
        // The hooks go in after start(), so the counters leave out whatever happens during
        // start-up and begin with the test's own scene changes.
        hudPort().showBackButton = [this] { ++shown; };
        hudPort().hideBackButton = [this] { ++hidden; };
        hudPort().changeHUDfromGameToMenu = [this] { ++menuMode; };
        return true;
    }
    // Runs frames until the change is done; returns the engine time it took.
    double settle() { return runUntil("the change to end", 10000, [] { return !stagehand::changing(); }); }
    // Without an effect the change is a plain cut that takes one frame.
    void go(const std::string& name, const std::string& effect = "") {
        stagehand::changeScene(name, effect);
        settle();
    }
};

TEST_F(Stagehand, FitsTheDesignSpaceToTheScreen) {
    // The 960 by 640 design space is scaled by the smaller of the two ratios and centred. For
    // 1136x726 that is 726 / 640, giving a width of 1089 and a margin of 23.5 on each side. For
    // 1024x768 the height becomes 682.67 and the margin 42.67, but yShift stops at 42; at 1000x700
    // the margin of 16.67 is below that limit and yShift equals it.
    struct Case {
        int w, h;
        float scale, x, y, yShift;
    } cases[] = {
        {1024, 768, 1024.0f / 960, 0, (768 - 640 * 1024.0f / 960) / 2, 42},
        {1136, 726, 726.0f / 640, 23.5f, 0, 0},
        {1440, 960, 1.5f, 0, 0, 0},
        {2048, 1536, 2048.0f / 960, 0, (1536 - 640 * 2048.0f / 960) / 2, 42},
        {1000, 700, 1000.0f / 960, 0, (700 - 640 * 1000.0f / 960) / 2, (700 - 640 * 1000.0f / 960) / 2},
    };
    for (const Case& c : cases) {
        // The size has to be set before start(), which measures the screen anew for each case.
        system.screenWidth = c.w;
        system.screenHeight = c.h;
        ASSERT_TRUE(start());
        EXPECT_FLOAT_EQ(stagehand::stagehandView->xScale, c.scale) << c.w;
        EXPECT_FLOAT_EQ(stagehand::stagehandView->x, c.x) << c.w;
        EXPECT_NEAR(stagehand::stagehandView->y, c.y, 1e-3) << c.w;
        EXPECT_NEAR(yShift, c.yShift, 1e-3) << c.w;
    }
}

TEST_F(Stagehand, DesktopMeasuresItsFixedScreen) {
    system.platform = "Win";
    system.screenWidth = 800;
    system.screenHeight = 600;
    ASSERT_TRUE(start());
    EXPECT_EQ(deviceWidth, 1136);
    EXPECT_EQ(deviceHeight, 726);
}

TEST_F(Stagehand, IgnoresTheCurrentNameInAnyCaseAndCallsWhileBusy) {
    ASSERT_TRUE(startAndWatch());
    go("tq_hall");
    EXPECT_EQ(stagehand::currentSceneName(), "tq_hall");
    int built = g_built;
    // Names compare without regard to case, so this asks for the scene already showing: nothing is
    // built and the lock is not taken.
    stagehand::changeScene("TQ_HALL", "fade");
    EXPECT_EQ(busy, 0);
    EXPECT_FALSE(stagehand::changing());
    stagehand::changeScene("tq_garden", "fade");
    // The lock is taken within the call, not on the next frame, which is what lets the request
    // right after it be dropped.
    EXPECT_EQ(busy, 1);
    stagehand::changeScene("tq_options", "fade");  // dropped, not queued
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "tq_garden");
    EXPECT_EQ(g_built, built + 1);
    EXPECT_EQ(busy, 0);
    // An unknown scene is refused and changes nothing.
    stagehand::changeScene("tq_nowhere", "fade");
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(stagehand::currentSceneName(), "tq_garden");
}

TEST_F(Stagehand, ReturnSceneAndResumeLocationByKindOfScene) {
    ASSERT_TRUE(startAndWatch());
    // The rows run in order and build on each other. The map, journal and hints leave both
    // locations at the hall they were opened from. The menu, close-up and story become the return
    // scene but not the place to resume, while the last two rows change both.
    struct Case {
        const char* name;
        const char* returnScene;
        const char* resume;
    } cases[] = {
        {"tq_hall", "tq_hall", "tq_hall"},
        {"map", "tq_hall", "tq_hall"},
        {"tq_journal_page1", "tq_hall", "tq_hall"},
        {"hints", "tq_hall", "tq_hall"},
        {"tq_mainmenu", "tq_mainmenu", "tq_hall"},
        {"tq_closeup_box", "tq_closeup_box", "tq_hall"},
        {"tq_story", "tq_story", "tq_hall"},
        {"vl_rainbowmachine", "vl_rainbowmachine", "vl_rainbowmachine"},
        {"tq_garden", "tq_garden", "tq_garden"},
    };
    for (const Case& c : cases) {
        go(c.name);
        EXPECT_EQ(returnScene, c.returnScene) << c.name;
        EXPECT_EQ(userSettings[4], Value(c.resume)) << c.name;
        // A cut-scene holds the lock until it has handed back to its location.
        for (int i = 0; i < 600 && busy != 0; ++i) steps(1);
        // The wait above gives up after 600 frames, ten seconds, so a stuck lock cannot hang the
        // test. This call then lets any change still running finish before the next row.
        settle();
    }
    EXPECT_EQ(read("userdata.txt").find("tq_garden") != std::string::npos, true);
}

TEST_F(Stagehand, BackButtonInCloseUpsButNotInDialogues) {
    ASSERT_TRUE(startAndWatch());
    go("tq_hall");
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(isCloseUp);
    go("tq_closeup_box");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(isCloseUp);
    go("tq_closeup_lid");
    // Going from one close-up to another calls the show hook again, although the button is already
    // up.
    EXPECT_EQ(shown, 2);
    go("tq_hall");
    go("vl_closeup_owl");
    // A dialogue counts as a close-up but calls neither hook. The three hides by the end come from
    // the two visits to the hall and the one to the garden.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(isCloseUp);
    go("tq_garden");
    EXPECT_EQ(hidden, 3);
    EXPECT_FALSE(isCloseUp);
}

TEST_F(Stagehand, EachEffectFinishesOnTimeAndMovesWhatItShould) {
    ASSERT_TRUE(startAndWatch());
    go("tq_hall");
    const double frame = 1000.0 / 60;
    struct Case {
        const char* effect;
        double finishMs;
    } cases[] = {{"fade", 1000}, {"zoomAndFade", 1000}, {"fadetocolor", 600}, {"slideRight", 1200},
                 {"slideLeft", 1200}, {"slideUp", 1100},   {"slideDown", 1100},  {"", frame},
                 {"Fade", frame}};
    const char* names[] = {"tq_garden", "tq_hall"};
    int k = 0;
    for (const Case& c : cases) {
        // The two names alternate, starting with the one not showing, because a request for the
        // current scene would be ignored. Effect names are case-sensitive: "Fade" is unknown and
        // acts as a plain cut.
        stagehand::changeScene(names[k++ % 2], c.effect);
        double took = settle();
        // The time is rounded up to whole frames: 1100 ms is 66 of them. Taking off 1e-9 stops a
        // rounding error from turning 66 into 67.
        EXPECT_NEAR(took, std::ceil(c.finishMs / frame - 1e-9) * frame, 1e-6) << c.effect;
        EXPECT_EQ(busy, 0) << c.effect;
        EXPECT_EQ(stagehand::currentView->numChildren(), 1u) << c.effect;
        EXPECT_EQ(stagehand::nextView->numChildren(), 0u) << c.effect;
        // The views must be back at their resting values, or the next effect would start from a
        // leftover offset, scale or alpha.
        EXPECT_EQ(stagehand::currentView->x, 0) << c.effect;
        EXPECT_EQ(stagehand::currentView->xScale, 1) << c.effect;
        EXPECT_EQ(stagehand::nextView->alpha, 1) << c.effect;
        // Counted from the 600 ms at which that change ends, 90 more frames reach 2100 ms.
        steps(90);  // the colour cover goes at 1800 ms
        EXPECT_EQ(stagehand::effectView->numChildren(), 0u) << c.effect;
    }
}

TEST_F(Stagehand, MidEffectPositions) {
    ASSERT_TRUE(startAndWatch());
    go("tq_hall");
    stagehand::changeScene("tq_garden", "slideRight");
    EXPECT_EQ(stagehand::nextView->x, 1440);
    steps(12);  // 200 ms: the delay ends
    EXPECT_NEAR(stagehand::nextView->x, 1440, 1e-3);
    // Thirty frames are 500 ms, half of the 1000 ms left after the delay.
    steps(30);  // halfway through the ease: both scenes side by side
    EXPECT_NEAR(stagehand::nextView->x, 720, 1);
    EXPECT_NEAR(stagehand::currentView->x, -720, 1);
    settle();

    EffectArgs at{.x = 300, .y = 200};
    stagehand::changeScene("tq_hall", "zoomAndFade", at);
    // Twelve frames of delay, then 24 frames or 400 ms, half of the remaining 800. The chosen
    // point stays in place on screen as the view grows: 300 - 300 * 1.5 gives the x of -150.
    steps(12 + 24);
    EXPECT_NEAR(stagehand::currentView->xScale, 1.5, 1e-3);
    EXPECT_NEAR(stagehand::currentView->x, -150, 1e-3);
    EXPECT_NEAR(stagehand::nextView->alpha, 0.5, 1e-3);
    settle();

    stagehand::changeScene("tq_garden", "fadetocolor", {.color = "white"});
    ASSERT_EQ(stagehand::effectView->numChildren(), 1u);
    auto cover = std::static_pointer_cast<Shape>(stagehand::effectView->child(0));
    EXPECT_EQ(cover->fill.r, 1);
    // Eighteen frames are 300 ms, half of the 600 the cover takes to become opaque.
    steps(18);
    EXPECT_NEAR(cover->alpha, 0.5, 1e-3);
    settle();
    EXPECT_EQ(busy, 0);  // released under the full colour
    EXPECT_NEAR(cover->alpha, 1, 1e-3);
}

TEST_F(Stagehand, LeavingASceneCancelsItsTimersAndFreesIt) {
    ASSERT_TRUE(startAndWatch());
    go("tq_hall");
    g_timerFired = 0;
    go("tq_timed", "fade");
    go("tq_hall", "fade");
    steps(300);
    EXPECT_EQ(g_timerFired, 0);

    // Counted in the hall with nothing moving, and compared in the same scene at the end, so that
    // the two counts cover the same objects.
    long before = DisplayObject::liveCount();
    const char* names[] = {"tq_garden", "tq_hall", "tq_closeup_box"};
    const char* effects[] = {"fade", "slideLeft", "zoomAndFade", "fadetocolor", ""};
    // Three names against five effects go through all fifteen pairs, and no name follows itself,
    // so every request really changes the scene.
    for (int i = 0; i < 1000; ++i) go(names[i % 3], effects[i % 5]);
    go("tq_hall");
    // Two seconds are enough for a colour cover from the last rounds to be removed.
    steps(120);
    EXPECT_EQ(DisplayObject::liveCount(), before);
}

TEST_F(Stagehand, MusicCycleKeepsTheSameListAndFadesANewOne) {
    ASSERT_TRUE(start());
    Audio& audio = Engine::get().audio();
    playMusic({7});
    steps(60);
    steps(1);
    EXPECT_EQ(currentTrack(), 7);
    steps(120);
    EXPECT_NEAR(audio.volume(1), 0.3, 1e-6);
    // Marks the end of the log, so that only later entries are searched for anything touching
    // music channel 1.
    size_t logged = audio.log().size();
    playMusic({7});  // the same list: untouched
    steps(5);
    EXPECT_EQ(currentTrack(), 7);
    for (size_t i = logged; i < audio.log().size(); ++i) EXPECT_NE(audio.log()[i].channel, 1) << audio.log()[i].op;

    playMusic({2});
    EXPECT_EQ(currentTrack(), 0);  // silent at once
    // 59 frames are about 983 ms, just short of the second of silence; two more pass it.
    steps(59);
    EXPECT_EQ(currentTrack(), 0);
    steps(2);
    EXPECT_EQ(currentTrack(), 2);  // audible from 1000 ms
    EXPECT_LT(audio.volume(1), 0.05);
    steps(60);
    EXPECT_NEAR(audio.volume(1), 0.3, 1e-6);  // full at 2000 ms
    playMusic({});  // nothing
    EXPECT_EQ(currentTrack(), 2);
}

TEST_F(Stagehand, AmbientLoopTakesOverFromAFadeOut) {
    ASSERT_TRUE(start());
    Audio& audio = Engine::get().audio();
    playSFX("sfx_vl_fire", -1);
    fadeOutChannel(3, 1000);
    steps(10);
    playSFX("sfx_vl_wind", -1);
    // Runs well past the end of the 1000 ms fade. If the old fade still held the channel, the new
    // loop would be silent or stopped by now.
    steps(120);
    EXPECT_TRUE(audio.isPlaying(3));
    EXPECT_NEAR(audio.volume(3), 0.8, 1e-6);
}

}  // namespace
}  // namespace qv::test
