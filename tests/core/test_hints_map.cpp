/*
 * Drives the hints screen, the map and the weather effects through the running engine, one
 * 60th-of-a-second frame at a time. Tests prepare saves or device settings, call start(), change
 * the scene and step frames, then read game globals or search the display tree for what a player
 * would see. Order matters: files and system values are set before start(), and a scene's objects
 * are looked up after stepping. Times are simulated, so a ten-minute countdown passes as counted
 * frames.
 */
#include <sstream>

#include "core/Hints.hpp"
#include "core/Hud.hpp"
#include "core/MapScreen.hpp"
#include "core/Saves.hpp"
#include "core/Weather.hpp"
#include "engine/Particles.hpp"
#include "engine/Script.hpp"
#include "tests/core/CoreFixture.hpp"

namespace qv::test {
namespace {

// Equal text is not enough: the walk begins at the text object itself and climbs through its
// parents, so one hidden or fully transparent group above it makes the text count as not shown.
// Several objects may hold the same string; one visible match suffices.
bool textShown(const std::string& want) {
    bool found = false;
    forEachObject(Engine::get().stage(), [&](DisplayObject& o) {
        if (o.kind != DisplayObject::Kind::Text || static_cast<Text&>(o).text() != want) return;
        for (const DisplayObject* p = &o; p; p = p->parent())
            if (!p->isVisible || p->alpha <= 0) return;
        found = true;
    });
    return found;
}

class HintsScreenTest : public QuietCoreFixture {
protected:
    void open(const char* scene) {
        stagehand::changeScene(scene);
        steps(2);
    }
    // Rounds up to whole frames: 20 ms is 1.2 frames and runs 2, while 600 ms is exactly 36.
    // Taking off 1e-9 stops a floating-point excess on an exact count from adding a frame.
    void runFor(double ms) { steps(int(std::ceil(ms * 60 / 1000 - 1e-9))); }
};

TEST_F(HintsScreenTest, FirstOpeningShowsHintOneAndStartsTenMinutes) {
    ASSERT_TRUE(start());
    open("hints");
    EXPECT_TRUE(hintIsDecrementing);
    EXPECT_EQ(hintTimeRemaining, 599000);  // the first tick runs at once
    runFor(600);
    EXPECT_TRUE(textShown(hintstext[1].text));
    EXPECT_FALSE(textShown(uiText(10)));  // hint 1 has no picture
    // These 599 further ticks of 1000 ms bring 599000 to 0. The flag falls one tick later, so no
    // time left and countdown over are two separate states.
    runFor(599000);
    EXPECT_TRUE(hintIsDecrementing);
    EXPECT_EQ(hintTimeRemaining, 0);
    runFor(1000);
    EXPECT_FALSE(hintIsDecrementing);  // ran out at the tick 600 s after the start
    EXPECT_EQ(currentHint, 1);
}

TEST_F(HintsScreenTest, CountdownTextThenTheNextHintAndANewCountdown) {
    ASSERT_TRUE(start());
    open("hints");
    // A 0 marks the hint done. Because the countdown is already running, saving this does not move
    // currentHint on, unlike in the test below where hint 1 is done before the screen is opened.
    removedHints[1] = 0;
    saveRemovedHints();
    EXPECT_EQ(currentHint, 1);  // a countdown runs: it stays
    open("map");
    runFor(120000);
    open("hints");
    std::string line = uiText(19);
    // The countdown goes on while the map is open: 599000 less 120 ticks of 1000 leaves 479000 ms,
    // which is 7:59. If the text lacked "0000", find would give npos and replace would throw.
    line.replace(line.find("0000"), 4, "7:59");
    runFor(20);
    EXPECT_TRUE(textShown("\n" + line)) << line;
    runUntil("the countdown to reach zero", 600000, [] { return hintTimeRemaining <= 0; });  // the hint shows 100 ms later
    runFor(150);
    EXPECT_TRUE(textShown(hintstext[2].text));
    EXPECT_TRUE(textShown(uiText(10)));  // hint 2 has its picture
    runUntil("the countdown to run out", 2000, [] { return !hintIsDecrementing; });  // the next tick, 1000 ms after zero
    EXPECT_EQ(currentHint, 2);
    runFor(120);
    EXPECT_TRUE(hintIsDecrementing);  // a new countdown 1100 ms after zero
    EXPECT_GT(hintTimeRemaining, 590000);
}

TEST_F(HintsScreenTest, SolutionPictureFadesInOnceWhateverTheLock) {
    ASSERT_TRUE(start());
    removedHints[1] = 0;
    saveRemovedHints();
    ASSERT_EQ(currentHint, 2);
    open("hints");
    runFor(600);
    std::shared_ptr<DisplayObject> picture;
    forEachObject(Engine::get().stage(), [&](DisplayObject& o) {
        if (o.kind == DisplayObject::Kind::Image && static_cast<Image&>(o).path == "images/hint_2.jpg") picture = o.shared_from_this();
    });
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->alpha, 0);
    // Holds the lock during the touch to show that the fade starts regardless. The touch is a lone
    // Moved with no Began before it. The count is lowered again afterwards so that it stays
    // balanced.
    ++busy;
    Vec2 p = Engine::get().designToDevice(480, 520);
    Engine::get().injectTouch(TouchEvent::Moved, p.x, p.y);
    steps(1);
    --busy;
    runFor(450);
    EXPECT_EQ(picture->alpha, 1);
}

TEST_F(HintsScreenTest, NothingPendingShowsTheLastHint) {
    ASSERT_TRUE(start());
    // Starts at 1 because hints are numbered from 1. The change is made in memory only, with no
    // save, before the screen picks its hint.
    for (size_t i = 1; i < removedHints.size(); ++i) removedHints[i] = 0;
    open("hints");
    runFor(600);
    EXPECT_TRUE(textShown(hintstext[131].text));
}

TEST_F(HintsScreenTest, CountdownSurvivesARestart) {
    ASSERT_TRUE(start());
    open("hints");
    runFor(330000);
    double left = hintTimeRemaining;
    ASSERT_TRUE(start());
    EXPECT_TRUE(hintIsDecrementing);
    // Accepts anything from left - 2000 to left, so the restart may cost up to two ticks but must
    // not begin again at 600000.
    EXPECT_NEAR(hintTimeRemaining, left - 1000, 1000);
}

class MapTest : public QuietCoreFixture {};

TEST_F(MapTest, TilesConnectorsAndTheCurrentPlace) {
    // Mixes found places with entries that must add no tile: 99, 8 and a line that is not a
    // number. The last line of userdata.txt, 14, is the current place, where the dot is expected.
    write("maplocations.txt", "5\n7\n14\n99\nabc\n8\n");
    write("userdata.txt", "true\n0.3\n0.8\nvl_fountain\nen\n1\n1\n14\n");
    ASSERT_TRUE(start());
    stagehand::changeScene("map");
    steps(2);
    // Keyed by path, so images sharing a path would count once. The connectors all use one picture
    // and are therefore kept apart in a list, in tree order, which the indexes below depend on.
    std::map<std::string, std::shared_ptr<Image>> images;
    std::vector<std::shared_ptr<Image>> connectors;
    forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
        if (o.kind != DisplayObject::Kind::Image) return;
        auto img = std::static_pointer_cast<Image>(o.shared_from_this());
        if (img->path == "images/map_diagonal.png")
            connectors.push_back(img);
        else
            images[img->path] = img;
    });
    EXPECT_EQ(images.size(), 36u);  // 34 tiles, the ring and the dot: no tile 8 or 99
    EXPECT_EQ(images["images/map_5.jpg"]->alpha, 1);
    EXPECT_EQ(images["images/map_7.jpg"]->alpha, 1);
    EXPECT_EQ(images["images/map_9.jpg"]->alpha, 0);
    ASSERT_EQ(connectors.size(), 7u);
    EXPECT_EQ(connectors[0]->alpha, 1);  // 7 and 14
    // Place 14 is found but 9 is not, and one found end does not show the link.
    EXPECT_EQ(connectors[2]->alpha, 0);  // 14 and 9
    EXPECT_EQ(images["images/mapdot.png"]->x, 240);
    EXPECT_EQ(images["images/mapdot.png"]->y, 360);
}

