// vl_blacksmith: the workshop. The furnace takes the chopped wood, its ignitor lights it once
// the abacus on it is set (until then the ignitor opens vl_closeup_abacus), and the hopper takes
// the silver ingot into the furnace sequence, which leaves the silver casting in the kiln. The
// kiln opens and closes; open, it leads into vl_closeup_kiln. A sack gives a scoop of birdseed,
// and the trunk (vl_closeup_trunk) opens with the brass key and holds the orange banner.
#include <memory>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the workshop's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kLamp{40, 40};
constexpr ArtSize kHotPipes{260, 180};
constexpr ArtSize kPump{60, 110};
constexpr ArtSize kTrunkOpen{280, 190};
constexpr ArtSize kTrunkBanner{130, 70};
constexpr ArtSize kKilnOpen{300, 290};
constexpr ArtSize kKilnCasting{80, 40};
constexpr ArtSize kFurnaceWood{150, 60};
constexpr ArtSize kIgnitor{90, 60};
constexpr ArtSize kFurnaceInside{520, 480};
constexpr ArtSize kIngot{90, 45};
constexpr ArtSize kSmoke{80, 40};
constexpr ArtSize kKilnCloseUpCasting{320, 200};
constexpr ArtSize kTrunkCloseUpBanner{420, 260};

constexpr float kLampX = 720, kLampY = 300;

struct Workshop {
    std::shared_ptr<Image> red, green, hotPipes, pump, kiln, casting, wood, ignitor, inside, ingot, smoke;
    std::shared_ptr<Sprite> fire;
    std::shared_ptr<Shape> dimmer;
    bool pulsing = false;  // the ignitor's pulse goes on while set
    bool pumping = false;  // the pump strokes while set
};
using WorkshopPtr = std::shared_ptr<Workshop>;

// ---- the ignitor's pulse and the pump --------------------------------------------------------

// Up over 400 ms, down to 0.2 from 600 ms over 800 ms, and again; turned off, the running cycle
// ends and the button rests at 0.2.
void pulseIgnitor(const WorkshopPtr& w) {
    if (!w->pulsing) return;
    transitionTo(w->ignitor, {.alpha = 1.0f}, {.time = 400});
    transitionTo(w->ignitor, {.alpha = 0.2f}, {.time = 800, .delay = 600, .onComplete = [w] { pulseIgnitor(w); }});
}

// The pump is held at its foot: each stroke stretches it upwards and back.
void strokePump(const WorkshopPtr& w) {
    if (!w->pumping) return;
    transitionTo(w->pump, {.yScale = 1.4f}, {.time = 400});
    transitionTo(w->pump, {.yScale = 1.0f}, {.time = 400, .delay = 400, .onComplete = [w] { strokePump(w); }});
}

// ---- the furnace ---------------------------------------------------------------------------

void placeWood(const Workshop& w) {
    useUpItem(itemChoppedWood, 10, furnaceWoodPlaced);
    playSFX("sfx_vl_place_wood");
    w.wood->alpha = 1;
    popText(11);
}

void touchFurnaceMouth(const WorkshopPtr& w) {
    if (!slotSet(furnaceWoodPlaced))
        itemUseTest({.item = itemChoppedWood, .describeText = 10, .effect = [w] { placeWood(*w); }});
    else if (!slotSet(castingMade))
        popText(slotSet(furnaceLit) ? 13 : 12);
}

void ignite(SceneRun& run, const WorkshopPtr& w) {
    gameData[furnaceLit] = Value(true);
    markHintDone(12);
    playSFX("sfx_vl_ignitor");
    startAmbientLoop(run, "sfx_vl_burning_furnace");
    saveGameData();
    w->pulsing = false;
    w->wood->alpha = 0;
    w->fire->play();
    transitionTo(w->fire, {.alpha = 1.0f}, {.time = 400});
    popText(18);
}

void touchIgnitor(SceneRun& run, const Rect& r, const WorkshopPtr& w) {
    if (slotSet(ingotPlaced)) return;
    if (!slotSet(abacusSolved))
        keepingAmbient(closeUp("vl_closeup_abacus"))(run, r);
    else if (!slotSet(furnaceWoodPlaced))
        popText(25);
    else if (!slotSet(furnaceLit))
        ignite(run, w);
}

