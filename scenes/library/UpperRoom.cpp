// vl_library2: the library's upper room, with the peg cabinet (the mazes), the desk that wax and
// a seal open (vl_closeup_desk) over a hidden compartment holding the conch (vl_closeup_conch),
// the mirror in which the sorceress appears (vl_closeup_mirror) before it breaks
// (vl_closeup_brokenmirror), and a close-up no scene opens (vl_closeup_easteregg).
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Cards.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the room's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kWhiteSeal{90, 50};
constexpr ArtSize kMirror{190, 320};
constexpr ArtSize kBrokenGlass{220, 90};
constexpr ArtSize kShard{70, 50};
constexpr ArtSize kShell{120, 80};
constexpr ArtSize kCover{200, 110};
constexpr ArtSize kDeskWax{200, 140};
constexpr ArtSize kSorceress2{600, 560};

// ---- the room ------------------------------------------------------------------------------

// The cabinet opens the first maze not yet solved, then the compartment until the gear is taken.
void pegCabinet(SceneRun& run, const Rect& r) {
    if (!slotSet(pegMaze1Solved))
        closeUp("vl_closeup_pegpuzzle1")(run, r);
    else if (!slotSet(pegMaze2Solved))
        closeUp("vl_closeup_pegpuzzle2")(run, r);
    else if (!slotSet(pegMaze3Solved))
        closeUp("vl_closeup_pegpuzzle3")(run, r);
    else if (!slotSet(smallGearTaken))
        closeUp("vl_closeup_pegpuzzle4")(run, r);
}

void mirror(SceneRun& run, const Rect& r) {
    if (slotSet(mirrorShattered))
        closeUp("vl_closeup_brokenmirror")(run, r);
    else
        dialogue("vl_closeup_mirror")(run, r);
}

ScenePtr vl_library2() {
    SceneBuilder room;
    bool shattered = slotSet(mirrorShattered), compartmentOpen = slotSet(deskCompartmentOpened);

    room.background("images/vl_library2_bg.jpg");
    room.picture("images/vl_library2_whiteseal.jpg", 342, 365, kWhiteSeal.w, kWhiteSeal.h, slotSet(deskWaxDripped));
    room.picture("images/vl_library2_mirror.jpg", 813, 225, kMirror.w, kMirror.h, !shattered);
    room.picture("images/vl_library2_brokenglass.jpg", 743, 523, kBrokenGlass.w, kBrokenGlass.h, shattered);
    auto shard = room.picture("images/vl_library2_shard.jpg", 770, 476, kShard.w, kShard.h, shattered && !slotSet(mirrorShardTaken));
    auto shell = room.picture("images/vl_library2_shell.jpg", 366, 482, kShell.w, kShell.h, compartmentOpen && !slotSet(conchTaken));
    auto compartment = room.group();
    compartment->setMask("images/vl_library2_mask.jpg");
    compartment->setMaskPosition(480, 320);
    auto cover = room.picture("images/vl_library2_panel.png", 376, 468, kCover.w, kCover.h, !compartmentOpen, compartment.get());

    room.hotspots({
        {{200, 150, 220, 220}, pegCabinet},
        {{350, 100, 320, 350, -10}, closeUp("vl_closeup_desk"), unless(deskSealPressed)},
        {{200, 150, 380, 470, -10}, closeUp("vl_closeup_conch"), both(when(deskCompartmentOpened), unless(conchTaken))},
        {{200, 320, 810, 220}, mirror},
        {{200, 150, 780, 470}, [shard](SceneRun&, const Rect&) {
             takeSteps({.item = itemMirrorShard, .takenSlot = mirrorShardTaken, .hint = 96, .text = 115},
                       [shard] { shard->alpha = 0; });
         },
         both(when(mirrorShattered), unless(mirrorShardTaken))},
        backStrip("vl_library1"),
    });

    // The seal pressed, the compartment's cover slides away under the desk, once.
    playArrivalAnimation(slotSet(deskSealPressed), deskCompartmentOpened, 1000, [shell, cover](std::function<void()> done) {
        if (!slotSet(conchTaken)) shell->alpha = 1;
        transitionTo(cover, {.x = 252.0f, .y = 496.0f}, {.time = 800, .onComplete = done});
    });
    saveMapLocation(35);
    return room.build();
}

// ---- the desk ------------------------------------------------------------------------------

