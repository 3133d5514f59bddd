// vl_cityedge: the foot of the mountain. The burning torch lights the white candle, the
// feather lies by the wall, and the third orb shrine (its socket is vl_closeup_shrine3) opens
// the door of light that leads up the mountain into chapter 4.
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Clouds.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/OrbShrine.hpp"
#include "scenes/common/Sheets.hpp"

namespace qv::scenes {
namespace {

// Sizes of the city edge's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kCloud{1024, 364};
constexpr ArtSize kDoor{220, 420};
constexpr ArtSize kWhiteDoor{240, 440};
constexpr ArtSize kFeather{110, 160};
constexpr ArtSize kShrineFront{240, 240};
constexpr ArtSize kCandle{120, 300};
constexpr ArtSize kFlame{60, 110};


struct Candle {
    std::shared_ptr<Shape> shade;
    std::shared_ptr<Image> candle, flame;
};

// The door while it is closed: its sound at most once in 1200 ms, its line on every tap.
void knockOnClosedDoor(const std::shared_ptr<bool>& soundReady) {
    if (*soundReady) {
        *soundReady = false;
        playSFX("sfx_vl_cityedge_door");
        timerAfter(1200, [soundReady] { *soundReady = true; });
    }
    popText(125);
}

void passDoor(SceneRun& run, const std::shared_ptr<bool>& soundReady) {
    if (!slotSet(cityShrineOrbPlaced)) {
        knockOnClosedDoor(soundReady);
        return;
    }
    raiseChapter(4);
    leave(run, "vl_mountain1");
}

// The torch lights the candle. The lit candle takes the white one's place in the satchel as
// the step begins, before the slot that says so, so that a close during the picture keeps
// both together; the cut-scene only shows it.
void lightCandle(const Candle& c) {
    markHintDone(86);
    ++busy;
    playSFX("sfx_vl_light_candle");
    updateInventory(itemName(itemWhiteCandle), itemName(itemLitWhiteCandle));
    setSlot(candleLit);

    c.flame->xScale = 0.5f;
    c.flame->yScale = 0.1f;
    c.flame->alpha = 0;
    transitionTo(c.shade, {.alpha = 0.7f}, {.time = 500});
    transitionTo(c.candle, {.alpha = 1.0f}, {.time = 500});
    transitionTo(c.flame, {.xScale = 1.0f, .yScale = 1.0f, .alpha = 1.0f}, {.time = 1000, .delay = 600, .easing = Easing::OutElastic});
    transitionTo(c.flame, {.yScale = 0.9f}, {.time = 800, .delay = 800, .easing = Easing::OutElastic});
    transitionTo(c.flame, {.yScale = 1.2f}, {.time = 800, .delay = 900, .easing = Easing::OutElastic});
    transitionTo(c.flame, {.yScale = 1.0f}, {.time = 800, .delay = 1000, .easing = Easing::OutElastic, .onComplete = [c] {
                                                 transitionTo(c.shade, {.alpha = 0.0f}, {.time = 500});
                                                 transitionTo(c.candle, {.alpha = 0.0f}, {.time = 500});
                                                 transitionTo(c.flame, {.alpha = 0.0f}, {.time = 500, .onComplete = [] { --busy; }});
                                             }});
}

ScenePtr vl_cityedge() {
    SceneBuilder edge;
    RunPtr run = edge.run;
    bool revealed = slotSet(cityShrineOrbPlaced) && slotSet(cityDoorRevealed);

    edge.background("images/vl_cityedge_bg.jpg");
    auto sky = edge.maskedGroup("images/vl_cityedge_cloudmask.jpg");
    auto cloud = edge.picture("images/vl_shrine1_cloud1.png", 400, 50, kCloud.w, kCloud.h, true, sky.get());
    auto torch = addSprite(edge, {.sheet = "images/vl_imagesheet_cityedge_fire.jpg", .frameW = 148, .frameH = 198, .frames = 24,
                                  .sheetW = 900, .sheetH = 800, .ms = 1200, .loops = true},
                           243, 123);
    auto door = edge.picture("images/vl_cityedge_door.jpg", 489, 354, kDoor.w, kDoor.h, revealed);
    auto feather = edge.picture("images/vl_cityedge_feather.jpg", 50, 270, kFeather.w, kFeather.h, !slotSet(featherTaken));
    ShrineParts shrine = addShrineOrb(edge, kCityEdgeShrine);
    auto whiteDoor = edge.picture("images/vl_cityedge_whitedoor.jpg", 478, 342, kWhiteDoor.w, kWhiteDoor.h, false);
    addShrineSymbols(edge, kCityEdgeShrine, shrine);
    edge.picture("images/vl_cityedge_block.png", kCityEdgeShrine.orbX, kCityEdgeShrine.restY + 80, kShrineFront.w, kShrineFront.h);

    Candle candle;
    candle.shade = newRect(edge.scene.get(), 480, 320, 1440, 726);
    candle.shade->setFill(0, 0, 0);
    candle.shade->alpha = 0;
    candle.candle = edge.picture("images/vl_cityedge_candle.png", 550, 390, kCandle.w, kCandle.h, false);
    candle.flame = edge.picture("images/vl_cityedge_flame.png", 440, 296, kFlame.w, kFlame.h, false);
    candle.flame->anchorY = 1;  // it flares up from its wick

    auto doorSoundReady = std::make_shared<bool>(true);
    edge.hotspots({
        {{200, 450, 480, 320}, [doorSoundReady](SceneRun& r, const Rect&) { passDoor(r, doorSoundReady); }},
        takeHotspot({150, 200, 50, 270}, {.item = itemFeather, .takenSlot = featherTaken, .hint = 66, .text = 93}, feather),
        {{240, 600, 840, 300}, closeUp("vl_closeup_shrine3"), unless(cityShrineOrbPlaced)},
        {{150, 320, 240, 220},
         [candle](SceneRun&, const Rect&) {
             itemUseTest({.item = itemWhiteCandle, .describeText = 114, .effect = [&candle] { lightCandle(candle); }});
         },
         unless(candleLit)},
        backStrip("vl_squirreltree"),
    });

    torch->play();
    run->pauseOnCleanUp(torch);
    startAmbientLoop(*run, "sfx_vl_burning_torch");
    animateClouds(*run, cloud, 1536, 0.4f, -100);
    startShrine(*run, kCityEdgeShrine, shrine, doorOfLightWay(door, whiteDoor));
    saveMapLocation(39);
    return edge.build();
}

const SceneRegistration registration("vl_cityedge", vl_cityedge);

}  // namespace
}  // namespace qv::scenes
