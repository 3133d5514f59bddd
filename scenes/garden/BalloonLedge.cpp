// vl_balloonledge: the ledge the balloon reaches. The pry bar lies here; the owl speaks on its
// card (vl_closeup_owl), asks for a feather and, once given it, drops the blue crystal onto the
// ledge (vl_closeup_crystal). The telescope takes the telescopic lens, on the ledge or in its
// close-up (vl_closeup_telescope_broken), and then shows the view (vl_closeup_telescope) with the
// three flags of journal page9. Both ways out take the balloon down again.
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Creatures.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the ledge's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kPryBar{100, 200};
constexpr ArtSize kCrystal{60, 60};
constexpr ArtSize kOwlBlink{60, 30};
constexpr ArtSize kOwlPop{220, 140};

// Both ways out ask the field to play the descent.
Action down() {
    return [](SceneRun& run, const Rect&) {
        pleaseLowerBalloon = true;
        leave(run, "vl_balloon");
    };
}

// The owl hoots, blinks 4 to 6 seconds later and hoots again as the blink ends, for as long as
// the ledge is on show.
void owlBlinks(const RunPtr& run, const std::shared_ptr<Image>& blink) {
    if (!run->running) return;
    playSFX("sfx_vl_owl");
    double d = double(Engine::get().randomInt(4000, 6000));
    transitionTo(blink, {.alpha = 1.0f}, {.time = 100, .delay = d});
    std::weak_ptr<SceneRun> weak = run;
    transitionTo(blink, {.alpha = 0.0f}, {.time = 100, .delay = d + 200, .onComplete = [weak, blink] {
                                              if (auto r = weak.lock()) owlBlinks(r, blink);
                                          }});
}

// The crystal falls, bounces twice along the ledge and comes to rest turned by 359 degrees.
void dropCrystal(const std::shared_ptr<Image>& crystal, std::function<void()> done) {
    playSFX("sfx_vl_owl_gives_gem");
    crystal->x = crystal->y = 200;
    crystal->rotation = 0;
    crystal->alpha = 0;
    transitionTo(crystal, {.alpha = 1.0f}, {.time = 200});
    struct Leg {
        double start, time;
        float x, y, rotation;
        Easing easing;
    };
    const Leg legs[5] = {{0, 400, 200, 495, 45, Easing::InQuad},
                         {400, 150, 240, 440, 90, Easing::Linear},
                         {550, 200, 300, 495, 180, Easing::Linear},
                         {750, 200, 335, 460, 270, Easing::Linear},
                         {950, 200, 370, 495, 359, Easing::Linear}};
    for (const Leg& leg : legs)
        transitionTo(crystal, {.x = leg.x, .y = leg.y, .rotation = leg.rotation},
                     {.time = leg.time, .delay = leg.start, .easing = leg.easing,
                      .onComplete = leg.start == 950 ? done : std::function<void()>{}});
}

// The lens is saved as fitted and only then leaves the satchel; it goes in either place once.
void fitLens() {
    useUpItem(itemTelescopicLens, 54, telescopeLensFitted);
    playSFX("sfx_vl_place_lens");
}

void touchTelescope(SceneRun& run, const Rect& r) {
    if (slotSet(telescopeLensFitted)) {
        closeUp("vl_closeup_telescope")(run, r);
        return;
    }
    itemUseTest({.item = itemTelescopicLens,
                 .effect =
                     [] {
                         fitLens();
                         popText(160);
                     },
                 .emptyHand = [&run, &r] { closeUp("vl_closeup_telescope_broken")(run, r); }});
}

