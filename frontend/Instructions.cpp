// instructions_page1 to instructions_page8: one picture and one caption each; the display's
// arrows page through them and its close button leaves.
#include <string>

#include "frontend/Controls.hpp"

namespace qv::frontend {
namespace {

ScenePtr instructionsPage(int page) {
    auto scene = std::make_shared<Scene>();
    Scene* s = scene.get();
    picture(s, "images/instructions_page" + std::to_string(page) + ".jpg", 480, 320);
    auto strip = newGroup(s);
    strip->setMask("images/instructions_mask.jpg", 1440, 726);
    strip->setMaskPosition(480, 320);
    auto band = newRect(strip.get(), 480, 34, 1440, 20);
    band->setFill(0, 0, 0, 1);
    band->alpha = 0.6f;
    band->anchorY = 0;
    band->name = "band";
    auto text = label(strip.get(), uiText((desktop() ? 40 : 31) + page), 30, 480, 39, {0, 1, 1, 1}, 700);
    text->anchorY = 0;
    text->name = "instructions caption";
    band->height = text->height + 20;
    scene->cleanUp = [] {};
    return scene;
}

struct Pages {
    Pages() {
        for (int n = 1; n <= totalInstructionsPages; ++n)
            registerScene("instructions_page" + std::to_string(n), [n] { return instructionsPage(n); });
    }
} pages;

}  // namespace
}  // namespace qv::frontend
