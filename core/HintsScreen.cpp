// hints: the first step not yet done, once the countdown has released it.
#include <memory>

#include "core/Hints.hpp"
#include "core/Saves.hpp"
#include "core/Scene.hpp"
#include "core/Sound.hpp"
#include "core/State.hpp"
#include "engine/Engine.hpp"

namespace qv {

namespace {

// Cuts to whole seconds: 65900 ms gives "1:05". Negative time shows as "0:00", and minutes wrap at
// 60.
std::string formatHintTime() {
    long s = long(hintTimeRemaining / 1000);
    if (s < 0) s = 0;
    long minutes = (s / 60) % 60, seconds = s % 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", minutes, seconds);
    return buf;
}

// Leaves a ticking chain alone, so no second one starts beside it; an idle one begins again from
// the full delay.
void restartHintTimer() {
    if (!hintIsDecrementing) {
        hintTimeRemaining = hintDelay;
        saveHintTimeRemaining();
    }
    if (hintTimeRemaining > 0 && !hintIsDecrementing) decrementHint();
}

// State shared by the scene's callbacks. The frame listener and a timer hold plain pointers to it,
// so the scene's cleanUp closure keeps it alive.
struct HintsScreen {
    GroupPtr hintGroup;
    std::shared_ptr<Text> hintText;
    std::shared_ptr<Image> solution;
    ListenerId remaining = 0;
    bool left = false;

    // The hint to show now: the first pending one, or the last hint when none is pending.
    static int hintToShow() {
        // firstPendingHint gives 0 for none, so entry 0 of hintstext is never shown as a hint.
        int p = firstPendingHint();
        return p ? p : int(hintstext.size()) - 1;
    }

    void showHint() {
        if (left) return;
        int p = hintToShow();
        if (p < 1 || size_t(p) >= hintstext.size()) return;
        hintText->setText(hintstext[size_t(p)].text);
        if (hintstext[size_t(p)].flag == 1) {
            auto label = [&] {
                auto t = newText(hintGroup.get(), {.text = uiText(10), .font = myFont, .size = 30});
                t->anchorY = 0;
                t->x = 480;
                t->y = 500;
                t->setFill(0, 0, 0);
                return t;
            };
            // The first label is there to measure the text. The strip, added later, covers it, so
            // label is called again below to put the words on top.
            auto under = label();
            float half = under->width / 2;
            auto middle = newImage(hintGroup.get(), "images/showsolution_middle.png", under->width, 60);
            middle->x = 480;
            middle->y = 520;
            auto leftCap = newImage(hintGroup.get(), "images/showsolution_left.png", 30, 60);
            // Anchored at its right edge, as the other cap is at its left, so both meet the strip:
            // a text 200 wide puts them at 380 and 580.
            leftCap->anchorX = 1;
            leftCap->x = 480 - half;
            leftCap->y = 520;
            auto rightCap = newImage(hintGroup.get(), "images/showsolution_right.png", 30, 60);
            rightCap->anchorX = 0;
            rightCap->x = 480 + half;
            rightCap->y = 520;
            label();
            auto button = newHitArea(hintGroup.get(), 480, 520, 550, 140);
            solution = newImage(hintGroup.get(), "images/hint_" + std::to_string(p) + ".jpg", 860, 530);
            solution->x = 478;
            solution->y = 309;
            solution->alpha = 0;
            // Weak, so that the button's handler does not keep the picture alive after its group
            // is gone.
            std::weak_ptr<Image> picture = solution;
            // Any touch while the picture is hidden, whatever the lock.
            button->onTouch([picture](const TouchEvent&) {
                auto s = picture.lock();
                // Alpha leaves 0 as soon as the fade is under way, so further touches do nothing.
                if (!s || s->alpha != 0 || s->removed()) return true;
                playSFX("sfx_click");
                transitionTo(s, {.alpha = 1.0f}, {.time = 400});
                return true;
            });
        }
        hintGroup->alpha = 0;
        transitionTo(hintGroup, {.alpha = 1.0f}, {.time = 500});
    }

    void showHintRemainingText() {
        if (left) return;
        if (hintTimeRemaining > 1) {
            std::string line = uiText(19);
            std::string time = formatHintTime();
            // The search goes on behind the inserted time, so text already replaced is not scanned
            // again.
            for (size_t at = line.find("0000"); at != std::string::npos; at = line.find("0000", at + time.size()))
                line.replace(at, 4, time);
            hintText->setText("\n" + line);
            return;
        }
        // Removed before the timers are set; otherwise each further frame would schedule the hint
        // again.
        removeFrameListener(remaining);
        remaining = 0;
        timerAfter(100, [this] { showHint(); });
        // When the time left reaches 0, the chain still has one tick to come, up to 1000 ms later,
        // which ends it and picks the next hint. Restarting sooner would find it still ticking and
        // do nothing; 1100 ms waits until it is over.
        timerAfter(1100, [] { restartHintTimer(); });
    }
};

ScenePtr hints() {
    auto scene = std::make_shared<Scene>();
    auto screen = std::make_shared<HintsScreen>();
    auto bg = newImage(scene.get(), "images/hints_bg.jpg", 1136, 726);
    bg->x = 480;
    bg->y = 320;
    auto title = newText(scene.get(), {.text = uiText(9), .font = myFont, .size = 60});
    title->anchorY = 0;
    title->x = 480;
    title->y = 120;
    title->setFill(0, 0, 0);
    screen->hintGroup = newGroup(scene);
    screen->hintText = newText(screen->hintGroup.get(), {.text = "00:00", .font = myFont, .size = 38, .width = 700, .align = TextAlign::Center});
    screen->hintText->anchorY = 0;
    screen->hintText->x = 480;
    screen->hintText->y = 200;
    screen->hintText->setFill(0, 0, 0);

    // chooseHintView
    if (removedHints.size() > 1) {
        int p = HintsScreen::hintToShow();
        // Shown at once if the step to do is the hint already released, or if none is pending.
        // With currentHint 3 and step 5 pending, the countdown is shown instead.
        if (p == currentHint || firstPendingHint() == 0)
            screen->showHint();
        else
            screen->remaining = addFrameListener([s = screen.get()] { s->showHintRemainingText(); });
    }
    // Also runs when a hint is shown at once, so that the wait for the next one begins.
    restartHintTimer();

    // The screen's state lives as long as its group; the scene's scope ends its listener and timers.
    scene->cleanUp = [screen] {
        // Makes showHint and showHintRemainingText return at once if something still calls them
        // after the scene is left.
        screen->left = true;
        if (screen->remaining) removeFrameListener(screen->remaining);
        screen->remaining = 0;
    };
    return scene;
}

SceneRegistration registration("hints", hints);

}  // namespace
}  // namespace qv
