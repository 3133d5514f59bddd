// The alchemist's house: the front room vl_alchemy1 with the shelf of bottles, the colour machine
// and the mortar (vl_closeup_mortar); the back room vl_alchemy2 with the insect kit, the loose
// floorboard (vl_closeup_floorboard) and the window frame for the stained glass
// (vl_closeup_stainedglasswindow), whose light pattern gives journal page7.
#include <array>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Saved.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the house's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kShelf{340, 200};
constexpr ArtSize kRoomPowder{60, 40};
constexpr ArtSize kRoomHopper{60, 80};
constexpr ArtSize kRoomJar{50, 70};
constexpr ArtSize kSecondPattern{300, 200};
constexpr ArtSize kBugKit{160, 160};
constexpr ArtSize kLiftedBoard{200, 110};
constexpr ArtSize kPestle{120, 300};
constexpr ArtSize kPetals{200, 80};
constexpr ArtSize kMortarPowder{150, 90};
constexpr ArtSize kMortarShadow{500, 200};

// ---- the front room ------------------------------------------------------------------------

// The shelf follows the bottle puzzle: no jar, jar placed, solved, glass taken.
std::string shelfPicture() {
    int n = !slotSet(jarPlaced) ? 1 : !slotSet(bottlesSolved) ? 2 : !slotSet(bottleGlassTaken) ? 3 : 4;
    return "images/vl_alchemy1_jars" + std::to_string(n) + ".jpg";
}

ScenePtr vl_alchemy1() {
    SceneBuilder room;
    room.background("images/vl_alchemy1_bg.jpg");
    room.picture(shelfPicture(), 178, 165, kShelf.w, kShelf.h);
    room.picture("images/vl_alchemy1_redpowder.jpg", 571, 413, kRoomPowder.w, kRoomPowder.h,
                 slotSet(flowerGround) && !slotSet(redPowderTaken));
    room.picture("images/vl_alchemy1_red.jpg", 137, 376, kRoomHopper.w, kRoomHopper.h, slotSet(redHopperFilled));
    room.picture(slotSet(jarFilled) ? "images/vl_alchemy1_jar2.jpg" : "images/vl_alchemy1_jar1.jpg", 278, 371, kRoomJar.w,
                 kRoomJar.h, !slotSet(filledJarTaken));

    // The mortar stands before the way to the back room and keeps every touch from it.
    room.hotspots({
        {{350, 200, 170, 170}, closeUp("vl_closeup_alchemypuzzle"), unless(bottleGlassTaken)},
        {{350, 150, 170, 345}, closeUp("vl_closeup_colormachine"), unless(filledJarTaken)},
        {{550, 580, 775, 250}, walk("vl_alchemy2")},
        {{150, 150, 545, 380}, closeUp("vl_closeup_mortar"), unless(redPowderTaken), true},
        backStrip("vl_outside_alchemy"),
    });
    saveMapLocation(11);
    return room.build();
}

// ---- the back room -------------------------------------------------------------------------

ScenePtr vl_alchemy2() {
    SceneBuilder room;
    bool placed = slotSet(stainedGlassPlaced);
    room.background("images/vl_alchemy2_bg.jpg");
    room.picture("images/vl_alchemy2_solution.jpg", 533, 284, 552, 390, placed);
    auto second = room.picture("images/vl_alchemy2_solution2.jpg", 704, 146, kSecondPattern.w, kSecondPattern.h,
                               placed && slotSet(windowPatternShown));
    auto kit = room.picture("images/vl_alchemy2_bugkit.jpg", 302, 184, kBugKit.w, kBugKit.h, !slotSet(insectKitTaken));
    room.picture("images/vl_alchemy2_floorboard.jpg", 749, 485, kLiftedBoard.w, kLiftedBoard.h, slotSet(floorboardPried));

    room.hotspots({
        {{200, 200, 290, 210}, [kit](SceneRun&, const Rect&) {
             takeSteps({.item = itemInsectCollectingKit, .takenSlot = insectKitTaken, .hint = 33, .text = 50},
                       [kit] { kit->alpha = 0; });
         }, unless(insectKitTaken)},
        {{200, 150, 770, 460}, closeUp("vl_closeup_floorboard"), unless(floorStarTaken)},
        {{470, 280, 700, 150}, closeUp("vl_closeup_stainedglasswindow"), unless(stainedGlassPlaced)},
        backStrip("vl_alchemy1"),
    });

    // The glass casts its second pattern once. The page it gives is saved with the flag that
    // says the pattern was shown, before anything moves, and its entry shows when the fade has
    // ended; a later build that finds the page missing gives it at once.
    bool reveals = placed && !slotSet(windowPatternShown);
    if (reveals) recordJournalPage("page7");
    playArrivalAnimation(reveals, windowPatternShown, 1000, [second](std::function<void()> done) {
        transitionTo(second, {.alpha = 1.0f}, {.time = 1000, .onComplete = [done] {
                                                   done();
                                                   hud::takeNote("page7", true);
                                               }});
    });
    if (placed && !reveals) hud::takeNote("page7");
    saveMapLocation(18);
    return room.build();
}

// ---- the mortar ----------------------------------------------------------------------------

struct PestleMove {
    double start;
    float x, y, rotation;
};
constexpr std::array<PestleMove, 8> kGrinding{{
    {0, 660, 100, 20},
    {1000, 540, 240, -20},
    {1500, 480, 140, -60},
    {2000, 480, 240, -40},
    {2500, 560, 140, -20},
    {3000, 540, 240, -30},
    {3500, 440, 240, -40},
    {4000, 560, 240, 0},
}};

