// vl_mountain2: the dragon path. A stone dragon breathes fire at anyone who tries to pass until
// its fire control is frozen: the two flame gems go into vl_closeup_firecontrol, then in
// vl_closeup_firecontrol2 the front panel slides away and the lever freezes the dragon.
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/mountain/StormySky.hpp"

namespace qv::scenes {
namespace {

// Sizes of pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kLightning{420, 300};
constexpr ArtSize kMouth{120, 90};
constexpr ArtSize kAcorns{90, 70};
constexpr ArtSize kFireControlView{150, 150};
constexpr ArtSize kSocketGem{110, 110};
constexpr ArtSize kLever{60, 240};

// ---- the dragon path -----------------------------------------------------------------------

struct Dragon {
    std::shared_ptr<Image> mouth;
    std::shared_ptr<Sprite> fire;
};

// The dragon breathes fire: 800 ms during which nothing answers.
void fireBurst(const Dragon& d) {
    playSFX("sfx_vl_dragon_fire");
    ++busy;
    d.mouth->alpha = 1;
    d.fire->alpha = 1;
    d.fire->setSequence("normal");
    d.fire->play();
    timerAfter(800, [d] {
        --busy;
        d.mouth->alpha = 0;
        d.fire->alpha = 0;
    });
}

void tryToPass(SceneRun& run, const Dragon& d) {
    if (slotSet(dragonFrozen)) {
        leave(run, "vl_mountain3");
        return;
    }
    if (!slotSet(dragonWarningShown)) {
        setSlot(dragonWarningShown);
        popText(134);
    }
    fireBurst(d);
}

void openFireControl(SceneRun& run, const Rect& r) {
    if (!slotSet(fireControlGem1Placed) || !slotSet(fireControlGem2Placed))
        closeUp("vl_closeup_firecontrol")(run, r);
    else if (!slotSet(dragonFrozen))
        closeUp("vl_closeup_firecontrol2")(run, r);
}

ScenePtr vl_mountain2() {
    SceneBuilder path;
    RunPtr run = path.run;
    bool gem1 = slotSet(fireControlGem1Placed), gem2 = slotSet(fireControlGem2Placed), frozen = slotSet(dragonFrozen);

    path.background("images/vl_mountain2_bg.jpg");
    StormySky sky = addStormySky(path, {"images/vl_mountain2_lightning.jpg", 244, 47, kLightning.w, kLightning.h,
                                        "images/vl_mountain2_cloudmask.jpg", 100, 100});
    Dragon dragon;
    dragon.mouth = path.picture("images/vl_mountain2_mouth.jpg", 818, 154, kMouth.w, kMouth.h, false);
    auto acorns = path.picture("images/vl_mountain2_acorns.png", 230, 140, kAcorns.w, kAcorns.h, !slotSet(acornsTaken));
    // The fire control as seen from the path: empty, one gem or the other, both.
    const float cx = 140, cy = 310;
    const auto& v = kFireControlView;
    path.picture("images/vl_mountain2_firecontrol1.jpg", cx, cy, v.w, v.h, !(gem1 && gem2));
    path.picture("images/vl_mountain2_firecontrol2.jpg", cx, cy, v.w, v.h, gem1 && !gem2);
    path.picture("images/vl_mountain2_firecontrol3.jpg", cx, cy, v.w, v.h, gem2 && !gem1);
    path.picture("images/vl_mountain2_firecontrol4.jpg", cx, cy, v.w, v.h, gem1 && gem2 && !frozen);
    dragon.fire = addSprite(path, {.sheet = "images/vl_imagesheet_dragonfire.jpg", .frameW = 254, .frameH = 126, .frames = 24,
                                   .sheetW = 1024, .sheetH = 768, .ms = 800},
                            682, 154, false);
    run->pauseOnCleanUp(dragon.fire);

    path.hotspots({
        {{200, 250, 660, 160}, [dragon](SceneRun& r, const Rect&) { tryToPass(r, dragon); }},
        takeHotspot({150, 150, 230, 140}, {.item = itemAcorns, .takenSlot = acornsTaken, .hint = 102, .text = 126}, acorns),
        {{150, 150, 140, 310}, openFireControl},
        {{300, 200, 910, 180}, say(172)},
        backStrip("vl_mountain1"),
    });

    startStorm(run, sky, 880, 0.4f, -780, {"sfx_vl_thunder", "sfx_vl_thunder2"});
    saveMapLocation(44);
    return path.build();
}

// ---- the gem sockets -----------------------------------------------------------------------

struct GemSocket {
    int item, placedSlot;
    std::shared_ptr<Image> picture;
};

// A gem goes into its own socket, in either order. With the second the close-up cuts to the
// lever 500 ms later; the step's hint is saved with the gem, not at the cut.
void placeGem(const RunPtr& run, const GemSocket& gem) {
    // The slot that says the gem sits here is saved before the gem leaves the satchel.
    setSlot(gem.placedSlot);
    updateInventory(itemName(gem.item), 0);
    gem.picture->alpha = 1;
    playSFX("sfx_vl_place_flame");
    if (slotSet(fireControlGem1Placed) && slotSet(fireControlGem2Placed)) {
        markHintDone(115);
        ++busy;
        timerAfter(500, [run] {
            --busy;
            leave(*run, "vl_closeup_firecontrol2", "");
        });
    }
    popText(138);
}

ScenePtr vl_closeup_firecontrol() {
    SceneBuilder panel;
    RunPtr run = panel.run;
    panel.background("images/vl_closeup_firecontrol_bg.jpg");
    GemSocket gems[] = {
        {itemFlameGem1, fireControlGem1Placed,
         panel.picture("images/vl_closeup_firecontrol_gem2.jpg", 637, 362, kSocketGem.w, kSocketGem.h, slotSet(fireControlGem1Placed))},
        {itemFlameGem2, fireControlGem2Placed,
         panel.picture("images/vl_closeup_firecontrol_gem3.jpg", 393, 310, kSocketGem.w, kSocketGem.h, slotSet(fireControlGem2Placed))},
    };
    panel.hotspot({{800, 600, 480, 320}, [run, gems](SceneRun&, const Rect&) {
                       for (const GemSocket& g : gems)
                           if (selected(g.item)) return placeGem(run, g);
                       popText(currentInv.empty() ? 135 : 0);
                   }});
    return panel.build();
}

// ---- the lever -----------------------------------------------------------------------------

struct Lever {
    std::shared_ptr<Image> lever, frost;
};

void pullLever(const Lever& l) {
    markHintDone(116);
    setSlot(dragonFrozen);
    ++busy;
    playSFX("sfx_vl_freeze_dragon_control");
    transitionTo(l.lever, {.rotation = -45.0f}, {.time = 1500});
    transitionTo(l.frost, {.alpha = 1.0f}, {.time = 1000, .delay = 500, .onComplete = [] {
                                                popText(137);
                                                --busy;
                                            }});
}

ScenePtr vl_closeup_firecontrol2() {
    SceneBuilder control;
    control.background("images/vl_closeup_firecontrol2_bg.jpg");
    auto leverFrame = control.maskedGroup("images/vl_closeup_firecontrol2_mask2.jpg");
    Lever l;
    l.lever = control.picture("images/vl_closeup_firecontrol2_lever.png", 550, 620, kLever.w, kLever.h, true, leverFrame.get());
    l.lever->anchorY = 1;  // it turns about its foot
    auto panelFrame = control.maskedGroup("images/vl_closeup_firecontrol2_mask1.jpg");
    auto panel = control.picture("images/vl_closeup_firecontrol2_panel.jpg", 482, 312, 822, 612, !slotSet(fireControlPanelOpen),
                                 panelFrame.get());
    l.frost = control.picture("images/vl_closeup_firecontrol2_cold.jpg", 486, 193, 620, 336, false);
    control.hotspot({{800, 600, 480, 320}, [l](SceneRun&, const Rect&) { pullLever(l); },
                     both(when(fireControlPanelOpen), unless(dragonFrozen))});

    playArrivalAnimation(true, fireControlPanelOpen, 0, [panel](std::function<void()> done) {
        playSFX("sfx_vl_open_dragon_control");
        transitionTo(panel, {.x = 1500.0f}, {.time = 2000, .onComplete = done});
    });
    return control.build();
}

const SceneRegistration pathRegistration("vl_mountain2", vl_mountain2);
const SceneRegistration socketsRegistration("vl_closeup_firecontrol", vl_closeup_firecontrol);
const SceneRegistration leverRegistration("vl_closeup_firecontrol2", vl_closeup_firecontrol2);

}  // namespace
}  // namespace qv::scenes