ScenePtr vl_closeup_desk() {
    SceneBuilder desk;
    RunPtr run = desk.run;
    desk.background("images/vl_closeup_desk_bg.jpg");
    auto wax = desk.picture("images/vl_closeup_desk_white1.jpg", 580, 285, kDeskWax.w, kDeskWax.h, slotSet(deskWaxDripped));
    auto seal = desk.picture("images/vl_closeup_desk_white2.jpg", 580, 285, kDeskWax.w, kDeskWax.h, false);

    desk.hotspot({{800, 600, 480, 320}, [run, wax, seal](SceneRun&, const Rect&) {
                      if (!slotSet(deskWaxDripped)) {
                          itemUseTest({.item = itemLitWhiteCandle, .describeText = 116, .effect = [&] {
                                           useUpItem(itemLitWhiteCandle, 90, deskWaxDripped);
                                           wax->alpha = 1;
                                           playSFX("sfx_vl_drip_wax");
                                           popText(117);
                                       }});
                      } else if (!slotSet(deskSealPressed)) {
                          itemUseTest({.item = itemWaxStamp, .describeText = 118, .effect = [&] {
                                           useUpItem(itemWaxStamp, 91, deskSealPressed);
                                           ++busy;
                                           seal->alpha = 1;
                                           playSFX("sfx_vl_wax_seal_open_desk");
                                           leaveWhenDone(run, 1000, "vl_library2");
                                       }});
                      }
                  }});
    return desk.build();
}

// ---- the mirror ----------------------------------------------------------------------------

// The glass shatters: the sorceress strikes it, it cracks, and the room shows it broken. The
// mirror counts as broken only once the scene has run to its end.
void shatter(const RunPtr& run, CaptionCard& card, const std::shared_ptr<Image>& strike,
             const std::shared_ptr<Image>& cracked) {
    ++busy;
    card.page = int(card.setup.pages.size()) + 1;  // Continue no longer acts
    for (const ObjectPtr& part : {ObjectPtr(card.bar), ObjectPtr(card.text), ObjectPtr(card.button.button),
                                  ObjectPtr(card.button.caption)})
        transitionTo(part, {.alpha = 0.0f}, {.time = 100});
    transitionTo(card.button.pressed, {.alpha = 0.0f}, {.time = 500});
    playSFX("sfx_vl_shattered_mirror");
    transitionTo(strike, {.alpha = 1.0f}, {.time = 100});
    transitionTo(cracked, {.alpha = 1.0f}, {.time = 100, .delay = 400, .onComplete = [run] {
                     timerAfter(600, [run] {
                         markHintDone(79);
                         setSlot(mirrorShattered);
                         --busy;
                         hud::changeHUDtoGame();
                         leave(*run, "vl_library2");
                     });
                 }});
}

ScenePtr vl_closeup_mirror() {
    SceneBuilder view;
    RunPtr run = view.run;
    view.background("images/vl_closeup_mirror_bg.jpg");
    auto sorceress = view.background("images/vl_closeup_mirror_sorceress.jpg");
    sorceress->alpha = 0;
    auto strike = view.picture("images/vl_closeup_mirror_sorceress2.jpg", 478, 362, kSorceress2.w, kSorceress2.h, false);
    auto cracked = view.picture("images/vl_closeup_mirror_cracked.jpg", 480, 320, 1136, 726, false);
    transitionTo(sorceress, {.alpha = 1.0f}, {.time = 1000, .delay = 500});

    // Three captions, each in after the one before has gone; a turned caption keeps the lock
    // until its button is back, so that one press turns one caption.
    auto card = addCaptionCard(*view.scene, {.pictures = {},
                                             .pages = {{.text = 153}, {.text = 164}, {.text = 165}},
                                             .textDelay = 0,
                                             .buttonDelay = 500,
                                             .holdBusyOnFirstPage = true,
                                             .lockUntilButtonBack = true});
    card->lastContinue = [run, strike, cracked](CaptionCard& c) { shatter(run, c, strike, cracked); };
    return view.build();
}

ScenePtr vl_closeup_brokenmirror() {
    SceneBuilder view;
    view.background("images/vl_closeup_brokenmirror_bg.jpg");
    view.hotspot({{800, 600, 480, 320}, say(166)});
    return view.build();
}

// No scene leads here: its page is the one the journal keeps beyond those found in play.
ScenePtr vl_closeup_easteregg() {
    SceneBuilder view;
    view.background("images/vl_closeup_easteregg_bg.jpg");
    hud::takeNote("page11");
    return view.build();
}

const SceneRegistration roomRegistration("vl_library2", vl_library2);
const SceneRegistration deskRegistration("vl_closeup_desk", vl_closeup_desk);
const SceneRegistration mirrorRegistration("vl_closeup_mirror", vl_closeup_mirror);
const SceneRegistration brokenRegistration("vl_closeup_brokenmirror", vl_closeup_brokenmirror);
const SceneRegistration eggRegistration("vl_closeup_easteregg", vl_closeup_easteregg);

}  // namespace
}  // namespace qv::scenes