TEST_F(MapTest, OpensScrolledToThePlaceAndDragsWithinItsBounds) {
    system.platform = "Android";
    system.screenWidth = 1334;
    system.screenHeight = 750;
    system.pixelHeight = 1300;
    ASSERT_TRUE(start());
    ASSERT_EQ(retinaMultiplier, 2.3);
    EXPECT_EQ(mapOffsetFor(5), 0);
    EXPECT_NEAR(mapOffsetFor(28), 62.2, 0.1);
    EXPECT_EQ(mapOffsetFor(40), 370);
    stagehand::changeScene("map");
    steps(2);
    auto layer = std::static_pointer_cast<Group>(stagehand::currentScene()->child(0));
    EXPECT_EQ(layer->y, 0);
    // Gives each phase its own frame. The layer follows the vertical distance in design units and
    // stops at 0 and 370: 300 to 400 moves it by 100, 100 to 900 asks for 900 and gets 370, and
    // 500 to -600 ends at 0.
    auto drag = [&](float y1, float y2, float x2 = 480) {
        Vec2 a = Engine::get().designToDevice(480, y1), b = Engine::get().designToDevice(x2, y2);
        Engine::get().injectTouch(TouchEvent::Began, a.x, a.y);
        steps(1);
        Engine::get().injectTouch(TouchEvent::Moved, b.x, b.y);
        steps(1);
        Engine::get().injectTouch(TouchEvent::Ended, b.x, b.y);
        steps(1);
    };
    drag(300, 400);
    EXPECT_NEAR(layer->y, 100, 0.01);
    drag(100, 900);
    EXPECT_EQ(layer->y, 370);
    drag(500, -600);
    EXPECT_EQ(layer->y, 0);
    drag(300, 300, 900);  // sideways: nothing
    EXPECT_EQ(layer->y, 0);
}