// The ingot is smelted, the machinery works and the casting is left in the kiln; all times from
// the touch. What the sequence leaves behind is saved before it starts (see placeIngot).
void playFurnaceSequence(const WorkshopPtr& w) {
    ++busy;
    playSFX("sfx_vl_furnace_sequence");
    for (const ObjectPtr& part : {ObjectPtr(w->dimmer), ObjectPtr(w->inside), ObjectPtr(w->ingot)})
        transitionTo(part, {.alpha = part == w->dimmer ? 0.7f : 1.0f}, {.time = 500});
    struct Waypoint {
        float x, y, rotation;
        double start, time;
    };
    for (Waypoint p : {Waypoint{520, 280, -30, 500, 500}, Waypoint{490, 320, -40, 1000, 100}, Waypoint{450, 360, -50, 1100, 100},
                       Waypoint{430, 400, -60, 1200, 100}, Waypoint{420, 580, -80, 1300, 300}})
        transitionTo(w->ingot, {.x = p.x, .y = p.y, .rotation = p.rotation}, {.time = p.time, .delay = p.start});
    transitionTo(w->ingot, {.alpha = 0.0f}, {.time = 10, .delay = 1600});
    for (const ObjectPtr& part : {ObjectPtr(w->dimmer), ObjectPtr(w->inside), ObjectPtr(w->ingot)})
        transitionTo(part, {.alpha = 0.0f}, {.time = 500, .delay = 1700});

    timerAfter(2200, [w] {
        w->smoke->xScale = w->smoke->yScale = 0.1f;
        transitionTo(w->smoke, {.x = 844.0f, .y = 44.0f, .xScale = 1.0f, .yScale = 6.0f, .alpha = 1.0f}, {.time = 2000});
        transitionTo(w->smoke, {.alpha = 0.0f}, {.time = 1000, .delay = 2000});
        w->kiln->alpha = 0;
        w->casting->alpha = 0;
        transitionTo(w->hotPipes, {.alpha = 1.0f}, {.time = 1000});
        w->red->alpha = 1;
        w->pumping = true;
        strokePump(w);
        timerAfter(4000, [w] {
            --busy;
            w->pumping = false;
            transitionTo(w->hotPipes, {.alpha = 0.0f}, {.time = 500});
            w->fire->pause();
            transitionTo(w->fire, {.alpha = 0.0f}, {.time = 200});
            fadeOutAmbientLoop();
            w->green->alpha = 1;
        });
    });
}

// Everything the sequence changes is saved at the touch: the casting made, the kiln closed and
// the fire out, with the ingot placed and only then taken from the satchel. A close at any
// moment of the sequence leaves the casting waiting in the kiln.
void placeIngot(const WorkshopPtr& w) {
    gameData[castingMade] = Value(true);
    gameData[kilnOpen] = Value(false);
    gameData[furnaceLit] = Value(false);
    useUpItem(itemSilverIngot, 19, ingotPlaced);
    playSFX("sfx_vl_place_ingot");
    playFurnaceSequence(w);
}

void touchHopper(const WorkshopPtr& w) {
    if (slotSet(ingotPlaced)) return;
    if (!slotSet(furnaceLit))
        popText(23);
    else
        itemUseTest({.item = itemSilverIngot, .describeText = 24, .effect = [w] { placeIngot(w); }});
}

// ---- the kiln ------------------------------------------------------------------------------

void openKiln(const Workshop& w) {
    playSFX("sfx_vl_open_kiln");
    w.kiln->alpha = 1;
    w.red->alpha = w.green->alpha = 0;
    w.casting->alpha = slotSet(castingMade) && !slotSet(castingTaken) ? 1.0f : 0.0f;
    setSlot(kilnOpen);
}

void closeKiln(const Workshop& w) {
    playSFX("sfx_vl_close_kiln");
    w.kiln->alpha = w.casting->alpha = 0;
    setSlot(kilnOpen, Value(false));
}

// ---- the workshop --------------------------------------------------------------------------

