#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "core/Hud.hpp"
#include "engine/Assets.hpp"
#include "engine/Audio.hpp"
#include "engine/Renderer.hpp"
#include "engine/Script.hpp"
#include "journal/Journal.hpp"
#include "journal/PageTurn.hpp"
#include "tests/core/CoreFixture.hpp"

namespace qv::test {
namespace {

using journal::CurlPose;
using journal::TurnDirection;

// A study and a desk close-up whose hotspots unlock pages as the game's scenes do.
ScenePtr study(std::vector<std::string> keys) {
    auto s = std::make_shared<Scene>();
    s->cleanUp = [] {};
    float x = 100;
    for (const auto& key : keys) {
        newHitArea(s.get(), x, 300, 90, 200)->onTouch([key](const TouchEvent& e) {
            if (e.phase == TouchEvent::Began && busy == 0) hud::takeNote(key);
            return true;
        });
        x += 100;
    }
    return s;
}

const bool g_registered = [] {
    registerScene("tj_study", [] { return study({"page4", "page2", "page9"}); });
    registerScene("tj_closeup_desk", [] { return study({"page5"}); });
    return true;
}();

class Journal : public CoreFixture {
protected:
    void play(const std::string& scene = "tj_study") {
        ASSERT_TRUE(start());
        settle();  // the first scene of the app is cut to on start-up
        stagehand::changeScene(scene);
        steps(2);
        ASSERT_EQ(stagehand::currentSceneName(), scene);
        hud::changeHUDtoGame();
        steps(60);
    }
    // Straight into the journal with the pages given, as if found earlier.
    void openOn(std::vector<std::string> pages, int position) {
        play();
        unlockedJournalPages = std::move(pages);
        userSettings[6] = Value(position);
        tapItem(1);
        settle();
        ASSERT_EQ(busy, 0);
    }
    static void tap(float x, float y) { tapDevice(x, y); }
    void tapControl(const char* name) {
        float x, y;
        ASSERT_TRUE(hud::controlCentre(name, x, y)) << name;
        tap(x, y);
    }
    void tapItem(int item) {
        hud::raiseInventory();
        steps(30);
        float x, y;
        ASSERT_TRUE(hud::itemCentre(item, x, y));
        tap(x, y);
    }
    int sounds(const std::string& key) {
        int n = 0;
        for (auto& e : Engine::get().audio().log())
            if (e.op == "play" && e.name == "sounds/" + key + ".wav") ++n;
        return n;
    }
    // The curl's group lies on top of the page shown; its layers bottom to top.
    static Group& turnGroup() {
        auto top = stagehand::currentScene()->children().back();
        return static_cast<Group&>(*top);
    }
    static Group& layer(size_t i) { return static_cast<Group&>(*turnGroup().child(i)); }
    static DisplayObject& inLayer(size_t i, size_t j = 0) { return *layer(i).child(j); }
    static std::string imageOf(DisplayObject& o) { return static_cast<Image&>(o).path; }
};

// The pose of the curl at telling driver positions, forward and back.
TEST(PageCurl, PoseFollowsTheDriver) {
    struct Case {
        TurnDirection direction;
        float x;
        CurlPose want;
    };
    const Case cases[] = {
        // The first frame: the sheet upright at the outer edge, shadow and highlight full.
        {TurnDirection::Forward, 874, {45, 90, 0, 45, 1, 2, 1, 0.5f}},
        // 45 t just above 8 keeps the angle; just below it the fold snaps to 3.
        {TurnDirection::Forward, 550.3f, {8.02919f, 16.05838f, -323.7f, 8.02919f, 0.35533f, 0.35533f, 0.59222f, 1.32234f}},
        {TurnDirection::Forward, 549.9f, {3, 15.96701f, -324.1f, 7.9835f, 0.35025f, 0.35025f, 0.58376f, 1.32487f}},
        // Below 3 the fold follows 45 t down to 0.
        {TurnDirection::Forward, 500, {2.2843f, 4.5685f, -374, 2.2843f, 0.10152f, 0.10152f, 0.16920f, 1.44924f}},
        // The last frame: flat on the left half, shadow and highlight gone.
        {TurnDirection::Forward, 480, {0, 0, -394, 0, 0, 0.1f, 0, 1.5f}},
        {TurnDirection::Back, 86, {-45, -90, 0, -45, 1, 2, 1, 0.5f}},
        {TurnDirection::Back, 409.7f, {-8.02919f, -16.05838f, 323.7f, -8.02919f, 0.36041f, 0.36041f, 0.60068f, 1.3198f}},
        {TurnDirection::Back, 410.1f, {-3, -15.96701f, 324.1f, -7.9835f, 0.35533f, 0.35533f, 0.59222f, 1.32234f}},
        {TurnDirection::Back, 480, {0, 0, 394, 0, 0, 0.1f, 0, 1.5f}},
    };
    for (const Case& c : cases) {
        CurlPose p = journal::curlPose(c.direction, c.x);
        SCOPED_TRACE(testing::Message() << (c.direction == TurnDirection::Forward ? "forward " : "back ") << c.x);
        EXPECT_NEAR(p.foldAngle, c.want.foldAngle, 1e-3);
        EXPECT_NEAR(p.sheetAngle, c.want.sheetAngle, 1e-3);
        EXPECT_NEAR(p.pictureX, c.want.pictureX, 1e-3);
        EXPECT_NEAR(p.edgeAngle, c.want.edgeAngle, 1e-3);
        EXPECT_NEAR(p.shadowAlpha, c.want.shadowAlpha, 1e-4);
        EXPECT_NEAR(p.shadowXScale, c.want.shadowXScale, 1e-4);
        EXPECT_NEAR(p.highlightAlpha, c.want.highlightAlpha, 1e-4);
        EXPECT_NEAR(p.highlightXScale, c.want.highlightXScale, 1e-4);
    }
}

TEST(PageCurl, HighlightPathsPassTheRecordedPointsSmoothly) {
    struct Point {
        int n;
        float fx, fy, bx, by;
    };
    const Point recorded[] = {{1, 1180, 824, -220, 824}, {10, 1133.80f, 666.13f, -179.86f, 678.89f},
                              {49, 472.05f, 297.30f, 468.73f, 297.32f}, {57, 315.34f, 313.79f, 644.65f, 313.79f},
                              {66, 284.59f, 320.61f, 675.70f, 320.68f}};
    const auto& forward = journal::highlightPath(TurnDirection::Forward);
    const auto& back = journal::highlightPath(TurnDirection::Back);
    for (const Point& p : recorded) {
        EXPECT_FLOAT_EQ(forward[size_t(p.n - 1)].x, p.fx) << p.n;
        EXPECT_FLOAT_EQ(forward[size_t(p.n - 1)].y, p.fy) << p.n;
        EXPECT_FLOAT_EQ(back[size_t(p.n - 1)].x, p.bx) << p.n;
        EXPECT_FLOAT_EQ(back[size_t(p.n - 1)].y, p.by) << p.n;
    }
    // No jumps: the sweep moves at most about 25 units a frame, and only 1 to 5 from point 57 on.
    for (const auto* path : {&forward, &back})
        for (size_t i = 1; i < path->size(); ++i) {
            float step = std::hypot((*path)[i].x - (*path)[i - 1].x, (*path)[i].y - (*path)[i - 1].y);
            EXPECT_LT(step, 50) << i + 1;
            if (i + 1 > 57) {
                EXPECT_GT(step, 1) << i + 1;
                EXPECT_LT(step, 5) << i + 1;
            }
        }
}

TEST_F(Journal, SpreadShowsTheTwoHalvesOfItsPage) {
    play();
    unlockedJournalPages = {"page7"};
    auto page = journal::journalPage("page7");
    ASSERT_EQ(page->numChildren(), 3u);
    auto& bg = static_cast<Image&>(*page->child(0));
    auto& left = static_cast<Image&>(*page->child(1));
    auto& right = static_cast<Image&>(*page->child(2));
    EXPECT_EQ(bg.path, "images/journal_bg.jpg");
    EXPECT_EQ(left.path, "images/journal_page7_left.jpg");
    EXPECT_EQ(right.path, "images/journal_page7_right.jpg");
    // Left covers x 86 to 480, right 480 to 874, both y 15 to 627.
    for (Image* half : {&left, &right}) {
        EXPECT_FLOAT_EQ(half->x + half->boxOrigin().x, half == &left ? 86 : 480);
        EXPECT_FLOAT_EQ(half->x + half->boxOrigin().x + half->width, half == &left ? 480 : 874);
        EXPECT_FLOAT_EQ(half->y + half->boxOrigin().y, 15);
        EXPECT_FLOAT_EQ(half->y + half->boxOrigin().y + half->height, 627);
    }
    EXPECT_EQ(bg.width, 1136);
    EXPECT_EQ(bg.height, 726);
    page->removeSelf();
    for (int n = 1; n <= 11; ++n) EXPECT_NE(findScene("journal_page" + std::to_string(n)), nullptr) << n;
}

TEST_F(Journal, OnePageFoundBothArrowsDoNothing) {
    openOn({"page3"}, 1);
    EXPECT_EQ(stagehand::currentSceneName(), "journal_page3");
    tapControl("next");
    tapControl("prev");
    steps(70);
    EXPECT_EQ(stagehand::currentSceneName(), "journal_page3");
    EXPECT_EQ(userSettings[6], Value(1));
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(sounds("sfx_singlepageturn"), 0);
}

// The first frame of a forward turn, the curl's build, and the end on a fresh screen.
TEST_F(Journal, ForwardTurnFromFirstFrameToTheNextScreen) {
    openOn({"page1", "page3"}, 1);
    Scene* before = stagehand::currentScene();
    float x, y;
    ASSERT_TRUE(hud::controlCentre("next", x, y));
    Engine::get().injectTouch(TouchEvent::Began, x, y);
    steps(1);
    double start = now();
    EXPECT_EQ(busy, 1);
    ASSERT_EQ(turnGroup().numChildren(), 5u);
    EXPECT_EQ(imageOf(inLayer(0)), "images/journal_page3_right.jpg");
    EXPECT_EQ(imageOf(inLayer(1)), "images/pageflip_shadowright.png");
    auto& sheet = static_cast<Group&>(inLayer(2));
    EXPECT_EQ(imageOf(*sheet.child(0)), "images/journal_page3_left.jpg");
    EXPECT_EQ(imageOf(inLayer(3)), "images/pageflip_highlightright.png");
    EXPECT_EQ(turnGroup().mask()->image, "images/journalgroupmask.png");
    EXPECT_EQ(layer(0).mask()->image, "images/pageflip_right_mask.png");
    EXPECT_EQ(layer(2).mask()->image, "images/pageflip_left_mask.png");
    EXPECT_EQ(layer(3).mask()->image, "images/pageflip_highlight_mask.png");
    // The first frame: the sheet upright at the outer edge, shadow and highlight full.
    EXPECT_FLOAT_EQ(sheet.rotation, 90);
    EXPECT_FLOAT_EQ(sheet.x, 874);
    EXPECT_FLOAT_EQ(layer(0).mask()->rotation, 45);
    EXPECT_FLOAT_EQ(inLayer(1).alpha, 1);
    EXPECT_FLOAT_EQ(inLayer(1).xScale, 2);
    EXPECT_FLOAT_EQ(inLayer(3).alpha, 1);
    EXPECT_FLOAT_EQ(inLayer(3).xScale, 0.5f);
    EXPECT_FLOAT_EQ(layer(3).mask()->x, 1180);
    Engine::get().injectTouch(TouchEvent::Ended, x, y);
    steps(1);
    EXPECT_FLOAT_EQ(layer(3).mask()->x, 1179.76f);  // one point of the sweep a frame
    EXPECT_LT(sheet.x, 874);

    // The turn lasts 1050 ms and ends in the change to the new page; its screen follows on
    // the next frame.
    runUntil("the turn's end", 2000, [] { return stagehand::currentSceneName() != "journal_page1"; });
    EXPECT_NEAR(now() - start, 1050, 17);
    EXPECT_FLOAT_EQ(sheet.rotation, 0);
    EXPECT_FLOAT_EQ(sheet.x, 480);
    EXPECT_FLOAT_EQ(inLayer(1).alpha, 0);
    EXPECT_FLOAT_EQ(inLayer(3).alpha, 0);
    EXPECT_EQ(stagehand::currentScene(), before);
    steps(1);
    EXPECT_NE(stagehand::currentScene(), before);
    EXPECT_EQ(stagehand::currentScene()->numChildren(), 3u);  // a fresh screen, no curl on it
    EXPECT_EQ(busy, 0);
}

TEST_F(Journal, BackwardTurnIsTheMirror) {
    openOn({"page1", "page3"}, 2);
    tapControl("prev");
    EXPECT_EQ(userSettings[6], Value(1));
    EXPECT_EQ(imageOf(inLayer(0)), "images/journal_page1_left.jpg");
    EXPECT_EQ(imageOf(inLayer(1)), "images/pageflip_shadowleft.png");
    auto& sheet = static_cast<Group&>(inLayer(2));
    EXPECT_EQ(imageOf(*sheet.child(0)), "images/journal_page1_right.jpg");
    EXPECT_EQ(layer(0).mask()->image, "images/pageflip_left_mask.png");
    EXPECT_EQ(layer(2).mask()->image, "images/pageflip_right_mask.png");
    // Two frames in, the sheet has just left the outer edge.
    EXPECT_NEAR(sheet.rotation, -90, 4);
    EXPECT_GT(sheet.x, 86);
    EXPECT_NEAR(layer(0).mask()->rotation, -45, 2);
    EXPECT_FLOAT_EQ(layer(3).mask()->x, -219.79f);
    runUntil("the turn's end", 2000, [] { return stagehand::currentSceneName() != "journal_page3"; });
    EXPECT_FLOAT_EQ(sheet.rotation, 0);
    EXPECT_FLOAT_EQ(sheet.x, 480);
    EXPECT_FLOAT_EQ(static_cast<Image&>(*sheet.child(0)).x, 394);  // flat on the right half
    settle();
    steps(2);
    EXPECT_EQ(stagehand::currentSceneName(), "journal_page1");
}

// The page found last opens the journal; closing after turns goes back where it was opened.
TEST_F(Journal, PageFoundInACloseUpOpensNextAndCloseReturnsThere) {
    play();
    unlockedJournalPages = {"page4", "page2"};
    userSettings[6] = Value(1);
    stagehand::changeScene("tj_closeup_desk", "fade");
    settle();
    tap(100, 300);
    EXPECT_EQ(userSettings[6], Value(3));
    settle();
    tapItem(1);
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "journal_page5");
    for (const char* arrow : {"prev", "prev", "next"}) {
        tapControl(arrow);
        settle();
    }
    EXPECT_EQ(stagehand::currentSceneName(), "journal_page2");
    EXPECT_EQ(returnScene, "tj_closeup_desk");
    tapControl("close");
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "tj_closeup_desk");
}

