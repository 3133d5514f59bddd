#include <cmath>

#include "core/Hud.hpp"
#include "core/NewGame.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "engine/Audio.hpp"
#include "frontend/FrontEnd.hpp"
#include "tests/core/CoreFixture.hpp"
#include "text/TextTables.hpp"

namespace qv::test {
namespace {

const bool g_registered = [] {
    // Rooms Continue may open; the real ones take their place where they exist.
    for (const char* name : {"vl_intro1", "vl_intro2", "vl_story", "vl_rainbowmachine", "fe_cellar"})
        if (!findScene(name)) registerScene(name, [] { return std::make_shared<Scene>(); });
    return true;
}();

class FrontEnd : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        system.platform = "Android";  // a touch screen, 1136x726 as the desktop
    }
    void boot() {
        ASSERT_TRUE(start());
        steps(2);
    }
    // Shows a screen directly, as if reached from another.
    void show(const std::string& name) {
        settle();
        stagehand::changeScene(name);
        settle();
    }
    static void tap(float x, float y) { tapDesign(x, y); }
    static void drag(float x1, float y, float x2) {
        Vec2 a = Engine::get().designToDevice(x1, y), b = Engine::get().designToDevice(x2, y);
        Engine::get().injectTouch(TouchEvent::Began, a.x, a.y);
        steps(1);
        for (int i = 1; i <= 10; ++i) {
            Engine::get().injectTouch(TouchEvent::Moved, a.x + (b.x - a.x) * float(i) / 10, a.y);
            steps(1);
        }
        Engine::get().injectTouch(TouchEvent::Ended, b.x, b.y);
        steps(1);
    }
    // Runs frames until the scene named is current; the engine time it took, or -1.
    static double timeUntilScene(const std::string& name, double limit = 20000) {
        return runUntil("the scene " + name, limit, [&] { return stagehand::currentSceneName() == name; });
    }
    static DisplayObject* find(const std::string& name) {
        DisplayObject* found = nullptr;
        if (auto* s = stagehand::currentScene())
            forEachObject(*s, [&](DisplayObject& o) {
                if (!found && o.name == name) found = &o;
            });
        return found;
    }
    static std::vector<Text*> texts() {
        std::vector<Text*> out;
        if (auto* s = stagehand::currentScene())
            forEachObject(*s, [&](DisplayObject& o) {
                if (o.kind == DisplayObject::Kind::Text && !o.removed()) out.push_back(static_cast<Text*>(&o));
            });
        return out;
    }
    static bool showsText(const std::string& t) {
        for (Text* x : texts())
            if (x->text() == t) return true;
        return false;
    }
};

TEST_F(FrontEnd, SplashLeadsToTheTitleByItsTimelineOrByOneTap) {
    struct Case {
        double tapAt;     // ms after the build; negative: no tap
        bool secondTap;   // a second tap 100 ms after the first
        double changeAt;  // when the change to the title is asked for
    };
    for (Case c : {Case{-1, false, 5700}, Case{0, false, 500}, Case{0, true, 500}, Case{5000, false, 5500}}) {
        SCOPED_TRACE(c.tapAt);
        boot();
        ASSERT_EQ(stagehand::currentSceneName(), "splash");
        double built = now() - 1000.0 / 60;  // the instant cut put it up a frame ago
        if (c.tapAt >= 0) {
            while (now() - built < c.tapAt) steps(1);
            tap(480, 320);
            EXPECT_EQ(busy, 1);
            if (c.secondTap) {
                steps(6);
                tap(100, 100);
                EXPECT_EQ(busy, 1);
            }
        }
        timeUntilScene("title");
        EXPECT_NEAR(now() - built, c.changeAt, 40);
        settle();
        EXPECT_EQ(busy, 0);
    }
}

TEST_F(FrontEnd, TitleTakesOneTapOnceTheFadeHasEnded) {
    boot();
    timeUntilScene("title");
    tap(480, 320);  // the fade from the splash still holds the lock
    settle();
    steps(10);
    steps(360);  // six seconds: the untouched title stays
    EXPECT_EQ(stagehand::currentSceneName(), "title");
    tap(480, 320);
    double t0 = now();
    steps(60);
    tap(480, 320);  // a second tap does not restart the scroll
    timeUntilScene("mainmenu");
    EXPECT_NEAR(now() - t0, 5400, 40);
}

