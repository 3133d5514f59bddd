// vl_outside_belltower: the square before the belltower. Its gate stays shut until the small
// gear completes the gear train beside it (vl_closeup_gears); the first build after that
// opens the gate once. A fern drips on the right, where the empty tincture bottle is filled;
// the tree at the top right leads on to the squirrel tree.
#include <array>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kPortcullis{170, 260};
constexpr ArtSize kGateDoor{86, 250};
constexpr ArtSize kLockedFlash{172, 250};
constexpr ArtSize kGateShadow{220, 80};
constexpr ArtSize kDrop{16, 24};
constexpr ArtSize kStopper{70, 50};
constexpr ArtSize kLiquid{260, 380};
constexpr ArtSize kBottle{300, 420};
constexpr ArtSize kFullBottle{240, 330};
constexpr ArtSize kGoldGear{150, 150};
constexpr ArtSize kSilverGear{110, 110};

// ---- the gate ------------------------------------------------------------------------------

struct Gate {
    std::shared_ptr<Image> portcullis, left, right, locked;
};

void playGateOpening(const Gate& g, const std::function<void()>& done) {
    g.portcullis->alpha = 1;
    transitionTo(g.left, {.x = 48.0f}, {.time = 1200, .easing = Easing::InOutQuad});
    transitionTo(g.right, {.x = 300.0f}, {.time = 1200, .easing = Easing::InOutQuad});
    transitionTo(g.portcullis, {.y = 100.0f}, {.time = 1500, .easing = Easing::InOutQuad, .onComplete = done});
}

void tryGate(SceneRun& run, const std::shared_ptr<Image>& locked) {
    if (slotSet(belltowerGearPlaced)) {
        leave(run, "vl_belltower1");
        return;
    }
    playSFX("sfx_vl_locked_belltower");
    cancelTransitionsOf(locked.get());
    locked->alpha = 1;
    transitionTo(locked, {.alpha = 0.0f}, {.time = 100, .delay = 100});
    popText(136);
}

// ---- the fern and the tincture -------------------------------------------------------------

// The drop waits at the fern's tip, swells, falls, and the next one follows, until the
// flag is cleared: the drop then stays where it fell.
void restDrop(Image& drop) {
    drop.y = 225;
    drop.alpha = 0;
    drop.yScale = 0.1f;
}

void startDripping(const RunPtr& run, const std::shared_ptr<Image>& drop, const std::shared_ptr<bool>& dripping) {
    run->onCleanUp([dripping] { *dripping = false; });
    restDrop(*drop);
    playIdleCycle(run, 1000, 3000, [drop, dripping](std::function<void()> next) {
        if (*dripping) playSFX("sfx_vl_fern_drip");
        transitionTo(drop, {.yScale = 1.0f, .alpha = 1.0f}, {.time = 600, .easing = Easing::OutBounce});
        transitionTo(drop, {.y = 400.0f}, {.time = 500, .delay = 600, .onComplete = [drop, dripping, next] {
                                               if (!*dripping) return;
                                               restDrop(*drop);
                                               next();
                                           }});
    });
}

struct Tincture {
    std::shared_ptr<Shape> dimmer;
    std::shared_ptr<Image> stopper, liquid, bottle, full;
};

// The bottle is filled in a short scene over the dimmed square: the stopper comes out, the
// green rises inside the bottle, the stopper goes back and it all fades away.
void playFilling(const Tincture& t) {
    t.liquid->alpha = 1;
    transitionTo(t.dimmer, {.alpha = 0.7f}, {.time = 500});
    transitionTo(t.stopper, {.alpha = 1.0f}, {.time = 500});
    transitionTo(t.bottle, {.alpha = 1.0f}, {.time = 500});
    transitionTo(t.stopper, {.x = 280.0f, .y = 180.0f, .rotation = -20.0f}, {.time = 400, .delay = 700, .easing = Easing::OutQuad});
    transitionTo(t.liquid, {.y = 409.0f}, {.time = 1200, .delay = 1000, .easing = Easing::InOutQuad});
    transitionTo(t.stopper, {.x = 322.0f, .y = 216.0f, .rotation = 0.0f}, {.time = 400, .delay = 2500, .easing = Easing::OutQuad});
    timerAfter(2900, [t] {
        t.liquid->alpha = 0;
        t.full->alpha = 1;
        transitionTo(t.dimmer, {.alpha = 0.0f}, {.time = 500});
        transitionTo(t.stopper, {.alpha = 0.0f}, {.time = 500});
        transitionTo(t.full, {.alpha = 0.0f}, {.time = 500});
        transitionTo(t.bottle, {.alpha = 0.0f}, {.time = 500, .onComplete = [] { --busy; }});
    });
}

void fillTincture(const Tincture& t, bool& dripping) {
    markHintDone(105);
    // The full bottle takes the empty one's place before the fern is saved as spent, so that
    // no moment saves the fern spent with the empty bottle still carried.
    updateInventory(itemName(itemEmptyTinctureBottle), itemName(itemFullTinctureBottle));
    setSlot(tinctureFilled);
    ++busy;
    dripping = false;
    playSFX("sfx_vl_fill_tincture");
    playFilling(t);
}

// ---- the square ----------------------------------------------------------------------------

