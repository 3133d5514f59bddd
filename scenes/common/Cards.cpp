/*
 * Two kinds of card are built here on the same Continue button. A caption card runs as a loop: an
 * accepted touch presses the button, turnPage fades the old text out, and showText and bringTextIn
 * put the next page up, until the last page hands over to lastContinue. A creature card shows one
 * talk and leaves at once; talkToCreature opens it and reads the same progress flags that
 * creatureCard sets. Both places that raise the shared busy lock leave its release to bringTextIn,
 * so the two must stay paired.
 */
#include <algorithm>
#include "scenes/common/Cards.hpp"

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "core/Startup.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Exits.hpp"

namespace qv::scenes {

namespace {

// Slot 5 of userSettings holds the language code, which creatureCard also reads.
bool english() { return userSettings[5].text() == "en"; }

// On desktop builds the caption bar and its text sit 43 units higher, but never above the top
// of the screen: a desktop window shows no band above the design area, so the lift would cut
// the first line off.
float captionLift() {
    if (!isDesktopBuild(Engine::get().system())) return 0.0f;
    // The band is turned into design units, and a view not yet there counts as no band. With a
    // band of 60 and a yShift of 20 the lift is 40; a band of 80 would give 60 and is held at 43.
    float bandAbove = stagehand::stagehandView ? stagehand::stagehandView->y / stagehand::stagehandView->yScale : 0.0f;
    return std::clamp(bandAbove - yShift, 0.0f, 43.0f);
}

}  // namespace

// ---- the Continue button -------------------------------------------------------------------

ContinueButton addContinueButton(Group* parent) {
    ContinueButton c;
    float y = 580 + yShift;
    c.button = newImage(parent, "images/continue_btn.png", kContinueButton.w, kContinueButton.h);
    c.pressed = newImage(parent, "images/continue_btn_over.png", kContinueButton.w, kContinueButton.h);
    for (auto& img : {c.button, c.pressed}) {
        img->x = 480;
        img->y = y;
        img->alpha = 0;
    }
    c.caption = newText(parent, {.text = "(" + uiText(3) + ")", .font = myFont, .size = 30});
    c.caption->setFill(1, 1, 1);
    c.caption->anchorX = c.caption->anchorY = 0;
    // The caption is anchored at its top left corner, so it starts 5 units past the button's right
    // edge, the button being centred on 480.
    c.caption->x = 480 + kContinueButton.w / 2 + 5;
    c.caption->y = 560 + yShift;
    c.caption->alpha = 0;
    // Decided once, when the button is made; fadeIn reads isVisible and leaves a hidden caption
    // alone.
    c.caption->isVisible = !english();
    return c;
}

void ContinueButton::fadeIn(double delayMs, std::function<void()> done) const {
    // The callback hangs on the button's fade because the caption may have none.
    transitionTo(button, {.alpha = 1.0f}, {.time = 500, .delay = delayMs, .onComplete = std::move(done)});
    if (caption->isVisible) transitionTo(caption, {.alpha = 1.0f}, {.time = 500, .delay = delayMs});
}

bool ContinueButton::accepts(const TouchEvent& e, bool alphaTest) const {
    return tapAccepted(e) && (!alphaTest || button->alpha > 0.8f);
}

void ContinueButton::press() const {
    playSFX("sfx_button");
    pressed->alpha = 1;
}

void ContinueButton::fadeOut(std::function<void()> done) const {
    transitionTo(pressed, {.alpha = 0.0f}, {.time = 500});
    transitionTo(caption, {.alpha = 0.0f}, {.time = 500});
    transitionTo(button, {.alpha = 0.0f}, {.time = 500, .onComplete = std::move(done)});
}

// ---- caption cards -------------------------------------------------------------------------

std::shared_ptr<CaptionCard> addCaptionCard(Scene& scene, CaptionCardSetup setup) {
    auto card = std::make_shared<CaptionCard>();
    card->setup = std::move(setup);
    // Starts at 1 to leave the first page's picture showing; empty entries are allowed and
    // skipped.
    for (size_t i = 1; i < card->setup.pictures.size(); ++i)
        if (card->setup.pictures[i]) card->setup.pictures[i]->alpha = 0;

    // The bar is drawn first so that the text lies over it.
    card->bar = newRect(&scene, 480, 0, 1440, 20);
    card->bar->setFill(0, 0, 0);
    card->bar->anchorY = 0;
    card->bar->alpha = 0;
    card->text = newText(&scene, {.text = "", .font = myFont, .size = 30, .width = 900, .align = TextAlign::Center});
    card->text->setFill(0, 1, 1);
    card->text->anchorY = 0;
    card->text->x = 480;
    card->text->alpha = 0;
    // A card without pages passes 0, which showText turns into an empty string.
    card->showText(card->setup.pages.empty() ? 0 : card->setup.pages[0].text);
    card->button = addContinueButton(&scene);

    std::weak_ptr<CaptionCard> weak = card;
    card->button.button->onTouch([weak](const TouchEvent& e) {
        auto c = weak.lock();
        // With one page, page 1 passes this test and goes on to lastContinue. A card without pages
        // refuses every touch, and an ending that raises page past the last shuts the button off.
        if (!c || !c->button.accepts(e, c->setup.alphaTest) || c->page > int(c->setup.pages.size())) return true;
        c->button.press();
        if (c->page < int(c->setup.pages.size()))
            c->turnPage();
        else if (c->lastContinue)
            c->lastContinue(*c);
        return true;
    });
    // The card holds itself through its button's handler for the visit.
    card->button.pressed->onTouch([card](const TouchEvent&) { return false; });
    // The pressed picture lies over the button, so it must not be hit, or it would take the
    // touches meant for the button.
    card->button.pressed->isHitTestable = false;

    // Raised under the same flag that is passed to bringTextIn as releaseLock, which keeps the
    // count balanced.
    if (card->setup.holdBusyOnFirstPage) ++busy;
    card->bringTextIn(card->setup.firstTextDelay, card->setup.firstButtonDelay, card->setup.holdBusyOnFirstPage,
                      card->setup.pages.empty() || card->setup.pages[0].banner);
    return card;
}

// An id of 0, a negative one or one past the table gives an empty text. The text is set before its
// height is read, since the bar is sized from it: a text 70 high gets a bar of 90, with 5 units
// above it and 15 below.
void CaptionCard::showText(int gameText) {
    text->setText(gameText > 0 && size_t(gameText) < gametext.size() ? gametext[size_t(gameText)].text : "");
    float lift = captionLift();
    text->y = 5 - yShift - lift;
    bar->y = 0 - yShift - lift;
    bar->height = text->height + 20;
}

// Exactly one of three places lets the lock go when releaseLock is set: the button's callback, the
// early return without a banner, or the end of the text's fade. A page with a banner but no text
// still runs the text's fade, so its lock is released too, while the bar stays at alpha 0.
void CaptionCard::bringTextIn(double textDelay, double buttonDelay, bool releaseLock, bool banner) {
    // The first page lets go when its text is in; a turned page may wait for the button.
    bool atButton = releaseLock && page > 1 && setup.lockUntilButtonBack;
    button.fadeIn(buttonDelay, [atButton] {
        if (atButton) --busy;
    });
    if (!banner) {
        if (releaseLock && !atButton) --busy;
        return;
    }
    bool hasText = !text->text().empty();
    transitionTo(bar, {.alpha = hasText ? 0.85f : 0.0f}, {.time = 500, .delay = textDelay});
    transitionTo(text, {.alpha = 1.0f}, {.time = 500, .delay = textDelay, .onComplete = [releaseLock, atButton] {
                                             if (releaseLock && !atButton) --busy;
                                         }});
}

void CaptionCard::fadeOutAll() const {
    transitionTo(bar, {.alpha = 0.0f}, {.time = 500});
    transitionTo(text, {.alpha = 0.0f}, {.time = 500});
    button.fadeOut();
}

// Callers must check that a further page exists, because setup.pages is indexed here without a
// test. page counts from 1 and the lists from 0: going from page 1 to 2 gives index 1, the second
// entry.
void CaptionCard::turnPage() {
    // The lock is held until the new text is back, so that a second touch while the button
    // is still nearly opaque cannot turn a second page.
    ++busy;
    ++page;
    size_t i = size_t(page - 1);
    if (i < setup.pictures.size() && setup.pictures[i]) transitionTo(setup.pictures[i], {.alpha = 1.0f}, {.time = 400});
    transitionTo(bar, {.alpha = 0.0f}, {.time = 500});
    button.fadeOut();
    // The page is copied because the callback below needs it after this method has returned.
    const CaptionPage next = setup.pages[i];
    if (next.turnedTo) next.turnedTo();
    // A delay of 0 is a page's own choice; only a negative one falls back to the card's.
    double buttonDelay = next.buttonDelay >= 0 ? next.buttonDelay : setup.buttonDelay;
    // The swap waits until the old text is invisible, and the new delays count from there. With
    // the default delays the text is fully back 500 + 2000 + 500 = 3000 ms after the touch and the
    // button after 4500 ms, which is also when lockUntilButtonBack lets go.
    transitionTo(text, {.alpha = 0.0f}, {.time = 500, .onComplete = [this, next, buttonDelay] {
                                             showText(next.text);
                                             bringTextIn(setup.textDelay, buttonDelay, true, next.banner);
                                         }});
}

// ---- creature cards ------------------------------------------------------------------------

ScenePtr creatureCard(const CreatureCardSetup& setup) {
    SceneBuilder b;
    b.background(setup.background);
    const std::string& code = userSettings[5].text();
    // Must be read before setSlot below sets the flag, or the first talk would never be chosen.
    bool firstTalk = !slotSet(setup.first.flag);
    CreatureTalk talk = firstTalk ? setup.first : setup.second;
    if (firstTalk && !setup.firstTalkLanguage.empty() && code == setup.firstTalkLanguage) {
        talk.left = setup.firstTalkLeftThere;
        talk.width = setup.firstTalkWidthThere;
    }
    auto text = newText(b.scene.get(), {.text = size_t(talk.text) < gametext.size() ? gametext[size_t(talk.text)].text : "",
                                        .font = myFont,
                                        .size = code == "en" ? 30.0f : 28.0f,
                                        .width = talk.width,
                                        .align = code == "ar" ? TextAlign::Right : TextAlign::Left});
    text->setFill(0, 1, 1);
    text->anchorX = text->anchorY = 0;
    text->x = talk.left;
    text->y = firstTalk ? 5 : 60;

    ContinueButton cont = addContinueButton(b.scene.get());
    cont.fadeIn(1000);
    std::string location = setup.location;
    cont.button->onTouch([cont, location, run = b.run](const TouchEvent& e) {
        if (!cont.accepts(e, true)) return true;
        cont.press();
        // Undoes the menu mode that dialogue sets when the card is opened from its location.
        hud::changeHUDtoGame();
        leave(*run, location, "fade");
        return true;
    });

    // Opening the card is the step: it counts even if the app closes while it shows.
    markHintDone(talk.hint);
    setSlot(talk.flag);
    return b.build();
}

void showCreatureBubble(const ObjectPtr& bubble) {
    // Transitions left from an earlier showing would otherwise go on changing the same alpha and
    // scale.
    cancelTransitionsOf(bubble.get());
    bubble->alpha = 0;
    bubble->xScale = bubble->yScale = 0.1f;
    transitionTo(bubble, {.xScale = 1.0f, .yScale = 1.0f, .alpha = 1.0f}, {.time = 1200, .easing = Easing::OutElastic});
    // The delay counts from the start of the growth, so the bubble is gone after 3200 ms.
    transitionTo(bubble, {.alpha = 0.0f}, {.time = 1200, .delay = 2000});
}

// The two flags give three stages: the first talk opens freely, the second needs the wanted item
// selected, and once both are set a touch does nothing.
void talkToCreature(SceneRun& run, const Rect& hotspot, const CreatureCardSetup& setup, const ObjectPtr& bubble) {
    auto open = [&] { dialogue(setup.name)(run, hotspot); };
    if (!slotSet(setup.first.flag)) {
        open();
    } else if (!slotSet(setup.second.flag)) {
        itemUseTest({.item = setup.wantedItem,
                     .effect =
                         [&] {
                             // The card records the talk as it is built, within the change of
                             // scene; only then does the item leave, so that no moment saves it
                             // gone with the talk still to come.
                             open();
                             // If no change of scene is under way after open, the item stays in
                             // the satchel.
                             if (stagehand::changing()) updateInventory(itemName(setup.wantedItem), 0);
                         },
                     .emptyHand =
                         [&] {
                             // Only a bubble that is fully hidden starts, so repeated touches do
                             // not restart one still showing.
                             if (bubble && bubble->alpha == 0) showCreatureBubble(bubble);
                         }});
    }
}

}  // namespace qv::scenes