TEST_F(FrontEnd, MainMenuRisesOnceAfterStartAndOffersStartOrContinue) {
    boot();
    ASSERT_TRUE(fromSplash);
    show("mainmenu");
    auto* start = find("images/start_btn.png");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(find("images/continue_btn.png"), nullptr);
    tap(170, 465);  // Options has not arrived
    tap(52, 557);   // nor may the social buttons act
    EXPECT_EQ(stagehand::currentSceneName(), "mainmenu");
    EXPECT_TRUE(Engine::get().openedURLs().empty());
    steps(int(1850 / (1000.0 / 60)));
    EXPECT_FALSE(fromSplash);
    EXPECT_EQ(start->y, 160);
    tap(52, 557);  // Options rests; Facebook is still growing
    EXPECT_EQ(Engine::get().openedURLs().size(), 1u);
    tap(170, 465);
    EXPECT_EQ(stagehand::currentSceneName(), "options");
    settle();

    // A later visit: everything in place at once; Continue once the game has started.
    userSettings[1] = Value(true);
    show("mainmenu");
    auto* resume = find("images/continue_btn.png");
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->y, 160);
    EXPECT_EQ(find("images/start_btn.png"), nullptr);
    tap(170, 375);
    EXPECT_EQ(stagehand::currentSceneName(), "othergames");
}

TEST_F(FrontEnd, AppleStoreHasNoSocialButtons) {
    system.store = "apple";
    boot();
    show("mainmenu");
    EXPECT_EQ(find("images/facebook_btn.png"), nullptr);
    EXPECT_EQ(find("images/twitter_btn.png"), nullptr);
}

TEST_F(FrontEnd, ContinueOpensOnlyARoomAndPlaysTheChapterClamped) {
    boot();
    fromSplash = false;
    struct Case {
        Value saved;
        double chapter;
        std::string scene;
        int track;
    };
    const std::vector<Case> cases = {
        {Value("vl_intro2"), 3, "vl_intro2", 4},
        {Value("vl_rainbowmachine"), 1, "vl_rainbowmachine", 2},
        {Value("mainmenu"), 0, "vl_intro1", 2},
        {Value("vl_closeup_mantel"), 9, "vl_intro1", 5},
        {Value("vl_story"), -2, "vl_intro1", 2},
        {Value("no_such_room"), 2, "vl_intro1", 3},
        {Value(true), 4, "vl_intro1", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.toText());
        userSettings[1] = Value(true);
        userSettings[4] = c.saved;
        userSettings[7] = Value(c.chapter);
        EXPECT_EQ(frontend::continueScene(), c.scene);
        EXPECT_EQ(frontend::continueTrack(), c.track);
        show("fe_cellar");
        show("mainmenu");
        userSettings[4] = c.saved;  // the room just left was saved as the resume location
        tap(170, 195);
        EXPECT_EQ(stagehand::currentSceneName(), c.scene);
        settle();
        steps(70);
        if (c.scene != "vl_intro1") {  // the first room has a music rule of its own
            EXPECT_EQ(currentTrack(), c.track);
        }
    }
}

TEST_F(FrontEnd, SlidersSetVolumesThatAreSavedOnlyOnLeaving) {
    EXPECT_EQ(frontend::knobVolume(416), 0);
    EXPECT_EQ(frontend::knobVolume(648), 0.5);
    EXPECT_EQ(frontend::knobVolume(648.9f), 0.5);
    EXPECT_EQ(frontend::knobVolume(417), 1.0 / 464);
    EXPECT_EQ(frontend::knobVolume(880), 1);
    boot();
    show("options");
    tap(480, 472);  // leaving untouched stores the same volumes, exactly
    EXPECT_EQ(userSettings[2].number(), 0.3);
    EXPECT_EQ(read("userdata.txt"), "false\n0.3\n0.8\nvl_intro1\nen\n1\n1\n5\n");
    settle();
    show("options");
    auto* music = find("music knob");
    auto* effects = find("effects knob");
    ASSERT_TRUE(music && effects);
    EXPECT_NEAR(music->x, 555.2, 1e-3);
    EXPECT_NEAR(effects->x, 787.2, 1e-3);
    drag(555, 92, 300);   // past the left end
    drag(787, 208, 1100);  // past the right end
    EXPECT_EQ(music->x, 416);
    EXPECT_EQ(effects->x, 880);
    Audio& audio = Engine::get().audio();
    EXPECT_EQ(audio.volume(1), 0);
    EXPECT_EQ(audio.volume(3), 1);
    // Not saved yet: a restart now keeps the old volumes.
    EXPECT_EQ(userSettings[2].number(), 0.3);
    EXPECT_EQ(read("userdata.txt").find("\n0.3\n0.8\n"), 5u);
    tap(480, 580);
    EXPECT_EQ(userSettings[2].number(), 0);
    EXPECT_EQ(userSettings[3].number(), 1);
    EXPECT_EQ(read("userdata.txt").substr(0, 10), "false\n0\n1\n");
    EXPECT_EQ(audio.volume(5), 1);
    EXPECT_EQ(stagehand::currentSceneName(), "mainmenu");
}