ScenePtr vl_outside_belltower() {
    SceneBuilder square;
    RunPtr run = square.run;
    bool gateOpen = slotSet(belltowerGearPlaced) && slotSet(belltowerGateOpened);
    bool filled = slotSet(tinctureFilled);

    square.background("images/vl_outside_belltower_bg.jpg");
    auto gateway = square.group();
    gateway->setMask("images/vl_outside_belltower_doormask.jpg");
    gateway->setMaskPosition(480, 320);
    Gate gate;
    gate.portcullis = square.picture("images/vl_outsidebelltower_portcullis.png", 172, 330, kPortcullis.w, kPortcullis.h,
                                     false, gateway.get());
    gate.left = square.picture("images/vl_outside_belltower_leftdoor.jpg", 133, 327, kGateDoor.w, kGateDoor.h, !gateOpen,
                               gateway.get());
    gate.right = square.picture("images/vl_outside_belltower_rightdoor.jpg", 215, 327, kGateDoor.w, kGateDoor.h, !gateOpen,
                                gateway.get());
    gate.locked = square.picture("images/vl_outside_belltower_locked.jpg", 171, 327, kLockedFlash.w, kLockedFlash.h, false);
    auto shadow = square.picture("images/vl_outside_belltower_doorshadow.png", 169, 232, kGateShadow.w, kGateShadow.h);
    shadow->alpha = 0.5f;
    auto drop = square.picture("images/vl_outside_belltower_drip.png", 828, 225, kDrop.w, kDrop.h, !filled);
    drop->anchorY = 0;  // hangs from the fern by its top
    Tincture tincture;
    tincture.dimmer = newRect(square.scene.get(), 480, 320, 1440, 726);
    tincture.dimmer->setFill(0, 0, 0);
    tincture.dimmer->alpha = 0;
    tincture.stopper = square.picture("images/vl_outsidebelltower_stopper.png", 322, 216, kStopper.w, kStopper.h, false);
    tincture.stopper->anchorX = 0;  // held by its bottom-left corner
    tincture.stopper->anchorY = 1;
    auto inside = square.group();
    inside->setMask("images/vl_outsidebelltower_bottlemask.jpg");
    inside->setMaskPosition(480, 320);
    // Out of sight below the bottle until the fill; hidden as well while the mask's art is missing.
    tincture.liquid = square.picture("images/vl_outsidebelltower_green.png", 480, 590, kLiquid.w, kLiquid.h, false, inside.get());
    tincture.bottle = square.picture("images/vl_outsidebelltower_bottle.png", 480, 320, kBottle.w, kBottle.h, false);
    tincture.full = square.picture("images/vl_outsidebelltower_greenfix.png", 498, 402, kFullBottle.w, kFullBottle.h, false);

    auto dripping = std::make_shared<bool>(!filled);
    square.hotspots({
        {{150, 150, 350, 305}, closeUp("vl_closeup_gears"), unless(belltowerGearPlaced)},
        {{600, 400, 725, 140}, walk("vl_squirreltree")},
        // The fern keeps every touch from the tree behind it, also once it is spent.
        {{150, 300, 885, 210},
         [tincture, dripping](SceneRun&, const Rect&) {
             if (slotSet(tinctureFilled)) return;
             itemUseTest({.item = itemEmptyTinctureBottle, .describeText = 130, .effect = [&] { fillTincture(tincture, *dripping); }});
         },
         {}, true},
        {{200, 320, 170, 290}, [locked = gate.locked](SceneRun& r, const Rect&) { tryGate(r, locked); }},
        {{400, 170, 870, 450}, say(78)},
        backStrip("vl_chasm"),
    });

    if (!filled) startDripping(run, drop, dripping);
    playArrivalAnimation(slotSet(belltowerGearPlaced), belltowerGateOpened, 500,
                         [gate](std::function<void()> done) { playGateOpening(gate, done); });
    saveMapLocation(28);
    return square.build();
}

// ---- the gear train ------------------------------------------------------------------------

// The train in the order of the chain, each turning against its neighbours.
struct GearPlace {
    float x, y, turn;  // degrees a frame
};
constexpr std::array<GearPlace, 6> kGears{{
    {212, 334, 0.5f}, {330, 260, -0.5f}, {450, 330, 0.5f}, {588, 326, -0.5f}, {620, 190, 0.5f}, {752, 152, -0.5f},
}};
constexpr size_t kSilverPlace = 3;  // the small gear the player brings

void placeGear(const RunPtr& run, const std::array<std::shared_ptr<Image>, 6>& gears) {
    useUpItem(itemSmallGear, 82, belltowerGearPlaced);
    gears[kSilverPlace]->alpha = 1;
    playSFX("sfx_vl_belltower_gears_door");
    run->addFrameHandler([gears] {
        for (size_t k = 0; k < gears.size(); ++k) gears[k]->rotation += kGears[k].turn;
    });
    ++busy;
    leaveWhenDone(run, 1000, "vl_outside_belltower");
}

ScenePtr vl_closeup_gears() {
    SceneBuilder train;
    RunPtr run = train.run;
    train.background("images/vl_closeup_gears_bg.jpg");
    std::array<std::shared_ptr<Image>, 6> gears;
    for (size_t k = 0; k < kGears.size(); ++k) {
        bool silver = k == kSilverPlace;
        ArtSize size = silver ? kSilverGear : kGoldGear;
        gears[k] = train.picture(silver ? "images/vl_closeup_gears_silvergear.png" : "images/vl_closeup_gears_goldgear.png",
                                 kGears[k].x, kGears[k].y, size.w, size.h, !silver || slotSet(belltowerGearPlaced));
    }
    train.picture("images/vl_closeup_gears_shadow.png", 480, 320, 1136, 726);
    train.hotspot({{800, 600, 480, 320},
                   [run, gears](SceneRun&, const Rect&) {
                       itemUseTest({.item = itemSmallGear, .describeText = 105, .effect = [&] { placeGear(run, gears); }});
                   },
                   unless(belltowerGearPlaced)});
    return train.build();
}

const SceneRegistration squareRegistration("vl_outside_belltower", vl_outside_belltower);
const SceneRegistration gearsRegistration("vl_closeup_gears", vl_closeup_gears);

}  // namespace
}  // namespace qv::scenes
