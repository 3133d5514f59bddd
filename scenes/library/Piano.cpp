// The piano in the library hall: vl_closeup_piano, five keys (one missing until the piano key is
// brought) that repeat three tunes played by the winder, and vl_closeup_piano2, whose doors part
// to show the second mystical orb.
#include "scenes/library/Piano.hpp"

#include <array>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Motion.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {

namespace piano {

namespace {
// Notes are key numbers counted from 1, and code that indexes an array with one subtracts 1 first,
// so a note outside 1 to 5 would reach past the five lamps. The tunes may differ in length,
// because callers take it from the span.
constexpr std::array<int, 5> kTune1{4, 5, 3, 2, 1};
constexpr std::array<int, 6> kTune2{2, 5, 5, 4, 1, 3};
constexpr std::array<int, 7> kTune3{1, 4, 3, 5, 1, 2, 1};
}  // namespace

// The spans point at the constant arrays above, so they stay valid after the return. The empty
// span for other levels is a case callers meet: with three levels solved, the level at hand comes
// out as 4.
std::span<const int> tune(int level) {
    switch (level) {
        case 1: return kTune1;
        case 2: return kTune2;
        case 3: return kTune3;
        default: return {};
    }
}

int levelsSolved() { return slotWithin(pianoLevelsSolved, 0, kLevels, 0); }

// The entry is checked as a prefix of the tune. On level 1, {4, 5} is Partial, while {4, 4} is
// Wrong and leaves nothing: the second 4 does not count as the start of a new try, so the player
// must press 4 again.
Entry checkPianoInput(std::vector<int>& input, int level) {
    std::span<const int> notes = tune(level);
    // An entry longer than the tune is refused before the loop, which keeps notes[i] within range.
    // An empty tune is refused too, or an empty entry would count as solving it.
    bool wrong = notes.empty() || input.size() > notes.size();
    for (size_t i = 0; !wrong && i < input.size(); ++i) wrong = input[i] != notes[i];
    if (wrong) {
        input.clear();
        return Entry::Wrong;
    }
    // Every key entered matches by now, so length alone tells a part of the tune from the whole.
    if (input.size() < notes.size()) return Entry::Partial;
    input.clear();
    return Entry::Solved;
}

}  // namespace piano

