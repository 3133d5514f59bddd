// vl_birdbalcony: the balcony above the balloon field. The hatchet lies here; the feeder
// (vl_closeup_birdfeeder) takes the birdseed, and then twelve parakeets land on the railing one
// after another. Their colours, left half and right half, are the abacus code of journal page4.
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
#include "scenes/common/Saved.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the balcony's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kLittleDoor{60, 90};
constexpr ArtSize kHatchet{130, 120};
constexpr ArtSize kPerched{50, 66};
constexpr ArtSize kBlink{22, 14};
constexpr ArtSize kFeederSeed{460, 180};

enum class Colour { Blue, Green, Red };

struct Bird {
    Colour colour;
    float x, y;  // the perch
};
constexpr std::array<Bird, 12> kBirds{{{Colour::Blue, 99, 290},
                                       {Colour::Green, 154, 291},
                                       {Colour::Red, 207, 292},
                                       {Colour::Green, 257, 292},
                                       {Colour::Blue, 297, 297},
                                       {Colour::Green, 347, 294},
                                       {Colour::Red, 498, 300},
                                       {Colour::Blue, 553, 298},
                                       {Colour::Green, 593, 301},
                                       {Colour::Red, 643, 305},
                                       {Colour::Red, 691, 305},
                                       {Colour::Blue, 741, 306}}};

// The flights in take-off order: which bird, from where, to where, mirrored (flying right), and
// the wait until the next take-off.
struct Flight {
    int bird;
    float fromX, fromY, toX, toY;
    bool mirrored;
    double next;
};
constexpr std::array<Flight, 12> kFlights{{{1, -50, -50, 110, 220, true, 500},
                                           {2, 250, -50, 140, 220, false, 500},
                                           {3, 100, -50, 220, 220, true, 500},
                                           {10, 900, -50, 630, 230, false, 400},
                                           {7, 200, -50, 510, 220, true, 400},
                                           {8, 300, -50, 560, 220, true, 300},
                                           {5, 250, -50, 310, 220, true, 300},
                                           {12, 900, -50, 730, 230, false, 200},
                                           {9, 700, -50, 600, 220, false, 200},
                                           {6, 200, -50, 350, 220, true, 100},
                                           {11, 900, -50, 680, 230, false, 500},
                                           {4, 100, -50, 270, 220, true, 500}}};

SheetPtr landingSheet(Colour c) {
    static const std::array<SheetPtr, 3> sheets{
        frameSheet("images/vl_imagesheet_bluebirdlanding.png", 168, 198, 11, 1020, 400),
        frameSheet("images/vl_imagesheet_greenbirdlanding.png", 168, 198, 11, 1020, 400),
        frameSheet("images/vl_imagesheet_redbirdlanding.png", 168, 198, 11, 1020, 400)};
    return sheets[size_t(c)];
}

struct Railing {
    std::array<std::shared_ptr<Sprite>, 12> flying;
    std::array<std::shared_ptr<Image>, 12> perched, blinks;
};
using RailingPtr = std::shared_ptr<Railing>;

// One idle step of a bird chosen at random: a hop, a shuffle sideways and back, or a blink.
void idleStep(const RailingPtr& r, std::function<void()> done) {
    Engine& engine = Engine::get();
    int k = engine.randomInt(1, 12), action = engine.randomInt(1, 5);
    const Bird& bird = kBirds[size_t(k - 1)];
    const auto& image = r->perched[size_t(k - 1)];
    if (action == 1) {
        transitionTo(image, {.y = bird.y - 2}, {.time = 100});
        transitionTo(image, {.y = bird.y}, {.time = 100, .delay = 100, .onComplete = done});
    } else if (action == 2) {
        float d = engine.randomInt(0, 1) == 0 ? -1.0f : 1.0f;
        const float legs[4][2] = {{-d, -1}, {-2 * d, 0}, {-d, -1}, {0, 0}};
        for (int leg = 0; leg < 4; ++leg)
            transitionTo(image, {.x = bird.x + legs[leg][0], .y = bird.y + legs[leg][1]},
                         {.time = 100, .delay = 100.0 * leg, .onComplete = leg == 3 ? done : std::function<void()>{}});
    } else {
        const auto& blink = r->blinks[size_t(k - 1)];
        transitionTo(blink, {.alpha = 1.0f}, {.time = 100});
        transitionTo(blink, {.alpha = 0.0f}, {.time = 100, .delay = 200, .onComplete = done});
    }
}

void startIdle(const RunPtr& run, const RailingPtr& r) {
    playIdleCycle(run, 0, 0, [r](std::function<void()> done) { idleStep(r, std::move(done)); });
}

void takeOff(const Railing& r, const Flight& f) {
    const auto& sprite = r.flying[size_t(f.bird - 1)];
    sprite->x = f.fromX;
    sprite->y = f.fromY;
    sprite->xScale = f.mirrored ? -1.0f : 1.0f;
    sprite->alpha = 1;
    sprite->setSequence("normal");
    sprite->play();
    std::weak_ptr<Sprite> weak = sprite;
    transitionTo(sprite, {.x = f.toX, .y = f.toY}, {.time = 800, .easing = Easing::OutQuad, .onComplete = [weak] {
                                                        if (auto s = weak.lock()) s->alpha = 0;
                                                    }});
    // The perched bird takes the sprite's place as it lands.
    transitionTo(r.perched[size_t(f.bird - 1)], {.alpha = 1.0f}, {.time = 100, .delay = 700});
}

