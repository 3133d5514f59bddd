// vl_story: three captioned pictures that open a new game, a lamp flash, then the bedroom.
#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/Cards.hpp"

namespace qv::scenes {
namespace {

ScenePtr vl_story() {
    SceneBuilder story;
    auto picture1 = story.background("images/vl_story1_bg.jpg");
    auto picture2 = story.background("images/vl_story2_bg.jpg");
    auto picture3 = story.background("images/vl_story3_bg.jpg");
    auto lamp = story.picture("images/vl_story3_lighton.jpg", 467, 320, 456, 664, false);

    auto card = addCaptionCard(*story.scene, {.pictures = {picture1, picture2, picture3},
                                              .pages = {{.text = 154}, {.text = 155}, {.text = 156}}});
    card->lastContinue = [lamp, run = story.run](CaptionCard& c) {
        ++busy;
        c.page = 4;  // Continue no longer acts
        playSFX("sfx_vl_box_crash");
        transitionTo(lamp, {.alpha = 1.0f}, {.time = 100, .delay = 1100});
        c.fadeOutAll();
        timerAfter(2500, [run] {
            --busy;
            hud::changeHUDtoGame();
            // The game counts as started only now: closed during the story, it replays.
            userSettings[1] = Value(true);
            saveUserSettings();
            leave(*run, "vl_intro1", "fade");
        });
    };
    return story.build();
}

const SceneRegistration registration("vl_story", vl_story);

}  // namespace
}  // namespace qv::scenes