// Mask and gloss art for the curl, so that a screenshot shows the fold as the game's art will.
class JournalWithCurlArt : public Journal {
protected:
    std::filesystem::path art;

    void SetUp() override {
        Journal::SetUp();
        art = saves / "assets";
        std::filesystem::create_directories(art / "images");
        auto paint = [&](const char* name, int w, int h, const std::function<SDL_Color(int, int)>& at) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(s, nullptr);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    SDL_Color c = at(x, y);
                    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
                }
            ASSERT_EQ(IMG_SavePNG(s, (art / "images" / name).string().c_str()), 0);
            SDL_FreeSurface(s);
        };
        SDL_Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
        // The fold masks: one side of the centre line shows.
        paint("pageflip_right_mask.png", 1136, 726, [&](int x, int) { return x >= 568 ? white : black; });
        paint("pageflip_left_mask.png", 1136, 726, [&](int x, int) { return x < 568 ? white : black; });
        // Fixed masks over the screen: the shadow falls on its own page, the curl stays on the book.
        paint("pageflip_shadowright_mask.png", 1136, 726, [&](int x, int) { return x >= 568 ? white : black; });
        paint("pageflip_shadowleft_mask.png", 1136, 726, [&](int x, int) { return x < 568 ? white : black; });
        paint("journalgroupmask.png", 1136, 726,
              [&](int x, int y) { return x >= 174 && x < 962 && y >= 58 && y < 670 ? white : black; });
        paint("pageflip_highlight_mask.png", 394, 612, [&](int, int) { return white; });
        paint("pageflip_shadowright.png", 100, 900, [](int x, int) { return SDL_Color{0, 0, 0, Uint8(150 - x * 3 / 2)}; });
        paint("pageflip_shadowleft.png", 100, 900, [](int x, int) { return SDL_Color{0, 0, 0, Uint8(x * 3 / 2)}; });
        paint("pageflip_highlightright.png", 394, 612,
              [](int x, int) { return SDL_Color{255, 255, 255, Uint8(x * 90 / 394)}; });
        paint("pageflip_highlightleft.png", 394, 612,
              [](int x, int) { return SDL_Color{255, 255, 255, Uint8((393 - x) * 90 / 394)}; });
    }
    void TearDown() override {
        Assets::setRoot(QV_SOURCE_DIR);
        Journal::TearDown();
    }
    void useArt() {
        // The text tables are loaded; from here on the pictures come from the art folder.
        std::filesystem::create_directory_symlink(std::filesystem::path(QV_SOURCE_DIR) / "text", art / "text");
        Assets::setRoot(art);
    }
    // The screen as the next frame draws it, in device pixels.
    struct Frame {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        SDL_Color at(int x, int y) const {
            const std::uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            return {p[0], p[1], p[2], p[3]};
        }
    };
    static Frame frame() {
        Engine::get().render();
        Frame f;
        f.rgba = Engine::get().renderer().readPixels(f.w, f.h);
        return f;
    }
};