ScenePtr vl_blacksmith() {
    SceneBuilder shop;
    RunPtr run = shop.run;
    auto w = std::make_shared<Workshop>();
    bool lit = slotSet(furnaceLit), ingotIn = slotSet(ingotPlaced), open = slotSet(kilnOpen);

    shop.background("images/vl_blacksmith_bg.jpg");
    w->red = shop.picture("images/vl_blacksmith_red.jpg", kLampX, kLampY, kLamp.w, kLamp.h, false);
    w->green = shop.picture("images/vl_blacksmith_green.jpg", kLampX, kLampY, kLamp.w, kLamp.h, false);
    w->hotPipes = shop.picture("images/vl_blacksmith_hotpipes.jpg", 690, 160, kHotPipes.w, kHotPipes.h, false);
    w->pump = shop.picture("images/vl_blacksmith_pump.png", 558, 235, kPump.w, kPump.h);
    w->pump->anchorY = 1;  // held at its bottom centre
    shop.picture("images/vl_blacksmith_trunkopen.jpg", 80, 420, kTrunkOpen.w, kTrunkOpen.h, slotSet(trunkOpen));
    shop.picture("images/vl_blacksmith_banner.jpg", 80, 400, kTrunkBanner.w, kTrunkBanner.h,
                 slotSet(trunkOpen) && !slotSet(bannerTaken));
    w->kiln = shop.picture("images/vl_blacksmith_kilnopen.jpg", 500, 360, kKilnOpen.w, kKilnOpen.h, open);
    w->casting = shop.picture("images/vl_blacksmith_key.jpg", 560, 390, kKilnCasting.w, kKilnCasting.h,
                              slotSet(castingMade) && open && !slotSet(castingTaken));
    w->wood = shop.picture("images/vl_blacksmith_log.jpg", 830, 431, kFurnaceWood.w, kFurnaceWood.h,
                           slotSet(furnaceWoodPlaced) && !lit && !ingotIn);
    w->ignitor = shop.picture("images/vl_blacksmith_ingniterbutton.jpg", 830, 325, kIgnitor.w, kIgnitor.h, false);
    w->fire = newSprite(shop.scene.get(), frameSheet("images/vl_imagesheet_blacksmith_fire.jpg", 150, 66, 30, 912, 340),
                        {{.name = "normal", .start = 1, .count = 30, .time = 2000}}, 150, 66);
    w->fire->x = 830;
    w->fire->y = 431;
    w->fire->alpha = lit ? 1.0f : 0.0f;
    run->pauseOnCleanUp(w->fire);
    w->dimmer = newRect(shop.scene.get(), 480, 320, 1440, 726);
    w->dimmer->setFillColor(0, 0, 0);
    w->dimmer->alpha = 0;
    w->inside = shop.picture("images/vl_blacksmith_ingothole.png", 600, 380, kFurnaceInside.w, kFurnaceInside.h, false);
    auto chute = shop.group();
    chute->setMask("images/vl_blacksmith_ingotmask.jpg", 1440, 726);
    chute->setMaskPosition(480, 320);
    w->ingot = shop.picture("images/vl_blacksmith_ingot.png", 780, 200, kIngot.w, kIngot.h, false, chute.get());
    w->smoke = shop.picture("images/vl_blacksmith_smoke1.png", 840, 54, kSmoke.w, kSmoke.h, false);
    w->smoke->anchorY = 1;  // rises from its bottom centre

    shop.hotspots({
        {{200, 100, 830, 431}, [w](SceneRun&, const Rect&) { touchFurnaceMouth(w); }},
        {{200, 100, 830, 325}, [w](SceneRun& r, const Rect& rect) { touchIgnitor(r, rect, w); }},
        {{200, 200, 840, 125}, [w](SceneRun&, const Rect&) { touchHopper(w); }},
        {{200, 300, 550, 360}, [w](SceneRun& r, const Rect& rect) {
             if (!slotSet(kilnOpen))
                 openKiln(*w);
             else
                 keepingAmbient(closeUp("vl_closeup_kiln"))(r, rect);
         }},
        {{120, 220, 300, 420}, [](SceneRun&, const Rect&) {
             takeSteps({.item = itemBirdseed, .takenSlot = birdseedTaken, .hint = 5, .text = 9, .sound = "sfx_vl_scoop_birdseed"}, {});
         },
         unless(birdseedTaken)},
        {{300, 200, 80, 420}, keepingAmbient(closeUp("vl_closeup_trunk")), unless(bannerTaken)},
    });
    // The kiln's door lies over the kiln's left edge; it ends the touch only when it closes the
    // kiln, so that a touch there on the closed kiln opens it.
    auto door = newHitArea(shop.scene.get(), 416, 358, 125, 125);
    door->onTouch([w](const TouchEvent& e) {
        if (!tapAccepted(e) || !slotSet(kilnOpen)) return false;
        closeKiln(*w);
        return true;
    });
    shop.hotspot({{1440, 150, 480, 615}, fadingAmbient(walk("vl_outside_blacksmith"))});

    if (lit) {
        w->fire->play();
        startAmbientLoop(*run, "sfx_vl_burning_furnace");
    }
    if (slotSet(abacusSolved) && !lit && !ingotIn) {
        w->pulsing = true;
        pulseIgnitor(w);
    }
    run->onCleanUp([w] { w->pulsing = false; });
    saveMapLocation(21);
    return shop.build();
}