struct Mortar {
    std::shared_ptr<Image> pestle, petals, powder;
};

// The pestle grinds the petals down into the powder; the lock is held to the end.
void grind(const Mortar& m) {
    ++busy;
    playSFX("sfx_vl_grind_flower");
    for (const PestleMove& move : kGrinding)
        transitionTo(m.pestle, {.x = move.x, .y = move.y, .rotation = move.rotation}, {.time = 500, .delay = move.start});
    transitionTo(m.petals, {.y = 280.0f, .alpha = 1.0f}, {.time = 300, .delay = 700});
    transitionTo(m.petals, {.y = 350.0f}, {.time = 4000, .delay = 1500});
    transitionTo(m.powder, {.alpha = 1.0f}, {.time = 200, .delay = 4500, .onComplete = [] { --busy; }});
}

ScenePtr vl_closeup_mortar() {
    SceneBuilder view;
    Mortar m;
    view.background("images/vl_closeup_mortar_bg.jpg");
    auto bowl = view.group();
    bowl->setMask("images/vl_closeup_mortar_mask.jpg");
    bowl->setMaskPosition(480, 320);
    m.pestle = view.picture("images/vl_closeup_mortar_pestle.png", 560, 240, kPestle.w, kPestle.h, true, bowl.get());
    m.petals = view.picture("images/vl_closeup_mortar_petals.png", 480, 260, kPetals.w, kPetals.h, false, bowl.get());
    m.powder = view.picture("images/vl_closeup_mortar_powder.jpg", 730, 456, kMortarPowder.w, kMortarPowder.h,
                            slotSet(flowerGround) && !slotSet(redPowderTaken));
    view.picture("images/vl_closeup_mortar_shadow.png", 480, 246, kMortarShadow.w, kMortarShadow.h);

    // The powder spot lies over the bowl's right edge; both let the touch go on.
    view.hotspots({
        {{400, 370, 480, 350}, [m](SceneRun&, const Rect&) {
             itemUseTest({.item = itemRedFlower, .describeText = 60, .effect = [m] {
                              useUpItem(itemRedFlower, 41, flowerGround);
                              grind(m);
                          }});
         }, unless(flowerGround)},
        {{250, 150, 730, 460}, [m](SceneRun&, const Rect&) {
             takeSteps({.item = itemRedPowder, .takenSlot = redPowderTaken, .hint = 42, .text = 61},
                       [m] { m.powder->alpha = 0; });
         }, both(when(flowerGround), unless(redPowderTaken))},
    });
    return view.build();
}

// ---- the floorboard ------------------------------------------------------------------------

// The pry bar has two uses, this board and the belltower's barrel: it leaves at the second.
void pryBoard(const std::shared_ptr<Image>& pried) {
    markHintDone(75);
    setSlot(floorboardPried);
    if (slotSet(barrelPried)) updateInventory(itemName(itemPryBar), 0);
    playSFX("sfx_vl_pry_floorboard");
    pried->alpha = 1;
    popText(82);
}

ScenePtr vl_closeup_floorboard() {
    SceneBuilder view;
    view.background("images/vl_closeup_floorboard_bg.jpg");
    auto pried = view.picture("images/vl_closeup_floorboard_bg2.jpg", 480, 320, 1440, 726, slotSet(floorboardPried));
    auto empty = view.picture("images/vl_closeup_floorboard_bg3.jpg", 480, 320, 1440, 726, slotSet(floorStarTaken));
    view.hotspot({{800, 600, 480, 320}, [pried, empty](SceneRun&, const Rect&) {
                      if (!slotSet(floorboardPried))
                          itemUseTest({.item = itemPryBar, .describeText = 81, .effect = [pried] { pryBoard(pried); }});
                      else if (!slotSet(floorStarTaken))  // whatever is selected
                          takeSteps({.item = itemGlowingStar2, .takenSlot = floorStarTaken, .hint = 76, .text = 40},
                                    [empty] { empty->alpha = 1; });
                  }});
    return view.build();
}

// ---- the window ----------------------------------------------------------------------------

void placeGlass(const RunPtr& run, const std::shared_ptr<Image>& glass) {
    useUpItem(itemStainedGlass, 49, stainedGlassPlaced);
    playSFX("sfx_vl_place_stained_glass");
    glass->alpha = 1;
    ++busy;
    leaveWhenDone(run, 1000, "vl_alchemy2");
}

ScenePtr vl_closeup_stainedglasswindow() {
    SceneBuilder view;
    view.background("images/vl_closeup_stainedglass_bg.jpg");
    auto glass = view.picture("images/vl_closeup_stainedglass_bg2.jpg", 480, 320, 1440, 726, false);
    RunPtr run = view.run;
    view.hotspot({{800, 600, 480, 320}, [run, glass](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemStainedGlass, .describeText = 72, .effect = [run, glass] { placeGlass(run, glass); }});
                  }, unless(stainedGlassPlaced)});
    return view.build();
}

const SceneRegistration frontRoomRegistration("vl_alchemy1", vl_alchemy1);
const SceneRegistration backRoomRegistration("vl_alchemy2", vl_alchemy2);
const SceneRegistration mortarRegistration("vl_closeup_mortar", vl_closeup_mortar);
const SceneRegistration floorboardRegistration("vl_closeup_floorboard", vl_closeup_floorboard);
const SceneRegistration windowRegistration("vl_closeup_stainedglasswindow", vl_closeup_stainedglasswindow);

}  // namespace
}  // namespace qv::scenes
