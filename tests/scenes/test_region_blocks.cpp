// The blocks the later regions add to the shared ones, on small test scenes: the ambient loop
// kept or faded exit by exit, the arrival that starts at once or leaves the lock alone, the
// way-back strip, a close-up zoomed about a point of its own, a dialogue card's way in, and the
// mountain storm.
#include "core/Sound.hpp"
#include "engine/Audio.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Storm.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

const std::string kLoop = "sfx_tq_water";

// A loop faded in cleanUp (`fadesInCleanUp`) or only on the exits that say so.
ScenePtr loudScene(bool fadesInCleanUp) {
    SceneBuilder b;
    startAmbientLoop(*b.run, kLoop, fadesInCleanUp);
    b.hotspots({
        {{100, 100, 100, 100}, walk("tq_quiet")},
        {{100, 100, 300, 100}, keepingAmbient(walk("tq_quiet"))},
        {{100, 100, 500, 100}, fadingAmbient(walk("tq_quiet"))},
        {{100, 100, 700, 100}, walk("tq_same_loop")},
        backStrip("tq_quiet"),
    });
    return b.build();
}

std::shared_ptr<Image> g_arrived;

const bool g_registered = [] {
    registerScene("tq_loud_everywhere", [] { return loudScene(true); });
    registerScene("tq_loud_on_chosen_exits", [] { return loudScene(false); });
    registerScene("tq_same_loop", [] {
        SceneBuilder b;
        startAmbientLoop(*b.run, kLoop, false);
        return b.build();
    });
    registerScene("tq_quiet", [] {
        SceneBuilder b;
        b.hotspots({
            {{100, 100, 100, 100}, closeUpAbout("tq_closeup_point", 180, 160)},
            {{100, 100, 300, 300}, dialogue("tq_closeup_card")},
            {{100, 100, 500, 300}, dialogue("tq_closeup_card", "fade")},
        });
        return b.build();
    });
    registerScene("tq_closeup_point", [] { return std::make_shared<Scene>(); });
    registerScene("tq_closeup_card", [] { return std::make_shared<Scene>(); });
    // Two arrivals: one at once within the build, one that leaves the lock alone.
    registerScene("tq_arrivals", [] {
        SceneBuilder b;
        g_arrived = b.picture("images/tq_arrived.png", 480, 320, 40, 40, false);
        playArrivalAnimation(true, spare20, 0, [p = g_arrived](std::function<void()> done) {
            p->alpha = 1;
            transitionTo(p, {.x = 600.0f}, {.time = 200, .onComplete = done});
        });
        playArrivalAnimation(true, spare28, 300, [p = g_arrived](std::function<void()> done) {
            p->alpha = 0.5f;
            done();
        }, false);
        return b.build();
    });
    return true;
}();

class RegionBlocks : public SceneFixture {
protected:
    // Channel 3's plays and fade-outs since the log was cleared, as "play" and "fadeOut".
    static std::vector<std::string> loopEvents() {
        std::vector<std::string> ops;
        for (const AudioEvent& e : Engine::get().audio().log())
            if (e.channel == 3 && (e.op == "play" || e.op == "fadeOut")) ops.push_back(e.op);
        return ops;
    }
};

TEST_F(RegionBlocks, AmbientLoopIsFadedOnlyWhereTheSceneSays) {
    using Ops = std::vector<std::string>;
    const Ops fade{"fadeOut"}, none{};
    struct Case {
        const char* scene;
        float x, y;
        Ops heard;  // on channel 3 as the scene is left
    } cases[] = {
        {"tq_loud_everywhere", 100, 100, fade},       // cleanUp fades it
        {"tq_loud_everywhere", 300, 100, none},       // this exit keeps it
        {"tq_loud_everywhere", 480, 615, fade},       // the back strip leaves through cleanUp too
        {"tq_loud_on_chosen_exits", 100, 100, none},  // goes on by default
        {"tq_loud_on_chosen_exits", 500, 100, fade},  // this exit fades it
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(int(c.x)));
        enter("tq_quiet");
        Engine::get().audio().stop(3);
        enter(c.scene);
        EXPECT_EQ(loopEvents(), (Ops{"play"}));
        Engine::get().audio().clearLog();
        tap(c.x, c.y);
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), "tq_quiet");
        EXPECT_EQ(loopEvents(), c.heard);
        Engine::get().audio().clearLog();
    }
}

TEST_F(RegionBlocks, TheSameLoopLeftPlayingGoesOnWithoutARestart) {
    ASSERT_TRUE(start());
    enter("tq_loud_on_chosen_exits");
    Engine::get().audio().clearLog();
    tap(700, 100);
    settle();
    ASSERT_EQ(stagehand::currentSceneName(), "tq_same_loop");
    EXPECT_TRUE(loopEvents().empty());
    EXPECT_TRUE(Engine::get().audio().isPlaying(3));
}