TEST_F(FrontEnd, ResetPopupActsOnlyWhileOpenAndKeepsVolumesAndLanguage) {
    boot();
    changeLanguage("de");
    userSettings[1] = Value(true);
    userSettings[2] = Value(0.25);
    updateInventory(3);
    show("options");
    for (int i = 0; i < 3; ++i) tap(684, 392);  // where Ok lies, before the pop-up ever opened
    tap(278, 392);                              // and Cancel
    EXPECT_TRUE(userSettings[1].isTrue());
    EXPECT_TRUE(carries(3));
    tap(714, 344);  // the hidden pop-up does not cover Select Language
    EXPECT_EQ(stagehand::currentSceneName(), "selectlanguage");
    settle();
    show("options");
    tap(248, 344);
    EXPECT_EQ(busy, 1);
    steps(30);
    tap(684, 392);  // during the bounce
    tap(248, 344);
    EXPECT_TRUE(userSettings[1].isTrue());
    settle();
    tap(480, 472);  // Credits lies under the dimmer
    tap(248, 344);  // Reset Game while the pop-up is up
    EXPECT_EQ(stagehand::currentSceneName(), "options");
    tap(684, 392);
    EXPECT_FALSE(userSettings[1].isTrue());
    EXPECT_FALSE(carries(3));
    EXPECT_EQ(userSettings[2].number(), 0.25);
    EXPECT_EQ(userSettings[5].text(), "de");
    settle();
    EXPECT_EQ(stagehand::currentSceneName(), "options");
    tap(684, 392);  // closed again: nothing there
    EXPECT_EQ(busy, 0);
}

TEST_F(FrontEnd, LanguageScreenSwitchesEverythingAtOnce) {
    boot();
    changeLanguage("de");
    updateInventory(3);
    show("selectlanguage");
    auto* de = find("language de");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->x, 121);
    EXPECT_EQ(de->y, 407);
    EXPECT_FLOAT_EQ(de->alpha, 0.6f);
    EXPECT_EQ(de->artLabel, "Deutsch");  // names the cell while the painted list is missing
    EXPECT_TRUE(showsText("(Optionen)"));
    auto* heading = static_cast<Text*>(find("heading"));
    ASSERT_NE(heading, nullptr);
    const std::string builtFont = heading->options().font;

    tap(361, 407);  // ja
    EXPECT_EQ(userSettings[5].text(), "ja");
    EXPECT_EQ(inv, (std::vector<std::string>{itemName(1), itemName(3)}));
    EXPECT_EQ(heading->text(), uiText(7));
    EXPECT_EQ(heading->options().font, builtFont);
    EXPECT_FLOAT_EQ(find("language ja")->alpha, 0.6f);
    EXPECT_FLOAT_EQ(de->alpha, 0);
    EXPECT_TRUE(showsText("(" + uiText(5) + ")"));
    // The heading's face lacks the new script; the text engine falls back to one that has it,
    // so the heading's picture is as wide as the same words in the language's own font.
    TextRequest req{.text = heading->text(), .font = builtFont, .sizePx = 40};
    TextRequest own = req;
    own.font = myFont;
    EXPECT_NEAR(TextLayout::instance().measure(req).width, TextLayout::instance().measure(own).width,
                0.2 * TextLayout::instance().measure(own).width);

    // The painted names lie over the grid; without them a person can see where the glows fall.
    find("images/selectlanguage_text.png")->isVisible = false;
    Engine::get().screenshot("frontend_language_grid.png");
    find("images/selectlanguage_text.png")->isVisible = true;

    tap(121, 109);  // en: no caption
    EXPECT_EQ(myFont, "Cochin");
    EXPECT_FALSE(showsText("(Options)"));
    EXPECT_EQ(inv[1], itemName(3));
    EXPECT_TRUE(carries(3));
    tap(121, 109);  // the same again: reloads, nothing changes
    EXPECT_EQ(inv.size(), 2u);
    tap(841, 407);  // an empty cell
    EXPECT_EQ(userSettings[5].text(), "en");
}

