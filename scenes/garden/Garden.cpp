// vl_garden: the first place of the region, with a glass flower case whose shield opens once the
// jeweled flower is set into its base (vl_closeup_flower), showing a floating red flower; views
// of the fountain square and the blacksmith's yard show what has changed there.
#include <cmath>
#include <memory>
#include <numbers>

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

// Sizes and places of the garden's own pictures, which the art will bring; placeholders stand
// in until then.
struct View {
    const char* image;
    int slot;
    float x, y;
    ArtSize size;
};
constexpr View kViews[] = {
    {"images/vl_garden_littlejewel.jpg", jeweledFlowerPlaced, 795, 330, {60, 50}},
    {"images/vl_garden_littlemanhole.jpg", grateUnlocked, 150, 100, {50, 40}},
    {"images/vl_garden_littledoor.jpg", blacksmithDoorOpen, 560, 90, {60, 80}},
    {"images/vl_garden_fountain.jpg", pipesSolved, 70, 100, {120, 120}},
};
constexpr ArtSize kFlower{70, 110};
constexpr ArtSize kJewel{260, 260};
constexpr float kCaseX = 792, kFlowerY = 166, kGlowY = 146, kGlowScale = 0.7f;

const SheetSprite kShield{.sheet = "images/vl_imagesheet_garden_flowershield.jpg", .frameW = 168, .frameH = 202,
                          .frames = 26, .sheetW = 1020, .sheetH = 1020, .ms = 800};

// ---- the flower case -----------------------------------------------------------------------

struct FlowerCase {
    std::shared_ptr<Sprite> shield;
    GroupPtr flower;  // the two glows and the flower, bobbing as one
    std::shared_ptr<Image> glow2, glow1;
    std::shared_ptr<ListenerId> motion = std::make_shared<ListenerId>(0);
};

FlowerCase addFlowerCase(SceneBuilder& garden) {
    bool floating = slotSet(flowerCaseOpened) && !slotSet(redFlowerTaken);
    FlowerCase c;
    c.shield = addSprite(garden, kShield, kCaseX, kFlowerY, !slotSet(flowerCaseOpened));
    c.flower = garden.group();
    c.flower->alpha = floating ? 1 : 0;
    c.glow2 = garden.picture("images/vl_shrine1_orbglow2.png", kCaseX, kGlowY, kOrbGlow2.w, kOrbGlow2.h, floating, c.flower.get());
    c.glow1 = garden.picture("images/vl_shrine1_orbglow1.png", kCaseX, kGlowY, kOrbGlow1.w, kOrbGlow1.h, floating, c.flower.get());
    for (auto& g : {c.glow2, c.glow1}) g->xScale = g->yScale = kGlowScale;
    garden.picture("images/vl_garden_flower.png", kCaseX, kFlowerY, kFlower.w, kFlower.h, true, c.flower.get());
    return c;
}

// The glows turn opposite ways while the flower bobs a little below its rest, once in 2 s.
void startFloating(SceneRun& run, const FlowerCase& c) {
    auto phase = std::make_shared<double>(0);
    *c.motion = run.addFrameHandler([flower = std::weak_ptr<Group>(c.flower), g1 = std::weak_ptr<Image>(c.glow1),
                                     g2 = std::weak_ptr<Image>(c.glow2), phase] {
        if (auto g = g1.lock()) g->rotation += 0.3f;
        if (auto g = g2.lock()) g->rotation -= 0.2f;
        if (auto f = flower.lock()) f->y += float(0.1 * std::sin(*phase));
        *phase += std::numbers::pi / 60;
    });
}

// The shield's frames play once; as they end the flower shows and its glows fade in.
void openCase(const RunPtr& run, const FlowerCase& c, const std::function<void()>& done) {
    c.shield->play();
    timerAfter(800, [run, c, done] {
        done();
        c.flower->alpha = 1;
        c.shield->alpha = 0;
        for (auto& g : {c.glow2, c.glow1}) transitionTo(g, {.alpha = 1.0f}, {.time = 200});
        startFloating(*run, c);
    });
}

void takeRedFlower(SceneRun& run, const FlowerCase& c) {
    takeSteps({.item = itemRedFlower, .takenSlot = redFlowerTaken, .hint = 40, .text = 59}, [&run, c] {
        c.flower->alpha = 0;
        c.shield->alpha = 0;
        if (*c.motion) run.removeFrameHandler(*c.motion);
        *c.motion = 0;
    });
}

ScenePtr vl_garden() {
    SceneBuilder garden;
    RunPtr run = garden.run;

    garden.background("images/vl_garden_bg.jpg");
    for (const View& v : kViews)
        if (slotSet(v.slot)) garden.picture(v.image, v.x, v.y, v.size.w, v.size.h);
    FlowerCase flowerCase = addFlowerCase(garden);

    garden.hotspots({
        {{300, 280, 100, 80}, walk("vl_fountain")},
        {{400, 220, 520, 70}, walk("vl_outside_blacksmith")},
        {{150, 350, 800, 240}, closeUp("vl_closeup_flower"), unless(jeweledFlowerPlaced)},
        {{150, 350, 800, 240}, [flowerCase](SceneRun& r, const Rect&) { takeRedFlower(r, flowerCase); },
         both(when(jeweledFlowerPlaced), unless(redFlowerTaken))},
        backStrip("vl_outside_planetarium"),
    });

    if (slotSet(flowerCaseOpened) && !slotSet(redFlowerTaken)) startFloating(*run, flowerCase);
    playArrivalAnimation(slotSet(jeweledFlowerPlaced), flowerCaseOpened, 1000,
                         [run, flowerCase](std::function<void()> done) { openCase(run, flowerCase, done); });
    saveMapLocation(9);
    return garden.build();
}

// ---- the base of the case ------------------------------------------------------------------

// The jeweled flower set into the base. The case is saved as holding it before the flower
// leaves the satchel, so that no close loses it.
void placeJewel(const RunPtr& run, const std::shared_ptr<Image>& jewel) {
    useUpItem(itemJeweledFlower, 39, jeweledFlowerPlaced);
    ++busy;
    playSFX("sfx_vl_place_flower_case_open");
    jewel->alpha = 1;
    leaveWhenDone(run, 1000, "vl_garden");
}

ScenePtr vl_closeup_flower() {
    SceneBuilder base;
    RunPtr run = base.run;
    base.background("images/vl_closeup_flower_bg.jpg");
    auto jewel = base.picture("images/vl_closeup_flower_jewel.jpg", 480, 300, kJewel.w, kJewel.h, slotSet(jeweledFlowerPlaced));
    base.hotspot({{800, 600, 480, 320}, [run, jewel](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemJeweledFlower, .describeText = 58, .effect = [&] {
                                       if (!slotSet(jeweledFlowerPlaced)) placeJewel(run, jewel);
                                   }});
                  }});
    return base.build();
}

const SceneRegistration gardenRegistration("vl_garden", vl_garden);
const SceneRegistration flowerRegistration("vl_closeup_flower", vl_closeup_flower);

}  // namespace
}  // namespace qv::scenes
