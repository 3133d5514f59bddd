// vl_belltower2: the bell chamber at the top of the belltower. Four bells, numbered from the
// right, struck in the order of the lit cave wall open a cubby that holds mystical orb 3
// (vl_closeup_belltower2nook); a white candle stands by the window.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/belltower/Puzzles.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Motion.hpp"

namespace qv::scenes {
namespace {

// Sizes of the pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kCandle{50, 110};
constexpr ArtSize kBell{150, 170};
constexpr ArtSize kStriker{24, 90};
constexpr ArtSize kBellBlock{90, 30};
constexpr ArtSize kCubbyGlow{190, 150};
constexpr ArtSize kCubbyPanel{190, 150};

struct Pivot {
    float x, y;
};
// Bell 1 is the rightmost.
constexpr std::array<Pivot, 4> kBellPivots{{{734, -80}, {564, -88}, {392, -96}, {222, -106}}};
// The bells' touch areas do not sit exactly under their pivots: bell 1's meets the candle's.
constexpr std::array<float, 4> kBellHotspotX{736, 564, 393, 222};

struct Bell {
    GroupPtr swing;  // its origin is the pivot the bell hangs from
    std::shared_ptr<Image> striker;
};

struct Chamber {
    std::array<Bell, 4> bells;
    std::shared_ptr<Image> glow, panel;
    std::shared_ptr<std::vector<int>> entered = std::make_shared<std::vector<int>>();
};

void swingBell(const Bell& bell) {
    transitionTo(bell.striker, {.rotation = 20.0f}, {.time = 200, .easing = Easing::InQuad});
    transitionTo(bell.striker, {.rotation = 0.0f}, {.time = 1200, .delay = 200, .easing = Easing::OutElastic});
    cancelTransitionsOf(bell.swing.get());  // a new swing takes over from the last one
    transitionTo(bell.swing, {.rotation = 2.0f}, {.time = 500, .easing = Easing::InQuad});
    constexpr float kSwing[4] = {-1, 0.5f, -0.2f, 0};
    for (int s = 0; s < 4; ++s)
        transitionTo(bell.swing, {.rotation = kSwing[s]}, {.time = 500, .delay = 500.0 * (s + 1), .easing = Easing::InOutQuad});
}

void openCubby(const Chamber& c) {
    markHintDone(99);
    setSlot(bellMelodySolved);
    ++busy;
    playSFX("sfx_vl_belltower_cubby_open");
    transitionTo(c.panel, {.y = 550.0f}, {.time = 1200, .delay = 1000, .easing = Easing::InQuad, .onComplete = [] { --busy; }});
    transitionTo(c.glow, {.alpha = 1.0f}, {.time = 200, .delay = 1500});
}

// A bell answers only while its striker hangs at rest, exactly upright: the strike's own
// transition ends on exactly 0, about 1400 ms after it began.
void strike(const Chamber& c, int k) {
    const Bell& bell = c.bells[size_t(k - 1)];
    if (bell.striker->rotation != 0) return;
    playSFX("sfx_vl_belltower_bell_" + std::to_string(k));
    swingBell(bell);
    if (strikeBell(*c.entered, k, slotSet(caveWallClueSeen))) openCubby(c);
}

ScenePtr vl_belltower2() {
    SceneBuilder room;
    bool solved = slotSet(bellMelodySolved);

    room.background("images/vl_belltower2_bg.jpg");
    auto candle = room.picture("images/vl_belltower2_candle.jpg", 875, 364, kCandle.w, kCandle.h, !slotSet(candleTaken));
    Chamber c;
    for (size_t k = 0; k < 4; ++k) {
        Bell& bell = c.bells[k];
        std::string n = std::to_string(k + 1);
        bell.swing = room.group();
        bell.swing->x = kBellPivots[k].x;
        bell.swing->y = kBellPivots[k].y;
        room.picture("images/vl_belltower2_bell" + n + ".png", 0, 160, kBell.w, kBell.h, true, bell.swing.get());
        bell.striker = room.picture("images/vl_belltower2_striker.png", 0, 221, kStriker.w, kStriker.h, true, bell.swing.get());
        bell.striker->anchorY = 0;  // swings from the middle of its top edge
        room.picture("images/vl_belltower2_block" + n + ".png", 0, 243, kBellBlock.w, kBellBlock.h, true, bell.swing.get());
    }
    c.glow = room.picture("images/vl_belltower2_glow.png", 518, 425, kCubbyGlow.w, kCubbyGlow.h, solved && !slotSet(cubbyOrbTaken));
    auto cubby = room.group();
    cubby->setMask("images/vl_belltower2_mask.jpg");
    cubby->setMaskPosition(480, 320);
    c.panel = room.picture("images/vl_belltower2_panel.png", 491, 422, kCubbyPanel.w, kCubbyPanel.h, !solved, cubby.get());

    auto bellSpot = [c](int k) {
        return Hotspot{{150, 400, kBellHotspotX[size_t(k - 1)], 80}, [c, k](SceneRun&, const Rect&) { strike(c, k); },
                       unless(bellMelodySolved)};
    };
    room.hotspots({
        bellSpot(4),
        bellSpot(3),
        bellSpot(2),
        bellSpot(1),
        {{150, 150, 886, 340},
         [candle](SceneRun&, const Rect&) {
             takeSteps({.item = itemWhiteCandle, .takenSlot = candleTaken, .hint = 85, .text = 113}, [candle] { candle->alpha = 0; });
         },
         unless(candleTaken)},
        {{300, 125, 160, 478}, walk("vl_belltower1")},
        {{200, 155, 490, 420},
         [](SceneRun& run, const Rect& r) {
             if (!slotSet(bellMelodySolved))
                 popText(123);
             else if (!slotSet(cubbyOrbTaken))
                 closeUp("vl_closeup_belltower2nook")(run, r);
         }},
        backStrip("vl_belltower1"),
    });
    saveMapLocation(40);
    return room.build();
}

// The cubby: mystical orb 3 floats in it until it is taken.
ScenePtr vl_closeup_belltower2nook() {
    SceneBuilder nook;
    bool taken = slotSet(cubbyOrbTaken);
    nook.background("images/vl_closeup_belltower2nook_bg.jpg");
    auto orb = std::make_shared<FloatingOrb>(addFloatingOrb(nook, 580, 280, 590, 290, taken));
    nook.hotspot({{800, 600, 480, 320},
                  [orb](SceneRun& r, const Rect&) {
                      takeSteps({.item = itemMysticalOrb3, .takenSlot = cubbyOrbTaken, .hint = 100, .text = 124},
                                [&r, orb] { takeAwayFloatingOrb(r, *orb); });
                  },
                  unless(cubbyOrbTaken)});
    return nook.build();
}

const SceneRegistration chamberRegistration("vl_belltower2", vl_belltower2);
const SceneRegistration nookRegistration("vl_closeup_belltower2nook", vl_closeup_belltower2nook);

}  // namespace
}  // namespace qv::scenes