TEST_F(RegionBlocks, ExitsZoomAboutTheirPointAndDialoguesPutTheHudInMenuMode) {
    ASSERT_TRUE(start());
    // The satchel stands on the screen in game mode and slides off it in menu mode.
    auto satchelShown = [] {
        run(600);  // the HUD's slides
        float x = 0, y = 0;
        return hud::controlCentre("satchel", x, y) && x >= 0 && x <= float(deviceWidth);
    };
    hud::changeHUDtoGame();
    ASSERT_TRUE(satchelShown());
    for (auto [tx, ty, scene] : {std::tuple{100.f, 100.f, "tq_closeup_point"}, {300, 300, "tq_closeup_card"}, {500, 300, "tq_closeup_card"}}) {
        SCOPED_TRACE(scene);
        hud::changeHUDtoGame();
        enter("tq_quiet");
        tap(tx, ty);
        if (std::string(scene) == "tq_closeup_point") {
            // Half way through the zoom the old scene has grown about the exit's own point.
            run(500);
            Scene* old = stagehand::currentScene();
            ASSERT_NE(old, nullptr);
            Vec2 fixed = old->localToContent(180, 160), want = Engine::get().designToDevice(180, 160);
            EXPECT_NEAR(fixed.x, want.x, 0.5f);
            EXPECT_NEAR(fixed.y, want.y, 0.5f);
            EXPECT_GT(std::abs(old->localToContent(100, 100).x - Engine::get().designToDevice(100, 100).x), 5);
        }
        settle();
        EXPECT_EQ(stagehand::currentSceneName(), scene);
        EXPECT_EQ(satchelShown(), std::string(scene) == "tq_closeup_point");
    }
}

TEST_F(RegionBlocks, ArrivalAtOnceRunsWithinTheBuildAndOneMayLeaveTheLockAlone) {
    ASSERT_TRUE(start());
    enter("tq_quiet");
    stagehand::changeScene("tq_arrivals");
    // Within the build: both slots saved, the first animation begun, one count of the lock for
    // it beside the change's own.
    EXPECT_TRUE(slotSet(spare20));
    EXPECT_TRUE(slotSet(spare28));
    EXPECT_EQ(g_arrived->alpha, 1);
    EXPECT_EQ(busy, 2);
    run(250);
    EXPECT_EQ(g_arrived->x, 600);
    EXPECT_EQ(busy, 0);
    run(100);  // the second plays, holding nothing
    EXPECT_EQ(g_arrived->alpha, 0.5f);
    EXPECT_EQ(busy, 0);
    g_arrived.reset();
}

// The storm on a test scene: each cycle flashes twice after a wait of 3000 to 5000 ms, thunder
// comes with the first flash, and cleanUp ends it.
TEST_F(RegionBlocks, StormFlashesTwiceAThunderAtTheFirstAndStopsOnCleanUp) {
    ASSERT_TRUE(start());
    SceneBuilder b;
    auto lightning = b.picture("images/tq_lightning.png", 480, 100, 200, 100, false);
    const std::vector<std::string> thunder{"sfx_tq_thunder1", "sfx_tq_thunder2"};
    Engine::get().audio().clearLog();
    playLightningStorm(b.run, lightning, thunder);

    auto thunders = [&] {
        int n = 0;
        for (const AudioEvent& e : Engine::get().audio().log())
            if (e.op == "play" && (e.name == "sounds/sfx_tq_thunder1.wav" || e.name == "sounds/sfx_tq_thunder2.wav")) ++n;
        return n;
    };
    // Rises of the picture to full: two a cycle, the first with its thunder.
    double start = now(), firstRise = -1;
    int rises = 0;
    float before = 0;
    while (now() - start < 2 * 5710 + 100) {
        steps(1);
        if (lightning->alpha == 1 && before < 1) {
            ++rises;
            if (firstRise < 0) {
                firstRise = now() - start;
                EXPECT_EQ(thunders(), 1);
            }
        }
        before = lightning->alpha;
    }
    EXPECT_GE(firstRise, 3000);
    EXPECT_LE(firstRise, 5030);
    EXPECT_EQ(rises, 4);  // two cycles in the longest time they can take
    EXPECT_EQ(thunders(), 2);

    b.run->cleanUp();
    Engine::get().audio().clearLog();
    run(12000);
    EXPECT_EQ(thunders(), 0);
    EXPECT_EQ(lightning->alpha, 0);
}

}  // namespace
}  // namespace qv::test
