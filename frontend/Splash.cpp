// splash: the maker's logo built from three layers on a timeline, then black, then the title.
#include <array>

#include "core/Stagehand.hpp"
#include "engine/Engine.hpp"
#include "frontend/Controls.hpp"

namespace qv::frontend {
namespace {

ScenePtr splash() {
    auto scene = std::make_shared<Scene>();
    Group* g = scene.get();
    std::array<std::shared_ptr<Image>, 3> layer;
    int n = 0;
    for (const char* path : {"images/splash1.jpg", "images/splash2.jpg", "images/splash3.jpg"}) {
        layer[size_t(n)] = picture(g, path, 480, 300);
        layer[size_t(n++)]->alpha = 0;
    }
    auto cover = newRect(g, 480, 320, 1440, 726);
    cover->setFill(0, 0, 0);
    cover->alpha = 0;
    cover->isHitTestable = true;  // the tap to skip lands anywhere
    cover->name = "cover";

    // The six steps, in order; a tap cancels all but the first.
    auto steps = std::make_shared<std::array<TransitionId, 6>>();
    auto& s = *steps;
    s[0] = transitionTo(layer[0], {.alpha = 1.0f}, {.time = 800, .delay = 200});
    s[1] = transitionTo(layer[1], {.alpha = 1.0f}, {.time = 1000, .delay = 2000});
    s[2] = transitionTo(layer[2], {.alpha = 1.0f}, {.time = 10, .delay = 3100});
    s[3] = transitionTo(layer[2], {.alpha = 0.0f}, {.time = 10, .delay = 3160});
    s[4] = transitionTo(layer[2], {.alpha = 1.0f}, {.time = 10, .delay = 3220});
    s[5] = transitionTo(cover, {.alpha = 1.0f}, {.time = 1400, .delay = 4300, .onComplete = [steps] {
                                                    for (TransitionId id : *steps) cancelTransition(id);
                                                    stagehand::changeScene("title", "fade");
                                                }});

    cover->onTouch([cover, steps](const TouchEvent& e) {
        if (!firstContact(e)) return true;
        ++busy;
        for (size_t i = 1; i < steps->size(); ++i) cancelTransition((*steps)[i]);
        transitionTo(cover, {.alpha = 1.0f}, {.time = 500, .onComplete = [] {
                                                  --busy;  // before the change: it ignores calls while busy
                                                  stagehand::changeScene("title", "fade");
                                              }});
        return true;
    });
    return scene;
}

SceneRegistration registration("splash", splash);

}  // namespace
}  // namespace qv::frontend
