// vl_closeup_scales: seven moon and sun weights on two trays, a moon dial and a sun dial that
// show how far each kind is out of balance. The sun statue completes the set; swapping weights
// until both dials stand at zero lifts the space poster (vl_closeup_spaceposter) off the silver
// ingot.
#include <array>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/town/Puzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes of the scales' own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kLeftTray{380, 80};
constexpr ArtSize kRightTray{480, 80};
constexpr ArtSize kWeight{80, 100};
constexpr ArtSize kHighlight{100, 120};
constexpr ArtSize kDialFace{240, 170};
constexpr ArtSize kDialNeedle{20, 120};

// Both trays start at 340 and settle from there. A weight's y is relative to its tray's group, so
// it is set to minus 138 once and follows the tray without further updates.
constexpr float kTrayRestY = 340, kWeightAboveTray = 138;

// Picture and highlight both sit at the group's origin, so moving the group moves them together
// and neither needs its own position.
struct WeightPieces {
    GroupPtr group;
    std::shared_ptr<Image> picture, highlight;
};

// The state of one open view, held by shared pointer because touch handlers and transition
// callbacks use it after the scene function has returned. Both arrays are indexed by weight number
// less one, while the slots stored in slotOf count from 1.
struct Scales {
    GroupPtr left, right;
    std::array<WeightPieces, 7> weights;
    WeightSlots slotOf{};
    int selected = 0;  // weight 1 to 7, 0 for none
    std::shared_ptr<Image> moonDial, sunDial;
};
using ScalesPtr = std::shared_ptr<Scales>;

// Puts weight k where slotOf says it belongs, so slotOf must be up to date before the call. It
// only moves the picture; saving and weighing are left to the caller.
void placeWeight(Scales& s, int k) {
    int slot = s.slotOf[size_t(k - 1)];
    WeightPieces& w = s.weights[size_t(k - 1)];
    (onLeftTray(slot) ? s.left : s.right)->insert(w.group);  // rides with its tray
    w.group->x = kWeightSlotX[size_t(slot - 1)];
    w.group->y = -kWeightAboveTray;
}

// The slot has to be set before leaving: the poster's scene reads scalesBalanced while it is being
// built, to decide whether the poster rises.
void solveScales(const RunPtr& run) {
    markHintDone(17);
    playSFX("sfx_vl_solved_sun_moon");
    setSlot(scalesBalanced);
    leave(*run, "vl_closeup_spaceposter", "slideUp");
}

// The trays settle by their loads and the dials turn by the imbalance of each kind.
void weighScales(const RunPtr& run, const ScalesPtr& s) {
    // Held until the right tray comes to rest. The trays take 2000 ms and the dials 1500, so both
    // rotations are final when they are tested for the solution; a dial slower than the right tray
    // would be read while still turning.
    ++busy;
    // Clears the tint left by an earlier weighing, since a dial that was balanced before may now
    // turn away from zero.
    s->moonDial->setFillColor(1, 1, 1);
    s->sunDial->setFillColor(1, 1, 1);
    Weighing w = weigh(s->slotOf);
    auto tintBalanced = [s] {
        for (const auto& dial : {s->moonDial, s->sunDial})
            if (dialBalanced(dial->rotation)) dial->setFillColor(0, 1, 1);
    };
    transitionTo(s->moonDial, {.rotation = w.moonDial}, {.time = 1500, .easing = Easing::OutQuad, .onComplete = tintBalanced});
    transitionTo(s->sunDial, {.rotation = w.sunDial}, {.time = 1500, .easing = Easing::OutQuad, .onComplete = tintBalanced});
    transitionTo(s->left, {.y = w.leftY}, {.time = 2000, .easing = Easing::OutBounce});
    transitionTo(s->right, {.y = w.rightY}, {.time = 2000, .easing = Easing::OutBounce, .onComplete = [run, s] {
                                                 --busy;
                                                 // Dial targets are multiples of 10, so the 4 degree
                                                 // tolerance accepts only an exact balance: 5 moon
                                                 // and 4 sun on each side. With three places on the
                                                 // left, that means weights 3, 5 and 6 there, in any
                                                 // order.
                                                 if (dialBalanced(s->moonDial->rotation) && dialBalanced(s->sunDial->rotation))
                                                     timerAfter(10, [run] { solveScales(run); });
                                             }});
}

// Until the statue is placed, a touch on any weight only tries the item. After that the first tap
// selects a weight, a second tap on the same one lets it go, and a tap on another swaps the two.
void touchWeight(const RunPtr& run, const ScalesPtr& s, int k) {
    if (!slotSet(sunStatuePlaced)) {
        itemUseTest({.item = itemSunStatue, .describeText = 19, .effect = [s] {
                         useUpItem(itemSunStatue, 16, sunStatuePlaced);
                         playSFX("sfx_vl_move_sun_moon");
                         // Placing the statue only reveals its picture. The loads stay as they
                         // were, because weigh counts all seven weights whether shown or not.
                         s->weights[2].picture->alpha = 1;
                         popText(20);
                     }});
        return;
    }
    int chosen = s->selected;
    if (chosen == 0) {
        playSFX("sfx_click");
        s->selected = k;
        s->weights[size_t(k - 1)].highlight->alpha = 0.3f;
        return;
    }
    s->weights[size_t(chosen - 1)].highlight->alpha = 0;
    s->selected = 0;
    if (chosen == k) {
        playSFX("sfx_click");
        return;
    }
    playSFX("sfx_vl_move_sun_moon");
    // References into slotOf, so after the swap a holds the new slot of the chosen weight and b
    // that of weight k. The saving below relies on this.
    int& a = s->slotOf[size_t(chosen - 1)];
    int& b = s->slotOf[size_t(k - 1)];
    bool acrossTrays = onLeftTray(a) != onLeftTray(b);
    std::swap(a, b);
    placeWeight(*s, chosen);
    placeWeight(*s, k);
    // Both halves of the swap must be stored before saving, or the file would hold one slot twice
    // and savedArrangement would fall back to the default layout. Swapping weights 3 and 6 from
    // the default writes 6 at base + 3 and 3 at base + 6.
    gameData[size_t(scaleWeightSlots + chosen)] = Value(a);
    gameData[size_t(scaleWeightSlots + k)] = Value(b);
    saveGameData();
    if (acrossTrays) weighScales(run, s);  // the same tray's loads are unchanged
}

