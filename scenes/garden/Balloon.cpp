// vl_balloon: the balloon field, with the balloon, its basket (vl_closeup_insideballoon, where
// the lever is) and the control-room door. Built after the basket's lever the balloon rises to
// the ledge; built after the ledge's exits it comes down; otherwise it stands at rest.
#include <memory>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the field's and the basket's pictures, which the art will bring; placeholders stand
// in until then.
constexpr ArtSize kFieldDoor{150, 340};
constexpr ArtSize kBalloon{520, 560};
constexpr ArtSize kShadow{300, 80};
constexpr ArtSize kBasketLight{120, 80};
constexpr ArtSize kLever{90, 400};

constexpr float kRestY = 216, kFlownY = 100;
constexpr float kShadowX = 720, kShadowY = 568, kShadowFlownX = 800, kShadowFlownY = 600;

struct Flight {
    std::shared_ptr<Image> balloon, shadow;
};

void raiseBalloon(const RunPtr& run, const Flight& f) {
    playSFX("sfx_vl_balloon_ascend");
    transitionTo(f.balloon, {.y = kFlownY}, {.time = 3000, .easing = Easing::InQuad, .onComplete = [run] {
                                                 --busy;
                                                 leave(*run, "vl_balloonledge");
                                             }});
    transitionTo(f.shadow, {.x = kShadowFlownX, .y = kShadowFlownY, .alpha = 0.0f}, {.time = 3000});
}

void lowerBalloon(const Flight& f) {
    playSFX("sfx_vl_balloon_descend");
    std::weak_ptr<Image> weak = f.balloon;
    transitionTo(f.balloon, {.y = kRestY}, {.time = 3000, .onComplete = [weak] {
                                                --busy;
                                                // A little bounce as it settles; the field already answers.
                                                if (auto b = weak.lock()) {
                                                    transitionTo(b, {.y = kRestY - 2}, {.time = 200});
                                                    transitionTo(b, {.y = kRestY}, {.time = 200, .delay = 200});
                                                }
                                            }});
    transitionTo(f.shadow, {.x = kShadowX, .y = kShadowY, .alpha = 1.0f}, {.time = 3000});
}

// The requests are the core's flags, never saved: a build without one shows the balloon at rest.
void checkFlight(const RunPtr& run, const Flight& f) {
    if (pleaseRaiseBalloon) {
        ++busy;
        pleaseRaiseBalloon = false;
        timerAfter(500, [run, f] { raiseBalloon(run, f); });
    } else if (pleaseLowerBalloon) {
        ++busy;
        pleaseLowerBalloon = false;
        f.balloon->y = kFlownY;
        f.shadow->x = kShadowFlownX;
        f.shadow->y = kShadowFlownY;
        f.shadow->alpha = 0;
        lowerBalloon(f);
    }
}

ScenePtr vl_balloon() {
    SceneBuilder field;
    RunPtr run = field.run;
    field.background("images/vl_balloon_bg.jpg");
    field.picture("images/vl_balloon_door.jpg", 800, 350, kFieldDoor.w, kFieldDoor.h, !slotSet(balloonControlDoorOpen));
    Flight f;
    f.balloon = field.picture("images/vl_balloon_balloon.png", 481, kRestY, kBalloon.w, kBalloon.h);
    f.shadow = field.picture("images/vl_balloon_shadow.png", kShadowX, kShadowY, kShadow.w, kShadow.h);

    field.hotspots({
        {{630, 500, 480, 250}, say(29)},
        {{400, 726, -35, 180}, walk("vl_birdbalcony")},
        {{300, 300, 480, 350}, walk("vl_closeup_insideballoon"), {}, true},
        {{150, 350, 800, 350}, [](SceneRun& r, const Rect& rect) {
             if (slotSet(balloonControlDoorOpen))
                 walk("vl_ballooncontrol")(r, rect);
             else
                 closeUp("vl_closeup_ballooncontroldoor")(r, rect);
         },
         {}, true},
        {{1440, 150, 480, 615}, walk("vl_fountain")},
    });
    checkFlight(run, f);
    saveMapLocation(20);
    return field.build();
}

// ---- the basket ----------------------------------------------------------------------------

void pullLever(const RunPtr& run, const std::shared_ptr<Image>& lever) {
    if (!slotSet(balloonReleased)) {
        // Tied down: the lever jerks and springs back; nothing holds the lock.
        playSFX("sfx_vl_locked_balloon_handle");
        cancelTransitionsOf(lever.get());
        transitionTo(lever, {.x = 739.0f, .y = 271.0f}, {.time = 100});
        transitionTo(lever, {.x = 740.0f, .y = 276.0f}, {.time = 100, .delay = 100});
        popText(76);
        return;
    }
    if (!hintDone(51)) markHintDone(51);
    ++busy;
    playSFX("sfx_vl_unlocked_balloon_handle");
    transitionTo(lever, {.x = 737.0f, .y = 261.0f}, {.time = 200, .easing = Easing::InQuad});
    transitionTo(lever, {.x = 722.0f, .y = 180.0f}, {.time = 500, .delay = 200, .easing = Easing::InQuad, .onComplete = [run] {
                                                         --busy;
                                                         pleaseRaiseBalloon = true;
                                                         leave(*run, "vl_balloon");
                                                     }});
}

ScenePtr vl_closeup_insideballoon() {
    SceneBuilder basket;
    RunPtr run = basket.run;
    bool released = slotSet(balloonReleased);
    basket.background("images/vl_closeup_insideballoon_bg.jpg");
    auto red = basket.picture("images/vl_closeup_insideballoon_redlight.jpg", 490, 280, kBasketLight.w, kBasketLight.h, false);
    basket.picture("images/vl_closeup_insideballoon_greenlight.jpg", 490, 280, kBasketLight.w, kBasketLight.h, released);
    auto lever = basket.picture("images/vl_closeup_insideballoon_shifter.png", 740, 276, kLever.w, kLever.h);

    basket.hotspots({
        {{800, 600, 480, 320}, say(79)},
        {{150, 500, 735, 320}, [run, lever](SceneRun&, const Rect&) { pullLever(run, lever); }, {}, true},
        {{150, 100, 490, 280}, [](SceneRun&, const Rect&) { popText(slotSet(balloonReleased) ? 74 : 77); }, {}, true},
    });
    // While the balloon is tied, its red light blinks, with no pause between blinks.
    if (!released)
        playIdleCycle(run, 0, 0, [red](std::function<void()> done) {
            transitionTo(red, {.alpha = 1.0f}, {.time = 600});
            transitionTo(red, {.alpha = 0.0f}, {.time = 600, .delay = 600, .onComplete = done});
        });
    return basket.build();
}

const SceneRegistration fieldRegistration("vl_balloon", vl_balloon);
const SceneRegistration basketRegistration("vl_closeup_insideballoon", vl_closeup_insideballoon);

}  // namespace
}  // namespace qv::scenes
