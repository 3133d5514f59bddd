// options: the music and effects volumes, Reset Game behind a confirmation pop-up, and the ways
// to the language screen, the credits and the main menu.
#include <algorithm>
#include <cmath>

#include "core/NewGame.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "frontend/Controls.hpp"
#include "frontend/FrontEnd.hpp"

namespace qv::frontend {

namespace {
// Builds the screen around one shared OptionsState, which holds the working volumes and the stage
// of the pop-up. Dragging a knob changes the state and the sound at once, while userSettings is
// written only by the buttons that leave. The pop-up goes from Hidden through Opening, Open and
// Closing back to Hidden; the reset, language and credits buttons, the dimmer and the pop-up's own
// buttons consult that stage before they react. busy is raised for the length of both pop-up
// moves, which also stops the knobs.
constexpr float kTrackLeft = 416, kTrackRight = 880;
}

// The inverse of the placement in knob(), in whole steps of the 464 units of track: 416 gives 0,
// 648 gives 0.5 and 880 gives 1. A knob at 555.7 counts as 139 units, about 0.2996.
double knobVolume(float x) { return std::floor(double(x) - kTrackLeft) / double(kTrackRight - kTrackLeft); }

namespace {

// Opening is possible only from Hidden and closing only from Open, so a second press during a move
// cannot start another.
enum class Popup { Hidden, Opening, Open, Closing };

struct OptionsState {
    double music = 0, effects = 0;  // the working volumes; the settings change only on leaving
    Popup popup = Popup::Hidden;
};

Audio& audio() { return Engine::get().audio(); }

void setEffectsChannels(double v) {
    // Channels count from 1, so the last one is included. A drag of the effects knob sets channel
    // 3 alone; the main menu button spreads the volume to the rest through this loop.
    for (int c = 3; c <= audio().numChannels(); ++c) audio().setVolume(c, float(v));
}

// A knob of the track: drag it to set the volume, applied to its channel at once.
std::shared_ptr<Image> knob(Scene* s, float y, const std::shared_ptr<OptionsState>& state, double OptionsState::*volume,
                            int channel) {
    // The start position comes from the working volume, so the state must be filled before the
    // knob is made: 0.3 puts it at 555.2. The member pointer lets one function serve both volumes.
    auto up = picture(s, "images/slider.png", kTrackLeft + float((*state).*volume) * (kTrackRight - kTrackLeft), y);
    auto over = picture(s, "images/slider_over.png", up->x, y);
    over->alpha = 0;
    // Held outside the handler, whose own captured copies are constant, so that Began can leave
    // the grab distance for the Moved events.
    auto offset = std::make_shared<float>(0);
    up->onTouch([s, up, over, offset, state, volume, channel](const TouchEvent& e) {
        if (busy != 0) return true;
        float tx = touchIn(*s, e).x;
        if (e.phase == TouchEvent::Began) {
            setFocus(up.get());
            *offset = tx - up->x;
            over->alpha = 1;
        } else if (e.phase == TouchEvent::Moved) {
            // Keeping the grab distance stops the knob from jumping to the finger: taken at 560
            // while it stands at 555, it goes to 695 when the finger reaches 700. The clamp keeps
            // the volume within 0 to 1.
            up->x = over->x = std::clamp(tx - *offset, kTrackLeft, kTrackRight);
            double v = (*state).*volume = knobVolume(up->x);
            audio().setVolume(channel, float(v));
        } else {
            // Every phase other than Began and Moved ends here, so a cancelled touch gives the
            // focus back too.
            over->alpha = 0;
            setFocus(nullptr);
        }
        return true;
    });
    return up;
}

ScenePtr options() {
    auto scene = std::make_shared<Scene>();
    Scene* s = scene.get();
    auto state = std::make_shared<OptionsState>();
    state->music = userSettings[2].number(0.3);
    state->effects = userSettings[3].number(0.8);
    const bool english = inEnglish();
    const float size = english ? 34 : 28;
    const Color black{0, 0, 0, 1};

    picture(s, "images/options_bg.jpg", 480, 320);
    if (!english) {
        picture(s, "images/options_block.jpg", 186, 148);
        for (auto [id, y] : {std::pair{12, 92.0f}, std::pair{14, 210.0f}})
            label(s, uiText(id), size, 324 - 150, y, black, 300, TextAlign::Right)->name = "volume label";
    }
    auto musicKnob = knob(s, 92, state, &OptionsState::music, 1);
    auto effectsKnob = knob(s, 208, state, &OptionsState::effects, 3);
    musicKnob->name = "music knob";
    effectsKnob->name = "effects knob";
    Button mainMenu = bottomButton(s, "images/mainmenu_btn.png", "images/mainmenu_btn_over.png", 15, 580, 560, size);

    auto resetGlow = glow(s, "images/btn_over.png", 248, 344);
    auto languageGlow = glow(s, "images/btn_over.png", 714, 344);
    auto creditsGlow = glow(s, "images/btn_over.png", 480, 472);
    // Made after the knobs and buttons so that it lies over them, and before the pop-up so that it
    // stays beneath that.
    auto dimmer = newRect(s, 480, 320, 1440, 726);
    dimmer->setFill(0, 0, 0);
    dimmer->alpha = 0;  // touchable only while it shows
    label(s, uiText(6), size, 254, 346, black);
    label(s, uiText(7), size, 720, 346, black);
    label(s, uiText(8), size, 480, 475, black);

    auto popup = newGroup(s);
    popup->x = 480;
    popup->y = 320;
    popup->alpha = 0;
    // Children are placed from the group's centre: cancel at -202, 72 shows at 278, 392 once the
    // group is at full scale.
    Group* p = popup.get();
    auto popupBg = picture(p, "images/resetpop_bg.png", 0, 0);
    label(p, uiText(6), 48, 0, -70, black);
    auto cancel = glow(p, "images/btn2_over.png", -202, 72);
    label(p, uiText(17), size, -200, 72, black);
    auto ok = glow(p, "images/btn2_over.png", 204, 72);
    label(p, uiText(16), size, 214, 72, black);

    // What every way out stores: the working volumes, saved.
    auto storeVolumes = [state] {
        userSettings[2] = Value(state->music);
        userSettings[3] = Value(state->effects);
        saveUserSettings();
    };
    onPress(mainMenu.up, [=] {
        mainMenu.showPressed();
        storeVolumes();
        audio().setVolume(1, float(state->music));
        setEffectsChannels(state->effects);
        if (s->cleanUp) s->cleanUp();
        stagehand::changeScene("mainmenu", "slideUp");
    });
    // The parameter scene hides the scene pointer outside, so the handler keeps only a pointer to
    // the name; pass string literals or other text that outlives the screen.
    auto leaveBy = [=](const std::shared_ptr<Image>& glowButton, const char* scene, const char* effect) {
        onPress(glowButton, [=] {
            storeVolumes();
            glowButton->alpha = 0.4f;
            if (s->cleanUp) s->cleanUp();
            stagehand::changeScene(scene, effect);
        }, [state] { return state->popup == Popup::Hidden; });
    };
    leaveBy(languageGlow, "selectlanguage", "slideRight");
    leaveBy(creditsGlow, "credits2", "fade");

    onPress(resetGlow, [=] {
        // Set before the animation starts, so the condition at the end of this call refuses a
        // further press at once.
        state->popup = Popup::Opening;
        ++busy;
        popup->xScale = popup->yScale = 0.8f;
        // Closing leaves the pressed button at 0.4, so both are cleared before the pop-up shows
        // again.
        dimmer->alpha = cancel->alpha = ok->alpha = 0;
        transitionTo(dimmer, {.alpha = 0.7f}, {.time = 200});
        transitionTo(popup, {.xScale = 1.0f, .yScale = 1.0f, .alpha = 1.0f},
                     {.time = 1500, .easing = Easing::OutElastic, .onComplete = [state] {
                          state->popup = Popup::Open;
                          --busy;
                      }});
    }, [state] { return state->popup == Popup::Hidden; });

    // The dimmer and the pop-up swallow touches while the pop-up is up; hidden, they are not there.
    auto swallow = [state](const TouchEvent&) { return state->popup != Popup::Hidden; };
    dimmer->onTouch(swallow);
    popupBg->onTouch(swallow);

    auto close = [=](const std::shared_ptr<Image>& pressed, bool reset) {
        pressed->onTouch([=](const TouchEvent& e) {
            // During Opening and Closing the touch is swallowed without effect; when Hidden it is
            // let through to what lies beneath.
            if (state->popup != Popup::Open) return state->popup != Popup::Hidden;
            if (!firstContact(e) || popup->xScale != 1) return true;
            playSFX("sfx_button");
            state->popup = Popup::Closing;
            ++busy;
            pressed->alpha = 0.4f;
            // The reset happens at the press, not when the pop-up has faded.
            if (reset) resetGame();
            transitionTo(dimmer, {.alpha = 0.0f}, {.time = 200});
            // The callback pairs with the ++busy above, so this transition must run to its end;
            // cancelling it would leave the count raised and the stage at Closing.
            transitionTo(popup, {.xScale = 0.8f, .yScale = 0.8f, .alpha = 0.0f}, {.time = 200, .onComplete = [state] {
                                                                                       state->popup = Popup::Hidden;
                                                                                       --busy;
                                                                                   }});
            return true;
        });
    };
    close(cancel, false);
    close(ok, true);

    scene->cleanUp = [] {};
    return scene;
}

SceneRegistration registration("options", options);

}  // namespace
}  // namespace qv::frontend
