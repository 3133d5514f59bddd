// title: the logo with its sweeping glint and the pulsing prompt; one tap scrolls it all up past
// the clouds to the backdrop, and the main menu follows.
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "engine/Engine.hpp"
#include "frontend/Controls.hpp"

namespace qv::frontend {
namespace {

// A 2500 ms pause and a 3000 ms move across the logo, widening on the way, for ever.
void sweepGlint(const std::shared_ptr<Image>& glint) {
    // The last round left the glint at 980 and turned to -10, so both are put back. xScale needs
    // no reset, since the round ends at the 2.4 that title() sets.
    glint->x = 50;
    glint->rotation = 10;
    transitionTo(glint, {.x = 980.0f, .rotation = -10.0f},
                 {.time = 3000, .delay = 2500, .easing = Easing::InOutQuad, .onComplete = [glint] { sweepGlint(glint); }});
    // Counted from the start of the round, the glint widens from 3000 to 3500 ms and narrows from
    // 4000 to 4500, inside the move that runs from 2500 to 5500.
    transitionTo(glint, {.xScale = 10.0f}, {.time = 500, .delay = 3000});
    transitionTo(glint, {.xScale = 2.4f}, {.time = 500, .delay = 4000});
}

void pulsePrompt(const std::shared_ptr<Image>& prompt) {
    // The first call finds the prompt already at 1, so it stays fully lit for 1200 ms before it
    // first dims. Later rounds rise from 0.2, and a full round takes 2400 ms.
    transitionTo(prompt, {.alpha = 1.0f}, {.time = 1200, .easing = Easing::OutQuad, .onComplete = [prompt] {
                                               transitionTo(prompt, {.alpha = 0.2f},
                                                            {.time = 1200, .easing = Easing::InQuad,
                                                             .onComplete = [prompt] { pulsePrompt(prompt); }});
                                           }});
}

ScenePtr title() {
    auto scene = std::make_shared<Scene>();
    Scene* s = scene.get();
    // Everything hangs in this group, so one change of its y scrolls the whole picture.
    auto content = newGroup(s);
    Group* c = content.get();

    auto logo = picture(c, "images/vl_logo_bg.jpg", 480, 320);
    // The mask belongs to the layer and not to the glint, so it stays on the logo while the glint
    // moves beneath it.
    auto glintLayer = newGroup(c);
    glintLayer->setMask("images/vl_logo_mask.jpg", 1440, 726);
    glintLayer->setMaskPosition(480, 320);
    auto glint = picture(glintLayer.get(), "images/title_logoglint.png", 50, 0);
    glint->anchorY = 0;
    glint->xScale = 2.4f;
    glint->rotation = 10;
    glint->alpha = 0.4f;
    glint->blendMode = BlendMode::Add;
    auto prompt = picture(c, desktop() ? "images/clickanywhere.jpg" : "images/tapanywhere.jpg", 480, 520);
    prompt->alpha = 0;
    // Covers y 490 to 630, over the prompt at 520. Fading it in after the tap hides the prompt
    // without stopping its pulse.
    auto band = newRect(c, 480, 560, 700, 140);
    band->setFill(0, 0, 0);
    band->alpha = 0;
    auto backdrop = picture(c, "images/vl_title_bg.jpg", 480, 0);
    backdrop->alpha = 0;
    auto cloud1 = picture(c, "images/vl_title_cloud.png", 600, 0);
    cloud1->xScale = cloud1->yScale = 2;
    cloud1->alpha = 0;
    auto cloud2 = picture(c, "images/vl_title_cloud.png", 50, 0);
    // The negative scale mirrors the picture, so the same art serves as a second, different cloud.
    cloud2->xScale = -2;
    cloud2->yScale = 2;
    cloud2->alpha = 0;
    if (!inEnglish()) label(c, "(" + uiText(1) + ")", 30, 480, 352, {1, 1, 1, 1})->name = "caption";

    sweepGlint(glint);
    transitionTo(prompt, {.alpha = 1.0f},
                 {.time = 1500, .delay = 3000, .easing = Easing::InQuad, .onComplete = [prompt] { pulsePrompt(prompt); }});

    auto tapped = std::make_shared<bool>(false);
    logo->onTouch([=](const TouchEvent& e) {
        if (*tapped || !firstContact(e)) return false;
        *tapped = true;  // one tap only; the scroll raises no lock
        // Places are in the group's coordinates, which end 2560 higher: the backdrop at 2518 comes
        // to rest at -42. The clouds climb 800 more by themselves and so pass faster than the
        // backdrop.
        backdrop->y = 2518;
        cloud1->y = 2800;
        cloud2->y = 2600;
        backdrop->alpha = cloud1->alpha = cloud2->alpha = 1;
        transitionTo(band, {.alpha = 1.0f}, {.time = 500});
        transitionTo(cloud1, {.y = 2000.0f}, {.time = 3500, .delay = 600});
        transitionTo(cloud2, {.y = 1800.0f}, {.time = 3500, .delay = 500});
        // The longest of the moves, with the clouds done by 4100 ms, so the scene changes only
        // after all of them have ended.
        transitionTo(content, {.y = -2560.0f}, {.time = 5400, .easing = Easing::InOutQuad, .onComplete = [s] {
                                                    if (s->cleanUp) s->cleanUp();
                                                    stagehand::changeScene("mainmenu");
                                                }});
        return true;
    });
    scene->cleanUp = [] {};
    playMusic({7});
    return scene;
}

SceneRegistration registration("title", title);

}  // namespace
}  // namespace qv::frontend
