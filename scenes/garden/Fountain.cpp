// vl_fountain: the fountain square, with the sun statue on the ground, the flower vines that
// hold the flower code, the ornate grate down to the aqueduct and the fountain that runs once
// the pipes are solved. Its close-ups: the grate's indentation (vl_closeup_manhole) and the
// running fountain with the brass key (vl_closeup_fountain).
#include <memory>

#include "core/Hud.hpp"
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

// Sizes and places of the square's own pictures, which the art will bring; placeholders stand
// in until then.
constexpr ArtSize kSunStatue{110, 110};
constexpr ArtSize kGrateCover{170, 170};
constexpr ArtSize kKeyhole{50, 50};
constexpr ArtSize kCasting{220, 220};
constexpr float kWaterX = 845, kWaterY = 190;
constexpr float kKeyWaterX = 480, kKeyWaterY = 380;

const SheetSprite kFountainWater{.sheet = "images/vl_imagesheet_fountain.jpg", .frameW = 148, .frameH = 148, .frames = 30,
                                 .sheetW = 900, .sheetH = 750, .ms = 1200, .loops = true};
SheetSprite fountainKeyWater(const char* sheet) {
    return {.sheet = sheet, .frameW = 942, .frameH = 254, .frames = 4, .sheetW = 944, .sheetH = 1024, .ms = 700, .loops = true};
}

constexpr int kFlowerCodeHint = 13;

// ---- the square ----------------------------------------------------------------------------

// The cover slides out of the grate's frame; the flag is saved only at the end, so a slide cut
// short by a close plays again on the next visit.
void slideCover(const std::shared_ptr<Image>& cover) {
    ++busy;
    transitionTo(cover, {.x = 750.0f, .rotation = 90.0f}, {.time = 1500, .delay = 300, .easing = Easing::InOutQuad,
                                                           .onComplete = [] {
                                                               --busy;
                                                               setSlot(grateCoverMoved);
                                                           }});
}

// The flower code goes into the journal before its hint is marked, since the hint is what says
// it was read: a close between the two leaves the vines to be touched again.
void readFlowerCode(SceneRun&, const Rect&) {
    hud::takeNote("page2");
    markHintDone(kFlowerCodeHint);
}

void fountain(SceneRun& run, const Rect& r) {
    if (!slotSet(pipesSolved)) {
        popText(32);
    } else if (!slotSet(brassKeyTaken)) {
        // Without the fade: the water goes on playing in the close-up.
        keepingAmbient(closeUp("vl_closeup_fountain"))(run, r);
    }
}

ScenePtr vl_fountain() {
    SceneBuilder square;
    RunPtr run = square.run;
    bool running = slotSet(pipesSolved);

    square.background("images/vl_fountain_bg.jpg");
    auto statue = square.picture("images/vl_fountain_sunstatue.jpg", 180, 420, kSunStatue.w, kSunStatue.h,
                                 !slotSet(sunStatueTaken));
    auto water = addSprite(square, kFountainWater, kWaterX, kWaterY, running);
    run->pauseOnCleanUp(water);
    auto grate = square.group();
    std::shared_ptr<Image> cover;
    if (!slotSet(grateCoverMoved)) {
        grate->setMask("images/vl_fountain_mask.jpg", 1440, 726);
        grate->setMaskPosition(480, 320);
        cover = square.picture("images/vl_fountain_manhole.png", 610, 180, kGrateCover.w, kGrateCover.h, true, grate.get());
        if (!slotSet(grateUnlocked))
            square.picture("images/vl_fountain_keyhole.jpg", 610, 180, kKeyhole.w, kKeyhole.h, true, grate.get());
    }

    square.hotspots({
        {{320, 480, 70, 120}, walk("vl_balloon")},
        {{180, 180, 600, 170}, walk("vl_closeup_manhole"), unless(grateUnlocked)},
        {{180, 180, 600, 170}, walk("vl_aqueduct"), when(grateUnlocked)},
        {{150, 350, 350, 150}, readFlowerCode, [] { return !hintDone(kFlowerCodeHint); }},
        {{300, 400, 845, 220}, fountain},
        {{120, 120, 180, 420},
         [statue](SceneRun&, const Rect&) {
             takeSteps({.item = itemSunStatue, .takenSlot = sunStatueTaken, .hint = 15, .text = 5}, [statue] { statue->alpha = 0; });
         },
         unless(sunStatueTaken)},
        backStrip("vl_garden"),
    });

    if (running) {
        water->play();
        startAmbientLoop(*run, "sfx_vl_fountain_water");
    }
    if (cover && slotSet(grateUnlocked)) slideCover(cover);
    saveMapLocation(14);
    return square.build();
}

// ---- the running fountain ------------------------------------------------------------------

// A take-item close-up whose picture is the running water, with the key and without; it starts
// no sound of its own, and its cleanUp leaves the square's water loop playing.
ScenePtr vl_closeup_fountain() {
    SceneBuilder view;
    bool taken = slotSet(brassKeyTaken);
    view.background("images/vl_closeup_fountain_bg.jpg");
    auto withKey = addSprite(view, fountainKeyWater("images/vl_imagesheet_fountainkey.jpg"), kKeyWaterX, kKeyWaterY, !taken);
    auto withoutKey = addSprite(view, fountainKeyWater("images/vl_imagesheet_fountainnokey.jpg"), kKeyWaterX, kKeyWaterY, false);
    if (taken) {
        withoutKey->alpha = 0.5f;
        withoutKey->play();
    } else {
        withKey->play();
    }
    view.hotspot({{800, 600, 480, 320},
                  [withKey, withoutKey](SceneRun&, const Rect&) {
                      takeSteps({.item = itemBrassKey, .takenSlot = brassKeyTaken, .hint = 23, .text = 34}, [withKey, withoutKey] {
                          withKey->pause();
                          withoutKey->alpha = 1;
                          withoutKey->play();
                      });
                  },
                  unless(brassKeyTaken)});
    return view.build();
}

// ---- the grate -----------------------------------------------------------------------------

// The silver casting turns in the grate like a key. The grate is saved unlocked before the
// casting leaves the satchel, so that no close loses it.
void turnCasting(const RunPtr& run, const std::shared_ptr<Image>& casting) {
    useUpItem(itemSilverCasting, 21, grateUnlocked);
    ++busy;
    playSFX("sfx_vl_open_manhole");
    casting->alpha = 1;
    transitionTo(casting, {.rotation = 45.0f}, {.time = 1500, .delay = 200, .easing = Easing::InOutQuad});
    leaveWhenDone(run, 1800, "vl_fountain", [] { playSFX("sfx_vl_open_manhole2"); });
}

ScenePtr vl_closeup_manhole() {
    SceneBuilder view;
    RunPtr run = view.run;
    view.background("images/vl_closeup_manhole_bg.jpg");
    auto casting = view.picture("images/vl_closeup_manhole_key.png", 479.5f, 322.5f, kCasting.w, kCasting.h, false);
    view.hotspot({{800, 600, 480, 320},
                  [run, casting](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemSilverCasting, .describeText = 28, .effect = [&] { turnCasting(run, casting); }});
                  },
                  unless(grateUnlocked)});
    return view.build();
}

const SceneRegistration squareRegistration("vl_fountain", vl_fountain);
const SceneRegistration fountainRegistration("vl_closeup_fountain", vl_closeup_fountain);
const SceneRegistration manholeRegistration("vl_closeup_manhole", vl_closeup_manhole);

}  // namespace
}  // namespace qv::scenes