ScenePtr vl_closeup_scales() {
    SceneBuilder view;
    auto s = std::make_shared<Scales>();
    // Loaded before the weights are built, because placeWeight reads it for each of them.
    s->slotOf = savedArrangement(scaleWeightSlots, kDefaultWeightSlots);

    view.background("images/vl_closeup_scales_bg.jpg");
    s->left = view.group();
    s->left->y = kTrayRestY;
    view.picture("images/vl_closeup_scales_lefttray.png", 214, 0, kLeftTray.w, kLeftTray.h, true, s->left.get());
    s->right = view.group();
    s->right->y = kTrayRestY;
    view.picture("images/vl_closeup_scales_righttray.png", 699, 0, kRightTray.w, kRightTray.h, true, s->right.get());
    RunPtr run = view.run;
    for (int k = 1; k <= 7; ++k) {
        WeightPieces& w = s->weights[size_t(k - 1)];
        w.group = view.group();
        w.picture = view.picture("images/vl_closeup_scales_weight" + std::to_string(k) + ".png", 0, 0, kWeight.w, kWeight.h,
                                 k != 3 || slotSet(sunStatuePlaced), w.group.get());
        w.picture->isHitTestable = true;  // the statue's empty place answers too
        // Each weight in the table has either a moon or a sun value above zero, never both, so one
        // test picks the highlight.
        bool moon = kWeights[size_t(k - 1)].moon > 0;
        w.highlight = view.picture(moon ? "images/vl_closeup_scales_moonhl.png" : "images/vl_closeup_scales_sunhl.png", 0, 0,
                                   kHighlight.w, kHighlight.h, false, w.group.get());
        w.highlight->blendMode = BlendMode::Add;
        placeWeight(*s, k);
        w.picture->onTouch([run, s, k](const TouchEvent& e) {
            if (tapAccepted(e)) touchWeight(run, s, k);
            return true;
        });
    }
    view.picture("images/vl_closeup_scales_face.png", 480, 533, kDialFace.w, kDialFace.h);
    for (auto* dial : {&s->moonDial, &s->sunDial}) {
        *dial = view.picture(dial == &s->moonDial ? "images/vl_closeup_scales_moondial.png" : "images/vl_closeup_scales_sundial.png",
                             476, 573, kDialNeedle.w, kDialNeedle.h);
        (*dial)->anchorY = 1;  // turns about its foot
    }
    // Comes last because it needs the trays and both dials. The default loads of 8 and 10 bring
    // the trays from 340 to about 345.6 and 334.4. An arrangement saved in balance is solved again
    // on entry.
    weighScales(run, s);
    return view.build();
}

// ---- the space poster ----------------------------------------------------------------------

ScenePtr vl_closeup_spaceposter() {
    SceneBuilder view;
    // Read once for the pictures' first state. The hotspot below asks the slot afresh, since the
    // poster may be lifted while the view is open.
    bool lifted = slotSet(posterLifted);
    view.background("images/vl_closeup_spaceposter_bg.jpg");
    auto frame = view.group();
    frame->setMask("images/vl_closeup_spaceposter_mask.jpg");
    frame->setMaskPosition(480, 320);
    auto ingot = view.picture("images/vl_closeup_spaceposter_ingot.jpg", 482, 319, 840, 530, lifted && !slotSet(ingotTaken),
                              frame.get());
    auto poster = view.picture("images/vl_closeup_spaceposter_poster.jpg", 482, 319, 840, 530, !lifted, frame.get());

    view.hotspot({{800, 600, 480, 320}, [ingot](SceneRun&, const Rect&) {
                      // Three stages: a text while the poster hangs, then the ingot can be taken,
                      // and once it is gone a touch does nothing.
                      if (!slotSet(posterLifted))
                          popText(21);
                      else if (!slotSet(ingotTaken))
                          takeSteps({.item = itemSilverIngot, .takenSlot = ingotTaken, .hint = 18, .text = 22},
                                    [ingot] { ingot->alpha = 0; });
                  }});
    // `openPoster`: the poster rises out of its frame and shows the ingot behind it.
    playArrivalAnimation(slotSet(scalesBalanced), posterLifted, 1200, [ingot, poster](std::function<void()> done) {
        // The ingot was built invisible because the poster was not yet lifted, so it must be shown
        // before the poster starts to uncover it.
        ingot->alpha = 1;
        transitionTo(poster, {.y = -300.0f}, {.time = 2500, .onComplete = done});
    });
    return view.build();
}

// Constructed at program start, which ties each scene function to the name that leave uses to
// reach it.
const SceneRegistration scalesRegistration("vl_closeup_scales", vl_closeup_scales);
const SceneRegistration posterRegistration("vl_closeup_spaceposter", vl_closeup_spaceposter);

}  // namespace
}  // namespace qv::scenes