TEST_F(MapTest, RingPulsesEveryCycleAroundTheDot) {
    ASSERT_TRUE(start());
    stagehand::changeScene("map");
    steps(2);
    std::shared_ptr<Image> ring;
    forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
        if (o.kind == DisplayObject::Kind::Image && static_cast<Image&>(o).path == "images/mapring.png")
            ring = std::static_pointer_cast<Image>(o.shared_from_this());
    });
    ASSERT_TRUE(ring);
    // A cycle is 108 frames, or 1800 ms. Checking the small starting scale three times over would
    // reveal a pulse that drifts or fails to repeat.
    for (int cycle = 0; cycle < 3; ++cycle) {
        EXPECT_NEAR(ring->xScale, 0.1, 0.05) << cycle;
        steps(54);  // 900 ms into the cycle
        EXPECT_GT(ring->alpha, 0.9) << cycle;
        steps(54);
    }
}

class WeatherTest : public QuietCoreFixture {};

TEST_F(WeatherTest, StartsSwitchesAndRespectsTheOldPhones) {
    system.model = "iPhone";
    system.contentScale = 1;
    ASSERT_TRUE(start());
    // With this model at content scale 1 the call does nothing: no weather is recorded and no
    // group is made. At 0.5 the same call starts the rain.
    weatherfx::startWeather("spr");
    EXPECT_EQ(weatherfx::currentWeather(), "");
    EXPECT_FALSE(weatherfx::localGroup());

    system.contentScale = 0.5f;
    ASSERT_TRUE(start());
    weatherfx::startWeather("spr");
    ParticleSystem& ps = Engine::get().particles();
    EXPECT_TRUE(ps.emitter(weatherfx::rainEmitter())->running());
    steps(60);
    EXPECT_GT(ps.emitter(weatherfx::rainEmitter())->liveCount(), 5u);
    weatherfx::startWeather("win");
    EXPECT_TRUE(ps.forceField(1));
    weatherfx::startWeather("aut");
    EXPECT_FALSE(ps.emitter(weatherfx::rainEmitter())->running());
    // Changing from "win" must also remove the force field, or it would linger into the next
    // weather.
    EXPECT_FALSE(ps.forceField(1));
    weatherfx::startWeather("sum");
    EXPECT_TRUE(ps.emitter(weatherfx::summerEmitter())->running());
    weatherfx::clearWeather();
    EXPECT_FALSE(weatherfx::localGroup()->isVisible);
    EXPECT_TRUE(ps.emitter(weatherfx::summerEmitter())->running());  // unseen, still running
}

TEST_F(HintsScreenTest, ScriptFromPlayToHintsAndMap) {
    ASSERT_TRUE(start());
    // The scene tq_play is registered by a static initialiser in test_hud.cpp, so this test needs
    // that file linked into the same program.
    stagehand::changeScene("tq_play");
    steps(2);
    std::ostringstream out;
    int code = runScript(std::string(QV_SOURCE_DIR) + "/tests/core/scripts/hints_map.play", out);
    EXPECT_EQ(code, 0) << out.str();
}

}  // namespace
}  // namespace qv::test
