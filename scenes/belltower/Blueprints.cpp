// vl_closeup_blueprints: the plans on the belltower's ground floor. The transparent overlay is
// laid on them, then the drafting compass draws a chalk circle along which six points light
// up; the circle is the clue of journal page10.
#include <array>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Saved.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kGlowPoint{50, 50};
constexpr ArtSize kChalk{40, 90};

struct Place {
    float x, y;
};
// Clockwise round the centre, the first just right of the top.
constexpr std::array<Place, 6> kGlowPoints{{{603, 124}, {741, 332}, {639, 529}, {371, 514}, {227, 416}, {344, 99}}};
// When each point begins to light, counted from the start of the sweep.
constexpr std::array<double, 6> kGlowStarts{300, 800, 1200, 1600, 2000, 2600};

struct Plans {
    std::array<std::shared_ptr<Image>, 6> glows;
    std::shared_ptr<Shape> sweep1, sweep2;  // each lets its half of the circle through its mask
    GroupPtr arm;
    std::shared_ptr<Image> chalk;
};

// The chalk goes from the centre to the top of the circle, then round it clockwise in 3000 ms,
// kept upright, while the two sweeps uncover the circle behind it and the points light up.
void playCircle(const RunPtr& run, const Plans& p) {
    playSFX("sfx_vl_compass_circle");
    transitionTo(p.chalk, {.alpha = 1.0f}, {.time = 300});
    transitionTo(p.chalk, {.y = -260.0f}, {.time = 1000, .easing = Easing::InOutQuad});
    timerAfter(1000, [run, p] {
        ListenerId upright = run->addFrameHandler([arm = std::weak_ptr<Group>(p.arm), chalk = std::weak_ptr<Image>(p.chalk)] {
            auto a = arm.lock();
            auto c = chalk.lock();
            if (a && c) c->rotation = -a->rotation;
        });
        p.sweep1->alpha = 1;
        transitionTo(p.sweep1, {.rotation = 180.0f}, {.time = 1500});
        transitionTo(p.sweep1, {.width = 820.0f}, {.time = 10, .delay = 1450});
        transitionTo(p.sweep2, {.alpha = 1.0f}, {.time = 10, .delay = 1490});
        transitionTo(p.sweep2, {.rotation = 180.0f}, {.time = 1500, .delay = 1500});
        transitionTo(p.arm, {.rotation = 360.0f}, {.time = 3000});
        constexpr float kSway[4] = {500, 480, 460, 480};
        for (int q = 0; q < 4; ++q) transitionTo(p.arm, {.x = kSway[q]}, {.time = 750, .delay = 750.0 * q});
        for (size_t k = 0; k < p.glows.size(); ++k) {
            TweenOptions in{.time = 400, .delay = kGlowStarts[k]};
            if (k + 1 == p.glows.size())
                in.onComplete = [run, upright, chalk = p.chalk] {
                    --busy;
                    run->removeFrameHandler(upright);
                    transitionTo(chalk, {.alpha = 0.0f}, {.time = 200});
                    hud::takeNote("page10", true);  // saved at the tap; its entry shows now
                };
            transitionTo(p.glows[k], {.alpha = 1.0f}, in);
        }
    });
}

void useOnPlans(const RunPtr& run, const Plans& plans, const std::shared_ptr<Image>& overlay) {
    if (!slotSet(blueprintOverlayPlaced)) {
        itemUseTest({.item = itemTransparentOverlay, .describeText = 147, .effect = [&] {
                         useUpItem(itemTransparentOverlay, 126, blueprintOverlayPlaced);
                         overlay->alpha = 1;
                         playSFX("sfx_vl_overlay");
                     }});
        return;
    }
    itemUseTest({.item = itemDraftingCompass, .describeText = 148, .effect = [&] {
                     // The page is saved with the circle, before the compass leaves: the turtle's
                     // clue is never lost, whenever the game stops.
                     recordJournalPage("page10");
                     useUpItem(itemDraftingCompass, 127, blueprintCircleDrawn);
                     ++busy;
                     playCircle(run, plans);
                 }});
}

ScenePtr vl_closeup_blueprints() {
    SceneBuilder b;
    bool drawn = slotSet(blueprintCircleDrawn);

    b.background("images/vl_closeup_blueprints_bg.jpg");
    auto overlay = b.picture("images/vl_closeup_blueprints_overlay.jpg", 480, 320, 1440, 726, slotSet(blueprintOverlayPlaced));
    Plans plans;
    for (size_t k = 0; k < kGlowPoints.size(); ++k)
        plans.glows[k] = b.picture("images/vl_closeup_blueprints_glow" + std::to_string(k + 1) + ".jpg", kGlowPoints[k].x,
                                   kGlowPoints[k].y, kGlowPoint.w, kGlowPoint.h, drawn);
    auto sweep = [&](const std::string& mask, float pivotX) {
        auto half = b.group();
        half->setMask(mask);
        half->setMaskPosition(480, 320);
        auto rect = newRect(half.get(), 480, 320, 800, 600);
        rect->anchorX = pivotX;  // turns about the middle of one edge, at the centre
        rect->alpha = drawn ? 1.0f : 0.0f;
        if (drawn) rect->rotation = 180;
        return rect;
    };
    plans.sweep1 = sweep("images/vl_closeup_blueprints_circlemask1.jpg", 1);
    if (drawn) plans.sweep1->width = 820;
    plans.sweep2 = sweep("images/vl_closeup_blueprints_circlemask2.jpg", 0);
    plans.arm = b.group();
    plans.arm->x = 480;
    plans.arm->y = 320;
    plans.chalk = b.picture("images/vl_closeup_blueprints_chalk.png", 0, 0, kChalk.w, kChalk.h, false, plans.arm.get());

    b.hotspot({{800, 600, 480, 320}, [run = b.run, plans, overlay](SceneRun&, const Rect&) { useOnPlans(run, plans, overlay); },
               unless(blueprintCircleDrawn)});
    return b.build();
}

const SceneRegistration blueprintsRegistration("vl_closeup_blueprints", vl_closeup_blueprints);

}  // namespace
}  // namespace qv::scenes