namespace {

// Sizes of the piano's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kShadow{150, 400};
constexpr ArtSize kSlider{70, 70};
constexpr ArtSize kGreenLamp{40, 40};
constexpr ArtSize kKeyLamp{120, 90};
constexpr ArtSize kKey{150, 400};
constexpr ArtSize kDoor{440, 640};

struct Place {
    float x, y;
};
constexpr std::array<Place, 5> kShadows{{{160, 320}, {320, 340}, {480, 360}, {640, 340}, {800, 320}}};
constexpr std::array<Place, 3> kGreenLamps{{{661, 496}, {709, 496}, {756, 496}}};
constexpr std::array<float, 5> kKeyLampX{158, 319, 478, 640, 802};
constexpr float kKeyLampY = 91;
constexpr std::array<Place, 5> kKeys{{{181, 234}, {313, 246}, {479, 253}, {641, 246}, {783, 233}}};
constexpr float kSliderRestX = 411, kSliderWoundX = 551, kSliderY = 495;
// Key 1's shadow rests at half strength; so does every shadow once its key has been pressed.
constexpr float kShadowPressedAlpha = 0.5f;
// Counted from 1 like the notes, hence the minus 1 wherever it picks a picture.
constexpr int kMissingKey = 4;

// ---- the keys ------------------------------------------------------------------------------

struct Keyboard {
    std::array<std::shared_ptr<Image>, 5> shadows, lamps, keys;
    std::array<std::shared_ptr<Image>, 3> green;
    std::shared_ptr<Image> slider;
    std::vector<int> input;  // the keys played since the entry was last cleared
};
using KeyboardPtr = std::shared_ptr<Keyboard>;

// The scene read the slot when it was built, so the key and its shadow are shown by hand here. The
// shadow comes in at full strength and drops to half after the key's first press.
void placeKey(const Keyboard& k) {
    useUpItem(itemPianoKey, 61, pianoKeyPlaced);
    playSFX("sfx_vl_place_piano_button");
    k.keys[kMissingKey - 1]->alpha = 1;
    k.shadows[kMissingKey - 1]->alpha = 1;
    popText(90);
}

// The third tune opens the piano's front: its level and hint are saved at once, and the lock
// stays up until the change of scene takes it over.
void solveLastLevel(const RunPtr& run, const Keyboard& k) {
    // The timer holds its own copy of the lamp's pointer, since k is a mere reference here and the
    // callback runs after this function has returned.
    ++busy;
    markHintDone(62);
    timerAfter(10, [run, lamp = k.green[2]] {
        playSFX("sfx_vl_lit_button");
        playSFX("sfx_vl_solved_piano_sequence");
        lamp->alpha = 1;
        --busy;
        leave(*run, "vl_closeup_piano2", "slideUp");
    });
}

// Runs after every key press. Partial and Wrong both end here without a sign to the player; a
// wrong entry has already been emptied by the check.
void checkEntry(const RunPtr& run, Keyboard& k) {
    int level = piano::levelsSolved() + 1;
    if (piano::checkPianoInput(k.input, level) != piano::Entry::Solved) return;
    // The level was worked out before this save and must not be read again after it. With one
    // level solved, level is 2: the slot becomes 2 and green[1] lights.
    setSlot(pianoLevelsSolved, Value(level));
    if (level == piano::kLevels) {
        solveLastLevel(run, k);
        return;
    }
    playSFX("sfx_vl_lit_button");
    k.green[size_t(level - 1)]->alpha = 1;
}

// The note sounds at once, but the entry is judged when the movement ends, 150 + 300 = 450 ms
// later. The lock is held for that time, so one press is judged before the next is added.
void pressKey(const RunPtr& run, const KeyboardPtr& k, int n) {
    ++busy;
    playSFX("sfx_vl_piano_note_" + std::to_string(n));
    k->input.push_back(n);
    size_t i = size_t(n - 1);
    // The height comes from the table and not from the picture, so repeated presses cannot make
    // the key drift.
    float restY = kKeys[i].y;
    transitionTo(k->keys[i], {.y = restY + 20}, {.time = 150});
    transitionTo(k->keys[i], {.y = restY}, {.time = 300, .delay = 150});
    transitionTo(k->lamps[i], {.alpha = 1.0f}, {.time = 150});
    transitionTo(k->lamps[i], {.alpha = 0.0f}, {.time = 300, .delay = 150});
    transitionTo(k->shadows[i], {.xScale = 1.02f, .yScale = 1.05f, .alpha = 1.0f}, {.time = 150});
    // The key, lamp and shadow all finish at 450 ms, so this one callback stands for the three. It
    // gives back the press's lock before checkEntry, which may take one of its own.
    transitionTo(k->shadows[i], {.xScale = 1.0f, .yScale = 1.0f, .alpha = kShadowPressedAlpha},
                 {.time = 300, .delay = 150, .onComplete = [run, k] {
                      --busy;
                      checkEntry(run, *k);
                  }});
}

// The winder plays the tune of the level at hand, lighting each key's lamp as its note sounds;
// whatever was entered before is lost.
void playPianoTune(const KeyboardPtr& k) {
    // Once all three levels are solved there is no tune, and the return comes before the lock is
    // raised, so nothing is left to release.
    std::span<const int> notes = piano::tune(piano::levelsSolved() + 1);
    if (notes.empty()) return;
    ++busy;
    playSFX("sfx_vl_piano_winder");
    // For the five notes of tune 1 this is 3500 ms. The slider starts back at 300 ms and rests at
    // 3800; the last note starts at 300 + 4 * 700 = 3100, so its 700 ms end at the same moment.
    double runBack = piano::kNoteMs * double(notes.size());
    transitionTo(k->slider, {.x = kSliderWoundX}, {.time = 300});
    transitionTo(k->slider, {.x = kSliderRestX}, {.time = runBack, .delay = 300, .onComplete = [k] {
                                                     --busy;
                                                     k->input.clear();
                                                 }});
    for (size_t i = 0; i < notes.size(); ++i) {
        int key = notes[i];
        // The lamp's 200 ms up and 500 ms down fill one note's 700 ms, so a repeated key, such as
        // the two 5s in tune 2, goes dark before it lights again.
        timerAfter(300 + double(i) * piano::kNoteMs, [k, key] {
            playSFX("sfx_vl_piano_note_" + std::to_string(key));
            const auto& lamp = k->lamps[size_t(key - 1)];
            transitionTo(lamp, {.alpha = 1.0f}, {.time = 200});
            transitionTo(lamp, {.alpha = 0.0f}, {.time = 500, .delay = 200});
        });
    }
}

ScenePtr vl_closeup_piano() {
    SceneBuilder piano;
    RunPtr run = piano.run;
    // Shared because the tap handlers, timers and transitions go on using the keyboard after this
    // function returns.
    auto k = std::make_shared<Keyboard>();
    bool keyIn = slotSet(pianoKeyPlaced);
    int solved = piano::levelsSolved();

    piano.background("images/vl_closeup_piano_bg.jpg");
    for (size_t i = 0; i < 5; ++i) {
        k->shadows[i] = piano.picture("images/vl_closeup_piano_shadow.png", kShadows[i].x, kShadows[i].y, kShadow.w, kShadow.h);
        if (i == 0) k->shadows[i]->alpha = kShadowPressedAlpha;
    }
    // The missing key and its shadow are created even when the key is not in, at alpha 0, so that
    // placeKey has pictures to reveal.
    k->shadows[kMissingKey - 1]->alpha = keyIn ? 1.0f : 0.0f;
    k->slider = piano.picture("images/vl_closeup_piano_slider.png", kSliderRestX, kSliderY, kSlider.w, kSlider.h);
    // One level solved lights the first lamp, two light the first two. The third starts dark
    // whatever is saved, since solveLastLevel lights it just before leaving the scene.
    for (size_t i = 0; i < 3; ++i)
        k->green[i] = piano.picture("images/vl_closeup_piano_green" + std::to_string(i + 1) + ".jpg", kGreenLamps[i].x,
                                    kGreenLamps[i].y, kGreenLamp.w, kGreenLamp.h, i < 2 && int(i) < solved);
    for (size_t i = 0; i < 5; ++i)
        k->lamps[i] = piano.picture("images/vl_closeup_piano_light" + std::to_string(i + 1) + ".jpg", kKeyLampX[i], kKeyLampY,
                                    kKeyLamp.w, kKeyLamp.h, false);
    auto keyGroup = piano.group();
    keyGroup->setMask("images/vl_closeup_piano_mask.jpg");
    keyGroup->setMaskPosition(480, 320);
    for (size_t i = 0; i < 5; ++i)
        k->keys[i] = piano.picture("images/vl_closeup_piano_key" + std::to_string(i + 1) + ".png", kKeys[i].x, kKeys[i].y,
                                   kKey.w, kKey.h, true, keyGroup.get());
    k->keys[kMissingKey - 1]->alpha = keyIn ? 1.0f : 0.0f;

    // The slot is read at the tap, not at build time, so the winder works as soon as the key is
    // placed, without rebuilding the scene.
    piano.hotspot({{300, 150, 480, 485}, [k](SceneRun&, const Rect&) {
                       if (slotSet(pianoKeyPlaced))
                           playPianoTune(k);
                       else
                           popText(89);
                   }});
    // Width, height, then centre. The areas meet without gaps: the first spans x 95 to 255, the
    // second 255 to 405, and so on to 865.
    constexpr std::array<Rect, 5> kKeyAreas{{{160, 400, 175, 200}, {150, 400, 330, 200}, {150, 400, 480, 200},
                                             {150, 400, 630, 200}, {160, 400, 785, 200}}};
    // While the key is missing, any of the five areas accepts it, not just the fourth, and no key
    // plays.
    for (int n = 1; n <= 5; ++n)
        piano.hotspot({kKeyAreas[size_t(n - 1)], [run, k, n](SceneRun&, const Rect&) {
                           if (slotSet(pianoKeyPlaced))
                               pressKey(run, k, n);
                           else
                               itemUseTest({.item = itemPianoKey, .describeText = 89, .effect = [&] { placeKey(*k); }});
                       }});
    return piano.build();
}

// ---- the piano's front ---------------------------------------------------------------------

ScenePtr vl_closeup_piano2() {
    SceneBuilder front;
    bool taken = slotSet(pianoOrbTaken), doorsShut = !slotSet(pianoDoorsOpened);

    front.background("images/vl_closeup_piano2_bg.jpg");
    // The orb floats: a two-second bob while its glow turns slowly backwards.
    auto orb = std::make_shared<FloatingOrb>(addFloatingOrb(front, 480, 320, 490, 330, taken));
    auto doors = front.group();
    doors->setMask("images/vl_closeup_piano2_mask.jpg");
    doors->setMaskPosition(480, 320);
    auto left = front.picture("images/vl_closeup_piano2_leftdoor.jpg", 260, 320, kDoor.w, kDoor.h, doorsShut, doors.get());
    auto right = front.picture("images/vl_closeup_piano2_rightdoor.jpg", 700, 320, kDoor.w, kDoor.h, doorsShut, doors.get());

    front.hotspot({{800, 600, 480, 320}, [orb](SceneRun& r, const Rect&) {
                       takeSteps({.item = itemMysticalOrb2, .takenSlot = pianoOrbTaken, .hint = 63, .text = 91},
                                 [&r, orb] { takeAwayFloatingOrb(r, *orb); });
                   },
                   unless(pianoOrbTaken)});

    // The doors part once; the orb cannot be taken while they move.
    playArrivalAnimation(true, pianoDoorsOpened, 1000, [left, right](std::function<void()> done) {
        // Both doors move for 2000 ms, so reporting done from the left one alone marks the end for
        // both.
        transitionTo(right, {.x = 1648.0f}, {.time = 2000, .easing = Easing::InOutQuad});
        transitionTo(left, {.x = -512.0f}, {.time = 2000, .easing = Easing::InOutQuad, .onComplete = done});
    });
    return front.build();
}

const SceneRegistration pianoRegistration("vl_closeup_piano", vl_closeup_piano);
// This name must stay the same as the one solveLastLevel passes to leave.
const SceneRegistration frontRegistration("vl_closeup_piano2", vl_closeup_piano2);

}  // namespace
}  // namespace qv::scenes