// ---- the kiln and the trunk ----------------------------------------------------------------

// The casting shows in the kiln once made and goes with the take.
ScenePtr vl_closeup_kiln() {
    SceneBuilder view;
    view.background("images/vl_closeup_kiln_bg.jpg");
    auto casting = view.picture("images/vl_closeup_kiln_key.jpg", 480, 360, kKilnCloseUpCasting.w, kKilnCloseUpCasting.h,
                                slotSet(castingMade) && !slotSet(castingTaken));
    view.hotspot({{800, 600, 480, 320}, [casting](SceneRun&, const Rect&) {
                      if (!slotSet(castingMade))
                          popText(26);
                      else
                          takeSteps({.item = itemSilverCasting, .takenSlot = castingTaken, .hint = 20, .text = 27},
                                    [casting] { casting->alpha = 0; });
                  },
                  unless(castingTaken)});
    return view.build();
}

void touchTrunk(const std::shared_ptr<Image>& locked, const std::shared_ptr<Image>& open,
                const std::shared_ptr<Image>& banner) {
    if (slotSet(trunkOpen)) {
        takeSteps({.item = itemOrangeBanner, .takenSlot = bannerTaken, .hint = 25, .text = 37}, [banner] { banner->alpha = 0; });
        return;
    }
    itemUseTest({.item = itemBrassKey,
                 .effect =
                     [open, banner] {
                         useUpItem(itemBrassKey, 24, trunkOpen);
                         playSFX("sfx_vl_open_blacksmith_chest");
                         open->alpha = banner->alpha = 1;
                         popText(36);
                     },
                 .emptyHand =
                     [locked] {
                         playSFX("sfx_vl_trunk_rattle");
                         cancelTransitionsOf(locked.get());
                         locked->alpha = 1;
                         transitionTo(locked, {.alpha = 0.0f}, {.time = 100, .delay = 100});
                         popText(35);
                     }});
}

ScenePtr vl_closeup_trunk() {
    SceneBuilder view;
    bool open = slotSet(trunkOpen);
    view.background("images/vl_closeup_trunk_bg.jpg");
    auto locked = view.picture("images/vl_closeup_trunk_locked.jpg", 480, 320, 1440, 726, false);
    auto opened = view.picture("images/vl_closeup_trunk_open.jpg", 480, 320, 1440, 726, open);
    auto banner = view.picture("images/vl_closeup_trunk_banner.jpg", 480, 330, kTrunkCloseUpBanner.w, kTrunkCloseUpBanner.h,
                               open && !slotSet(bannerTaken));
    view.hotspot({{800, 600, 480, 320}, [locked, opened, banner](SceneRun&, const Rect&) { touchTrunk(locked, opened, banner); },
                  unless(bannerTaken)});
    return view.build();
}

const SceneRegistration workshopRegistration("vl_blacksmith", vl_blacksmith);
const SceneRegistration kilnRegistration("vl_closeup_kiln", vl_closeup_kiln);
const SceneRegistration trunkRegistration("vl_closeup_trunk", vl_closeup_trunk);

}  // namespace
}  // namespace qv::scenes