// Mid-turn, each layer of the curl shows where it belongs; at its end the curl lies exactly as
// the new page's screen shows that page at rest. The back turn is the mirror image.
TEST_F(JournalWithCurlArt, MidTurnShowsTheCurlAndTheEndMatchesThePageAtRest) {
    // Points of the screen (device pixels, forward turn) and what they show about 270 ms in:
    // the spread being left, or the one coming, at the point or at another point.
    struct Probe {
        int x, y;
        bool coming;
        int fromX, fromY;
        const char* what;
    };
    const Probe probes[] = {
        {300, 500, false, 300, 500, "the page that does not turn"},
        {850, 100, false, 850, 100, "the turning page above the fold"},
        {780, 520, true, 300, 500, "the sheet, with the other half of the coming page on its back"},
        {990, 690, true, 990, 690, "the coming page, uncovered beneath the fold"},
    };
    struct Turn {
        const char* arrow;
        const char* from;
        const char* to;
        bool mirrored;
        const char* shot;
    };
    openOn({"page1", "page3", "page6"}, 1);
    useArt();
    const Turn turns[] = {
        {"next", "journal_page1", "journal_page3", false, "journal_curl_forward"},
        {"next", "journal_page3", "journal_page6", false, "journal_curl_forward_again"},
        {"prev", "journal_page6", "journal_page3", true, "journal_curl_back"},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(std::string(turn.from) + " to " + turn.to);
        ASSERT_EQ(stagehand::currentSceneName(), turn.from);
        Frame leaving = frame();
        tapControl(turn.arrow);
        steps(14);  // about 270 ms in
        Frame mid = frame();
        EXPECT_TRUE(Engine::get().screenshot(std::string(turn.shot) + ".png"));
        steps(16);
        EXPECT_TRUE(Engine::get().screenshot(std::string(turn.shot) + "_late.png"));

        // The frame in which the turn ends still holds the curl, beneath the new screen that
        // the cut has already put in place: drawn alone, it is the curl's last pose.
        Scene* curlScreen = stagehand::currentScene();
        ASSERT_GE(runUntil("the turn's end", 2000, [&] { return stagehand::currentSceneName() == turn.to; }), 0);
        ASSERT_EQ(stagehand::currentScene(), curlScreen);
        stagehand::nextView->isVisible = false;
        Frame lastPose = frame();
        stagehand::nextView->isVisible = true;
        settle();
        ASSERT_NE(stagehand::currentScene(), curlScreen);
        Frame coming = frame();

        auto near = [](SDL_Color a, SDL_Color b) {
            return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= 8;
        };
        auto side = [&](int x) { return turn.mirrored ? mid.w - 1 - x : x; };
        for (const Probe& p : probes) {
            SDL_Color want = (p.coming ? coming : leaving).at(side(p.fromX), p.fromY);
            SDL_Color got = mid.at(side(p.x), p.y);
            EXPECT_TRUE(near(got, want)) << p.what << " at (" << side(p.x) << ", " << p.y << "): got " << int(got.r) << ","
                                         << int(got.g) << "," << int(got.b) << " want " << int(want.r) << "," << int(want.g)
                                         << "," << int(want.b);
        }
        // The two fold masks meet at the spine inside one column of pixels, which may differ;
        // elsewhere the pictures must agree: a sheet a tenth of a degree off moves thousands.
        const int spine = int(Engine::get().designToDevice(480, 0).x);
        long differing = 0;
        for (int y = 0; y < coming.h; ++y)
            for (int x = 0; x < coming.w; ++x)
                differing += std::abs(x - spine) > 1 && !near(lastPose.at(x, y), coming.at(x, y));
        EXPECT_LT(differing, 20) << "the page jumps when its screen replaces the curl";
    }
}

// The whole flow as a player plays it, through a script.
TEST_F(Journal, ScriptUnlocksThreePagesTurnsThroughThemAndCloses) {
    play();
    std::ostringstream out;
    int code = runScript(std::string(QV_SOURCE_DIR) + "/tests/journal/scripts/journal_turns.play", out);
    EXPECT_EQ(code, 0) << out.str();
}

}  // namespace
}  // namespace qv::test