TEST_F(FrontEnd, RosterStepsWithinItsSixTitles) {
    boot();
    show("othergames");
    auto cover = [](const char* code) { return static_cast<Snapshot*>(find(std::string("cover ") + code)); };
    const char* codes[] = {"bh", "zt", "vl", "bh2", "mf", "sk"};
    const float built[] = {0, 340, 494, 700, 1010, 1320};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(cover(codes[i])->x, built[i]) << codes[i];
    EXPECT_FLOAT_EQ(cover("zt")->xScale, 0.2f);
    EXPECT_FLOAT_EQ(cover("sk")->xScale, 0.5f);
    EXPECT_FLOAT_EQ(cover("zt")->path.v[7], -50);  // top-right raised
    EXPECT_FLOAT_EQ(cover("zt")->path.v[5], 100);  // bottom-right lowered
    EXPECT_FLOAT_EQ(cover("zt")->path.v[1], 0);

    tap(60, 320);
    EXPECT_EQ(busy, 0);
    for (int i = 0; i < 5; ++i) {
        tap(900, 320);
        EXPECT_EQ(busy, 1);
        steps(27);  // released 450 ms in, while the covers still move
        EXPECT_EQ(busy, 0);
    }
    tap(900, 320);
    EXPECT_EQ(busy, 0);
    steps(60);
    const float stepped[] = {-1440, -1100, -760, -530, -340, 0};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(cover(codes[i])->x, stepped[i]) << codes[i];
    EXPECT_FLOAT_EQ(cover("mf")->path.v[1], -50);  // top-left raised
    EXPECT_FLOAT_EQ(cover("mf")->path.v[3], 100);
    EXPECT_FLOAT_EQ(cover("sk")->path.v[3], 0);
    EXPECT_FLOAT_EQ(cover("sk")->xScale, 1);
}

TEST_F(FrontEnd, RosterMainMenuButtonLightsUnderTheDesktopPointer) {
    system.platform = "Win";
    boot();
    show("othergames");
    auto* over = find("images/mainmenu_btn_over.png");
    ASSERT_NE(over, nullptr);
    auto point = [](float x, float y) {
        Vec2 d = Engine::get().designToDevice(x, y);
        Engine::get().injectPointer(d.x, d.y);
        steps(1);
    };
    point(480, 590);
    EXPECT_EQ(over->alpha, 1);
    point(480 + 214 + 1, 590);  // just outside its right edge
    EXPECT_EQ(over->alpha, 0);
    point(300, 600);
    EXPECT_EQ(over->alpha, 1);
    tap(480, 590);
    EXPECT_EQ(stagehand::currentSceneName(), "mainmenu");
}

TEST_F(FrontEnd, RosterAfterTheEndingLeavesOnlyByTheCloseButton) {
    boot();
    show("othergames2");
    EXPECT_EQ(find("images/mainmenu_btn.png"), nullptr);
    EXPECT_EQ(static_cast<Text*>(find("invitation"))->text(), uiText(18));
}

TEST_F(FrontEnd, InstructionsCaptionFollowsTheBuildAndItsBandFitsIt) {
    for (const char* platform : {"Android", "Linux"}) {
        system.platform = platform;
        boot();
        bool click = std::string(platform) == "Linux";
        for (int page : {1, 8}) {
            show("instructions_page" + std::to_string(page));
            auto* caption = static_cast<Text*>(find("instructions caption"));
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), uiText((click ? 40 : 31) + page));
            EXPECT_GT(caption->height, 60);  // two lines at least
            EXPECT_FLOAT_EQ(find("band")->height, caption->height + 20);
        }
    }
}

TEST_F(FrontEnd, CreditsStandStillForASecondThenScroll) {
    boot();
    show("credits2");
    auto* credits = find("credits");
    double built = now();
    auto until = [&](double ms) {
        while (now() - built < ms) steps(1);
    };
    until(950);
    EXPECT_EQ(credits->y, 0);
    until(46000);  // the pause after the first pass
    EXPECT_EQ(credits->y, -1712);
    until(54300);  // out at the top, and on again from near the bottom
    EXPECT_LT(credits->y, 480);
    EXPECT_GT(credits->y, 470);
}

}  // namespace
}  // namespace qv::test
