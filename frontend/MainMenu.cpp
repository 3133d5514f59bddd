// mainmenu: Start or Continue, Instructions, Other Games and Options, rising into place on the
// first visit after the app starts; the maker's social pages on stores other than Apple's.
#include <algorithm>
#include <vector>

#include "core/Hud.hpp"
#include "core/NewGame.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "engine/Engine.hpp"
#include "frontend/Controls.hpp"
#include "frontend/FrontEnd.hpp"

namespace qv::frontend {

namespace {
// Builds the menu from a table of four rows, each holding its art, caption id and handler, and
// turns every row into a button. The handlers set up globals, music or HUD as their way needs, run
// the scene's cleanUp and ask the stagehand for the next scene. userSettings[1] picks the first
// row, and slots 4 and 7 say where continuing leads and with which track. fromSplash decides
// whether the buttons start in place or rise, and the first button's arrival clears it.
const char* const kFacebookLink = "https://www.korrowingames.com/facebook.html";
const char* const kTwitterLink = "https://twitter.com/KorrowinGames";

}  // namespace

bool isPlayableResume(const std::string& name) {
    return !name.empty() && findScene(name) && stagehand::isResumeLocation(name);
}

// Anything but a text that passes isPlayableResume gives vl_intro1, so resume() has a scene name
// to use even when the slot is unset or stale.
std::string continueScene() {
    const Value& saved = userSettings[4];
    return saved.isText() && isPlayableResume(saved.text()) ? saved.text() : "vl_intro1";
}

// The stored number is held to 1 to 4 and then moved up by one, so the result is 2 to 5: 0 gives
// 2, 3 gives 4 and 9 gives 5.
int continueTrack() { return std::clamp(userSettings[7].integer(1), 1, 4) + 1; }

namespace {

// row is the resting y of the art's top edge, because mainmenu() anchors both pictures at their
// top left corner.
struct MenuButton {
    float row;
    const char* up;
    const char* over;
    int captionId;
    std::function<void(Scene*)> act;
};

// Start is offered only while no game has begun, and a new game's first save says just that;
// so a new game begins from a new game's files, whatever a close in the middle of a reset left.
void start(Scene* s) {
    resetGame();
    playMusic({1});
    if (s->cleanUp) s->cleanUp();
    stagehand::changeScene("vl_story", "fadetocolor");
}

void resume(Scene* s) {
    hud::changeHUDtoGame();
    playMusic({continueTrack()});
    if (s->cleanUp) s->cleanUp();
    stagehand::changeScene(continueScene(), "fadetocolor");
}

void instructions(Scene* s) {
    if (s->cleanUp) s->cleanUp();
    // Must agree with the page named in the scene change below.
    currentInstructionsPage = 1;
    isInstructions = true;
    stagehand::changeScene("instructions_page1", "fadetocolor");
    hud::changeHUDfromGameToJournal();
}

void otherGames(Scene* s) {
    if (s->cleanUp) s->cleanUp();
    stagehand::changeScene("othergames", "slideRight");
}

void options(Scene* s) {
    if (s->cleanUp) s->cleanUp();
    stagehand::changeScene("options", "slideDown");
}

ScenePtr mainmenu() {
    auto scene = std::make_shared<Scene>();
    Scene* s = scene.get();
    picture(s, "images/vl_mainmenu_bg.jpg", 480, 320);

    const Value& started = userSettings[1];
    // Only a stored false counts as fresh. A slot of another kind offers Continue, which still
    // works through the fallback in continueScene().
    bool fresh = started.isBool() && !started.isTrue();
    const std::vector<MenuButton> table = {
        fresh ? MenuButton{160, "images/start_btn.png", "images/start_btn_over.png", 2, start}
              : MenuButton{160, "images/continue_btn.png", "images/continue_btn_over.png", 3, resume},
        {250, "images/instructions_btn_up.png", "images/instructions_btn_over.png", 29, instructions},
        {340, "images/othergames_btn.png", "images/othergames_btn_over.png", 4, otherGames},
        {430, "images/options_btn_up.png", "images/options_btn_over.png", 5, options},
    };

    bool rise = fromSplash;
    std::vector<Button> buttons;
    for (const MenuButton& m : table) {
        Button b = button(s, m.up, m.over, 20, rise ? 760 : m.row);
        for (auto& art : {b.up, b.over}) art->anchorX = art->anchorY = 0;
        if ((b.label = caption(s, m.captionId))) {
            b.label->anchorX = 0;
            b.label->x = b.right() + 5;
            b.label->y = b.up->y + b.up->height / 2;
        }
        // Copied, like act, because the handlers run after table is gone. The exact comparison
        // relies on the rise ending on this same table value.
        float row = m.row;
        auto up = b.up;
        // A button acts only where it rests, so nothing can be pressed while it rises.
        onPress(b.up, [b, act = m.act, s] { b.showPressed(true); act(s); }, [up, row] { return up->y == row; });
        buttons.push_back(b);
    }

    std::vector<std::shared_ptr<Image>> social;
    if (myAppStore != "apple") {
        // Options is the last row and the last to land, at 1800 ms, so its resting y tells that
        // the whole rise is over. The 430 must match its row in the table.
        auto optionsUp = buttons.back().up;
        auto ready = [optionsUp] { return optionsUp->y == 430; };
        for (auto [path, x, link] : {std::tuple{"images/facebook_btn.png", 52.0f, kFacebookLink},
                                      std::tuple{"images/twitter_btn.png", 152.0f, kTwitterLink}}) {
            auto b = picture(s, path, x, 557);
            std::string url = link;
            onPress(b, [url] { Engine::get().openURL(url); }, ready);
            social.push_back(b);
        }
    }

    if (rise) {
        // The rows start at 200, 400, 600 and 800 ms and take 1000 ms each, so the first lands,
        // and clears fromSplash, at 1200.
        double delay = 200;
        for (size_t i = 0; i < buttons.size(); ++i, delay += 200) {
            const Button& b = buttons[i];
            TweenOptions o{.time = 1000, .delay = delay, .easing = Easing::OutQuad};
            if (i == 0) o.onComplete = [] { fromSplash = false; };  // once per start of the app
            transitionTo(b.up, {.y = table[i].row}, o);
            // The options are reused for the pressed picture and the caption; without this the
            // callback would run again for each.
            o.onComplete = nullptr;
            transitionTo(b.over, {.y = table[i].row}, o);
            if (b.label) transitionTo(b.label, {.y = table[i].row + b.up->height / 2}, o);
        }
        // The first icon appears at 1600 ms and the second at 1800, each opaque long before its
        // elastic growth settles.
        double grow = 1600;
        for (auto& b : social) {
            b->alpha = 0;
            b->xScale = b->yScale = 0.6f;
            transitionTo(b, {.xScale = 1.0f, .yScale = 1.0f}, {.time = 1800, .delay = grow, .easing = Easing::OutElastic});
            transitionTo(b, {.alpha = 1.0f}, {.time = 400, .delay = grow});
            grow += 200;
        }
    }
    scene->cleanUp = [] {};
    playMusic({7});
    return scene;
}

SceneRegistration registration("mainmenu", mainmenu);

}  // namespace
}  // namespace qv::frontend