ScenePtr vl_balloonledge() {
    SceneBuilder ledge;
    RunPtr run = ledge.run;

    ledge.background("images/vl_balloonledge_bg.jpg");
    auto pryBar = ledge.picture("images/vl_balloonledge_prybar.jpg", 220, 410, kPryBar.w, kPryBar.h, !slotSet(pryBarTaken));
    auto crystal = ledge.picture("images/vl_balloonledge_crystal.png", 370, 495, kCrystal.w, kCrystal.h,
                                 slotSet(owlCrystalDropped) && !slotSet(blueCrystalTaken));
    auto blink = ledge.picture("images/vl_balloonledge_owlblink.jpg", 120, 175, kOwlBlink.w, kOwlBlink.h, false);
    auto pop = ledge.picture("images/vl_balloonledge_owlpop.png", 136, 154, kOwlPop.w, kOwlPop.h, false);
    pop->anchorX = 0;  // grows out of its bottom-left corner
    pop->anchorY = 1;

    ledge.hotspots({
        {{250, 300, 925, 420}, down(), {}, true},
        {{120, 220, 220, 410}, [pryBar](SceneRun&, const Rect&) {
             takeSteps({.item = itemPryBar, .takenSlot = pryBarTaken, .hint = 74, .text = 80}, [pryBar] { pryBar->alpha = 0; });
         },
         unless(pryBarTaken)},
        {{150, 180, 120, 190}, [pop](SceneRun& r, const Rect& rect) { talkToCreature(r, rect, owlCardSetup(), pop); },
         unless(owlGivenFeather)},
        {{200, 270, 470, 270}, touchTelescope, unless(telescopeClueSeen)},
        {{100, 100, 365, 490}, closeUp("vl_closeup_crystal"), [] { return slotSet(owlCrystalDropped) && !slotSet(blueCrystalTaken); }},
        {{1440, 150, 480, 615}, down()},
    });

    owlBlinks(run, blink);
    playArrivalAnimation(slotSet(owlGivenFeather), owlCrystalDropped, 500,
                         [crystal](std::function<void()> done) { dropCrystal(crystal, std::move(done)); });
    saveMapLocation(26);
    return ledge.build();
}

// ---- the telescope -------------------------------------------------------------------------

// Fitted here, the lens cuts straight to the view, with no text.
ScenePtr vl_closeup_telescope_broken() {
    SceneBuilder view;
    RunPtr run = view.run;
    view.background("images/vl_closeup_telescope_broken_bg.jpg");
    view.hotspot({{800, 600, 480, 320}, [run](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemTelescopicLens, .describeText = 159, .effect = [run] {
                                       fitLens();
                                       leave(*run, "vl_closeup_telescope", "");
                                   }});
                  },
                  unless(telescopeLensFitted)});
    return view.build();
}

// Three flags at three distances: where the three gold shells go on the shell board. Seeing
// them is the clue: the page is unlocked with the slot, on every build.
ScenePtr vl_closeup_telescope() {
    SceneBuilder view;
    view.background("images/vl_closeup_telescope_bg.jpg");
    static const SheetPtr flagSheet = frameSheet("images/vl_imagesheet_closeup_telescope_flag.png", 106, 76, 12, 648, 156);
    struct Flag {
        float x, y, scale;
        const char* sequence;
    };
    for (Flag f : {Flag{520, 260, 0.6f, "flag1"}, Flag{631, 232, 0.5f, "flag2"}, Flag{408, 204, 0.42f, "flag3"}}) {
        auto flag = newSprite(view.scene.get(), flagSheet,
                              {{.name = "flag1", .start = 1, .count = 12, .time = 800},
                               {.name = "flag2", .start = 1, .count = 12, .time = 900},
                               {.name = "flag3", .start = 1, .count = 12, .time = 1000}},
                              106, 76);
        flag->x = f.x;
        flag->y = f.y;
        flag->xScale = flag->yScale = f.scale;
        flag->setSequence(f.sequence);
        flag->play();
        view.run->pauseOnCleanUp(flag);
    }
    hud::takeNote("page9");
    markHintDone(55);
    setSlot(telescopeClueSeen);
    return view.build();
}

const SceneRegistration ledgeRegistration("vl_balloonledge", vl_balloonledge);
const SceneRegistration brokenTelescopeRegistration("vl_closeup_telescope_broken", vl_closeup_telescope_broken);
const SceneRegistration telescopeRegistration("vl_closeup_telescope", vl_closeup_telescope);

}  // namespace
}  // namespace qv::scenes
