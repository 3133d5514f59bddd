/*
 * Two creature cards are described as constant setups and a third card is built from a single
 * caption page; all three are registered by scene name. The setup that creates a card is the one
 * its location passes to talkToCreature, so both sides work on the same flags and item.
 */
#include "scenes/common/Creatures.hpp"

#include "core/Hud.hpp"
#include "scenes/common/Items.hpp"

namespace qv::scenes {

const CreatureCardSetup& owlCardSetup() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const CreatureCardSetup setup{
        .name = "vl_closeup_owl",
        .location = "vl_balloonledge",
        .background = "images/vl_closeup_owl_bg.jpg",
        .first = {.flag = owlMet, .text = 94, .hint = 52, .left = 350},
        .second = {.flag = owlGivenFeather, .text = 95, .hint = 67, .left = 350},
        .wantedItem = itemFeather,
        // The German first talk is longer and gets a wider box.
        .firstTalkLanguage = "de",
        .firstTalkLeftThere = 320,
        .firstTalkWidthThere = 630,
    };
    return setup;
}

const CreatureCardSetup& squirrelCardSetup() {
    static const CreatureCardSetup setup{
        .name = "vl_closeup_squirrel",
        .location = "vl_squirreltree",
        .background = "images/vl_closeup_squirrel_bg.jpg",
        .first = {.flag = squirrelMet, .text = 127, .hint = 65, .left = 20},
        .second = {.flag = squirrelFed, .text = 128, .hint = 103, .left = 20},
        .wantedItem = itemAcorns,
    };
    return setup;
}

namespace {

// The sorceress speaks once, in a caption along the top; her button answers as soon as it
// begins to show.
ScenePtr vl_closeup_sorceress() {
    SceneBuilder card;
    card.background("images/vl_closeup_sorceress_bg.jpg");
    auto caption = addCaptionCard(*card.scene, {.pictures = {}, .pages = {{.text = 157}}, .alphaTest = false});
    // With a single page the first accepted touch comes straight here.
    caption->lastContinue = [run = card.run](CaptionCard&) {
        hud::changeHUDtoGame();
        leave(*run, "vl_mountain4", "fade");
    };
    // Saved while the card is built, so the meeting counts without waiting for Continue.
    setSlot(sorceressMet);
    return card.build();
}

// The lambda puts off reading the setup until the scene is built.
const SceneRegistration owlRegistration("vl_closeup_owl", [] { return creatureCard(owlCardSetup()); });
const SceneRegistration squirrelRegistration("vl_closeup_squirrel", [] { return creatureCard(squirrelCardSetup()); });
const SceneRegistration sorceressRegistration("vl_closeup_sorceress", vl_closeup_sorceress);

}  // namespace
}  // namespace qv::scenes