// The birds land one after another; 500 ms after the last take-off (the last wait) the lock goes, the birds
// begin their idle steps and the journal shows the page that was saved with the landing.
void playBirdLanding(const RunPtr& run, const RailingPtr& r, std::function<void()> done) {
    double at = 0;
    for (const Flight& f : kFlights) {
        timerAfter(at, [r, f] { takeOff(*r, f); });
        at += f.next;
    }
    timerAfter(at, [run, r, done] {
        done();
        startIdle(run, r);
        hud::takeNote("page4", true);
    });
}

ScenePtr vl_birdbalcony() {
    SceneBuilder balcony;
    RunPtr run = balcony.run;
    auto r = std::make_shared<Railing>();
    bool fed = slotSet(birdsFed), landed = slotSet(birdsLanded);

    balcony.background("images/vl_birdbalcony_bg.jpg");
    if (slotSet(balloonControlDoorOpen))
        balcony.picture("images/vl_birdbalcony_littledoor.jpg", 860, 330, kLittleDoor.w, kLittleDoor.h);
    auto hatchet = balcony.picture("images/vl_birdbalcony_hatchet.jpg", 140, 470, kHatchet.w, kHatchet.h, !slotSet(hatchetTaken));
    for (int k = 1; k <= 12; ++k) {
        auto sprite = newSprite(balcony.scene.get(), landingSheet(kBirds[size_t(k - 1)].colour),
                                {{.name = "normal", .start = 1, .count = 11, .time = 800, .loopCount = 1}}, 168, 198);
        sprite->x = sprite->y = -150;
        run->pauseOnCleanUp(sprite);
        r->flying[size_t(k - 1)] = sprite;
    }
    auto perch = balcony.group();
    for (int k = 1; k <= 12; ++k) {
        const Bird& b = kBirds[size_t(k - 1)];
        r->perched[size_t(k - 1)] = balcony.picture("images/vl_birdbalcony_bird" + std::to_string(k) + ".png", b.x, b.y, kPerched.w,
                                                    kPerched.h, landed, perch.get());
        r->blinks[size_t(k - 1)] = balcony.picture("images/vl_birdbalcony_birdblink" + std::to_string(k) + ".png", b.x, b.y - 20,
                                                   kBlink.w, kBlink.h, false, perch.get());
    }

    balcony.hotspots({
        {{350, 726, 1000, 320}, walk("vl_balloon")},
        // The item goes into the satchel before the slot that says it was taken is saved.
        {{150, 150, 140, 470}, [hatchet](SceneRun&, const Rect&) {
             takeSteps({.item = itemHatchet, .takenSlot = hatchetTaken, .hint = 7, .text = 4}, [hatchet] { hatchet->alpha = 0; });
         },
         unless(hatchetTaken)},
        {{200, 200, 430, 440}, closeUp("vl_closeup_birdfeeder"), unless(birdsFed)},
        {{650, 400, 200, 110}, say(15)},
        {{400, 400, 720, 110}, say(29), {}, true},
        {{750, 100, 420, 270}, [](SceneRun&, const Rect&) { popText(slotSet(birdsFed) ? 17 : 16); }, {}, true},
    });

    if (fed && landed) {
        startIdle(run, r);
        // A game saved by an older build may hold the landing without its page.
        hud::takeNote("page4");
    } else if (fed) {
        // The page is saved with the landing, before anything moves; the entry animation plays
        // when the landing ends.
        recordJournalPage("page4");
        playArrivalAnimation(true, birdsLanded, 500,
                             [run, r](std::function<void()> done) { playBirdLanding(run, r, std::move(done)); });
    }
    saveMapLocation(19);
    return balcony.build();
}

ScenePtr vl_closeup_birdfeeder() {
    SceneBuilder view;
    RunPtr run = view.run;
    view.background("images/vl_closeup_birdfeeder_bg.jpg");
    auto seed = view.picture("images/vl_closeup_birdfeeder_seed.jpg", 480, 400, kFeederSeed.w, kFeederSeed.h, false);
    view.hotspot({{800, 600, 480, 320}, [run, seed](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemBirdseed, .describeText = 14, .effect = [run, seed] {
                                       useUpItem(itemBirdseed, 6, birdsFed);
                                       playSFX("sfx_vl_place_seed_birds");
                                       seed->alpha = 1;
                                       ++busy;
                                       leaveWhenDone(run, 1000, "vl_birdbalcony");
                                   }});
                  },
                  unless(birdsFed)});
    return view.build();
}

const SceneRegistration balconyRegistration("vl_birdbalcony", vl_birdbalcony);
const SceneRegistration feederRegistration("vl_closeup_birdfeeder", vl_closeup_birdfeeder);

}  // namespace
}  // namespace qv::scenes
