// vl_belltower1: the belltower's ground floor, with the wooden bucket, the barrel whose lid the
// pry bar lifts (vl_closeup_barrel), the blueprints (vl_closeup_blueprints) and the inner door
// to the bell chamber, which opens when its lamp panel (vl_closeup_belltowerdoor) shows the
// pattern of the alchemist's inscription.
#include <array>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/belltower/Puzzles.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/PuzzleEnd.hpp"

namespace qv::scenes {
namespace {

// Sizes of the pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kBucket{100, 100};
constexpr ArtSize kInnerDoor{190, 290};
constexpr ArtSize kBarrelLid{150, 60};
constexpr ArtSize kLamp{140, 140};
constexpr ArtSize kLampGlow{170, 170};

// ---- the ground floor ----------------------------------------------------------------------

ScenePtr vl_belltower1() {
    SceneBuilder floor;
    floor.background("images/vl_belltower1_bg.jpg");
    auto bucket = floor.picture("images/vl_belltower1_bucket.jpg", 515, 508, kBucket.w, kBucket.h, !slotSet(bucketTaken));
    floor.picture("images/vl_belltower1_door.jpg", 528, 293, kInnerDoor.w, kInnerDoor.h, !slotSet(belltowerDoorOpen));
    floor.picture("images/vl_belltower1_lid.jpg", 202, 413, kBarrelLid.w, kBarrelLid.h, !slotSet(barrelPried));

    auto innerDoor = [](SceneRun& run, const Rect& r) {
        if (slotSet(belltowerDoorOpen))
            walk("vl_belltower2")(run, r);
        else
            closeUp("vl_closeup_belltowerdoor")(run, r);
    };
    floor.hotspots({
        {{100, 100, 520, 500},
         [bucket](SceneRun&, const Rect&) {
             takeSteps({.item = itemWoodenBucket, .takenSlot = bucketTaken, .hint = 87, .text = 106}, [bucket] { bucket->alpha = 0; });
         },
         unless(bucketTaken)},
        {{150, 200, 200, 440}, closeUp("vl_closeup_barrel"), unless(shearsTaken)},
        {{200, 300, 520, 260}, innerDoor},
        // Lies over the door's lower right corner: there the plans answer until the circle is drawn.
        {{300, 150, 740, 430}, closeUp("vl_closeup_blueprints"), unless(blueprintCircleDrawn)},
        backStrip("vl_outside_belltower"),
    });
    saveMapLocation(34);
    return floor.build();
}

// ---- the barrel ----------------------------------------------------------------------------

// The pry bar has a second use at the alchemist's floorboard and leaves at whichever comes
// second; the barrel's own slot is saved before the bar leaves.
void pryBarrel(const std::shared_ptr<Image>& opened, const std::shared_ptr<Image>& shears) {
    markHintDone(110);
    setSlot(barrelPried);
    if (slotSet(floorboardPried)) updateInventory(itemName(itemPryBar), 0);
    playSFX("sfx_vl_pry_barrel");
    opened->alpha = shears->alpha = 1;
}

ScenePtr vl_closeup_barrel() {
    SceneBuilder barrel;
    bool pried = slotSet(barrelPried);
    barrel.background("images/vl_closeup_barrel_bg1.jpg");
    auto opened = barrel.picture("images/vl_closeup_barrel_bg2.jpg", 480, 320, 1440, 726, pried);
    auto shears = barrel.picture("images/vl_closeup_barrel_shears.jpg", 500, 265, 680, 500, pried);
    barrel.hotspot({{800, 600, 480, 320},
                    [opened, shears](SceneRun&, const Rect&) {
                        if (!slotSet(barrelPried)) {
                            itemUseTest({.item = itemPryBar, .describeText = 107, .effect = [&] { pryBarrel(opened, shears); }});
                            return;
                        }
                        takeSteps({.item = itemShears, .takenSlot = shearsTaken, .hint = 111, .text = 108},
                                  [shears] { shears->alpha = 0; });
                    },
                    unless(shearsTaken)});
    return barrel.build();
}

// ---- the lamp door -------------------------------------------------------------------------

constexpr std::array<float, 3> kLampColumns{325, 477, 629}, kLampRows{159, 311, 463};
constexpr std::array<float, 3> kGlowColumns{332, 478, 623}, kGlowRows{166, 311, 457};

const PuzzleEnd kDoorOpens{.hint = 84, .sound = "sfx_vl_open_lampdoor", .slot = belltowerDoorOpen, .location = "vl_belltower1"};

// The door opens for the pattern only once the inscription that gives it has been read.
void testPattern(const RunPtr& run, const Lamps& lamps) {
    if (lampPatternRight(lamps) && slotSet(inscriptionRead)) endPuzzle(run, kDoorOpens);
}

ScenePtr vl_closeup_belltowerdoor() {
    SceneBuilder panel;
    RunPtr run = panel.run;
    auto lamps = std::make_shared<Lamps>(savedLamps());

    panel.background("images/vl_closeup_belltowerdoor_bg.jpg");
    std::array<std::shared_ptr<Image>, 9> lampPictures, glows;
    for (size_t k = 0; k < 9; ++k)
        lampPictures[k] = panel.picture("images/vl_closeup_belltowerdoor_l" + std::to_string(k + 1) + ".jpg",
                                        kLampColumns[k % 3], kLampRows[k / 3], kLamp.w, kLamp.h, (*lamps)[k] == 1);
    auto lights = panel.group();
    for (size_t k = 0; k < 9; ++k) {
        glows[k] = panel.picture("images/vl_closeup_belltowerdoor_g" + std::to_string(k + 1) + ".png", kGlowColumns[k % 3],
                                 kGlowRows[k / 3], kLampGlow.w, kLampGlow.h, false, lights.get());
        glows[k]->blendMode = BlendMode::Add;
        glows[k]->setFill(0, 1, 1);  // cyan: the art's red is taken out
    }

    // Each lamp is its own touch area, lit or dark.
    for (size_t k = 0; k < 9; ++k) {
        auto& lamp = lampPictures[k];
        lamp->isHitTestable = true;
        lamp->onTouch([run, lamps, k, lamp = std::weak_ptr<Image>(lamp), glow = std::weak_ptr<Image>(glows[k])](const TouchEvent& e) {
            if (!tapAccepted(e)) return true;
            int& on = (*lamps)[k];
            on = 1 - on;
            if (auto l = lamp.lock()) l->alpha = float(on);
            playSFX("sfx_vl_lampdoor_buttons");
            setSlot(belltowerDoorLamps + int(k) + 1, Value(on));
            if (auto g = glow.lock(); g && on) {
                cancelTransitionsOf(g.get());
                transitionTo(g, {.alpha = 1.0f}, {.time = 100});
                transitionTo(g, {.alpha = 0.0f}, {.time = 500, .delay = 100});
            }
            testPattern(run, *lamps);
            return true;
        });
    }

    // A pattern laid before the inscription was read opens the door on a later visit, once
    // the close-up is in, unless it has been left by then.
    timerAfter(1000, [weak = std::weak_ptr<SceneRun>(run), lamps] {
        if (auto r = weak.lock(); r && r->running) testPattern(r, *lamps);
    });
    return panel.build();
}

const SceneRegistration floorRegistration("vl_belltower1", vl_belltower1);
const SceneRegistration barrelRegistration("vl_closeup_barrel", vl_closeup_barrel);
const SceneRegistration doorRegistration("vl_closeup_belltowerdoor", vl_closeup_belltowerdoor);

}  // namespace
}  // namespace qv::scenes
