// credits2: the credits picture scrolling up in an endless loop, and the way back to the options.
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "engine/Engine.hpp"
#include "frontend/Controls.hpp"

namespace qv::frontend {
namespace {

// One pass from where the picture stands: up to -1712, a pause, on out at the top, then again
// from near the bottom.
void scroll(const std::shared_ptr<Image>& credits) {
    transitionTo(credits, {.y = -1712.0f}, {.time = 44000, .onComplete = [credits] {
                                               transitionTo(credits, {.y = -2048.0f}, {.time = 7200, .delay = 2000, .onComplete = [credits] {
                                                                                           credits->y = 480;
                                                                                           scroll(credits);
                                                                                       }});
                                           }});
}

ScenePtr credits2() {
    auto scene = std::make_shared<Scene>();
    Scene* s = scene.get();
    newRect(s, 480, 320, 1440, 726)->setFill(0, 0, 0);
    auto credits = picture(s, "images/credits.jpg", 480, 0);
    credits->anchorY = 0;  // positions are its top edge
    credits->name = "credits";
    newRect(s, 480, 646 + yShift, 1440, 188)->setFill(0, 0, 0);
    auto options = bottomButton(s, "images/options_btn_up.png", "images/options_btn_over.png", 5);
    onPress(options.up, [=] {
        options.showPressed();
        stagehand::changeScene("options", "slideRight");
    });
    timerAfter(1000, [credits] { scroll(credits); });
    scene->cleanUp = [] {};
    playMusic({7});
    return scene;
}

SceneRegistration registration("credits2", credits2);

}  // namespace
}  // namespace qv::frontend
