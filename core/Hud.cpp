/*
 * Builds the controls that lie over the scenes and turns touches on them into scene changes,
 * sounds and inventory updates. build() creates the elements under localGroup and has to run
 * before the functions that use them; a static object passes it to the startup code. Each touch
 * handler acts only while the shared counter busy is 0, and takeNote() holds that counter up until
 * closeBook3() ends the note animation. The item row is a view of inv: a change edits inv,
 * rebuilds the row from page 0, shifts it to the wanted page and saves. Screen modes are rows of
 * one table that changeMode() turns into slides, most motion being started through move() under a
 * key.
 */
#include "core/Hud.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/Hints.hpp"
#include "core/HudPort.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "core/Startup.hpp"
#include "core/State.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"

namespace qv::hud {

GroupPtr localGroup;

namespace {

// ---- measures ------------------------------------------------------------------------------

float W() { return float(deviceWidth); }
float H() { return float(deviceHeight); }
float U() { return float(retinaMultiplier); }
float L() { return float(leftInset); }
float T() { return float(topInset); }
float R() { return float(rightInset); }
float B() { return float(bottomInset); }

// The "@3x" files serve the 2.3 and the 3 classes: sheets are cut by the file's own multiplier.
float sheetMultiplier() { return scaleFactor == "@3x" ? 3.0f : U(); }

double fileMultiplier(const std::filesystem::path& file) {
    std::string s = file.filename().string();
    for (int m : {2, 3, 4})
        if (s.find("@" + std::to_string(m) + "x.") != std::string::npos) return m;
    return 1;
}

// A piece of HUD art at the class's size: the file's pixels scaled from its own density, or,
// without the file, the size the art has at multiplier 1 times u.
std::shared_ptr<Image> art(Group* parent, const std::string& base, const char* ext, float baseW, float baseH, float ax = 0.5f,
                           float ay = 0.5f) {
    std::string name = base + scaleFactor + ext;
    float w = baseW * U(), h = baseH * U();
    if (auto file = Assets::find(name); !file.empty()) {
        Vec2 px = Assets::imageSize(name);
        // With U() at 2.3 and a "@3x" file 192 pixels wide, k is 2.3 / 3 and the width 147.2, the
        // same as a base width of 64 gives without the file. Base sizes therefore have to match
        // the art, or the layout changes when a file is absent.
        double k = U() / fileMultiplier(file);
        w = float(px.x * k);
        h = float(px.y * k);
    }
    auto img = newImage(parent, name, w, h);
    img->anchorX = ax;
    img->anchorY = ay;
    return img;
}

// One running move per element and property, so a later move replaces an earlier one.
std::map<std::string, TransitionId> g_moves;

// Keys name an element and a property, so "mapX" and "mapY" can run side by side while a second
// "mapY" cancels the first. An entry stays in g_moves after its move has ended: finding a key
// means that a move was started, not that it is still running.
void move(const std::string& key, const ObjectPtr& o, const Tween& to, double time, double delay, Easing easing,
          std::function<void()> done = {}) {
    if (auto it = g_moves.find(key); it != g_moves.end()) cancelTransition(it->second);
    g_moves[key] = transitionTo(o, to, {.time = time, .delay = delay, .easing = easing, .onComplete = std::move(done)});
}

bool began(const TouchEvent& e) { return e.phase == TouchEvent::Began; }

// The callback is optional, and there may be no current scene. Handlers that use this call it
// before changeScene(), while the scene being left is still the current one.
void cleanUpScene() {
    if (Scene* s = stagehand::currentScene())
        if (s->cleanUp) s->cleanUp();
}

// ---- the elements --------------------------------------------------------------------------

struct ItemWidget {
    GroupPtr group;
    std::shared_ptr<Sprite> icon;
    std::shared_ptr<Image> highlight;
    std::string name;
};

GroupPtr bar, itemRow, captionLayer, hintButton, bannerLayer, bookLayer, bubbleLayer;
std::shared_ptr<Image> barBg, barSafeFix, invNext, invPrev, menuBtn, mapBtn, prevArrow, nextArrow, backBtn, closeBtn;
std::shared_ptr<Image> hintOff, hintLit, hintGlow, pen;
std::shared_ptr<Sprite> satchel, book;
std::vector<ItemWidget> items;
// Counted from 0. The x of each item already contains the shift for this page, so page and
// positions have to change together.
int page = 0;
SheetPtr invSheet;
std::vector<ObjectPtr> bannerParts;
// 0 while no banner is shown; popText() sets it only once the new banner is in place.
int bannerId = 0;
TransitionId bannerFade = 0;
float penX = 0, penY = 0;  // where the pen was last left

// Places.
float menuShownY() { return H() - B(); }
float menuHiddenY() { return H() + 80 * U(); }
float hintShownX() { return L() + 8 * U(); }
float mapShownX() { return L() + 3 * U(); }
// Far enough out for the widest side button: it is 64 units wide and anchored at its left edge, so
// at -80 its right edge lies at -16.
float sideHiddenX() { return -80 * U(); }
float hintRestY() { return H() - B() - 18 * U(); }
float hintRaisedY() { return H() - B() - 115 * U(); }
float mapRestY() { return H() - B() - 13 * U(); }
float mapRaisedY() { return H() - B() - 60 * U(); }
float satchelShownX() { return L(); }
float satchelHiddenX() { return -82 * U(); }
float prevShownX() { return L() + 36 * U(); }
float prevHiddenX() { return -50 * U(); }
float nextShownX() { return W() - R() - 35 * U(); }
float nextHiddenX() { return W() + 50 * U(); }
float closeShownY() { return T() + 39 * U(); }
float closeHiddenY() { return -50 * U(); }
// The bar's art is placed with its top at H(), just below the screen, when the bar's own y is 0.
// Raising by 56 units plus the inset puts its bottom edge on H() - B(). Lowering to +56 also takes
// the caption, which stands partly above the art, off the screen.
float barRaisedY() { return -56 * U() - B(); }
float barLoweredY() { return 56 * U(); }
double barTime() { return 150 + 50 * retinaMultiplier; }
float itemX(int i) { return W() / 2 - 120 * U() + 48 * U() * float(i - 1); }  // i from 1, page 0
// The window holds the centres of one page: six items stand from -120 to +120 units around the
// middle. Their neighbours at -168 and +168 fall outside -137 to +123.
float windowLeft() { return W() / 2 - 137 * U(); }
float windowRight() { return W() / 2 + 123 * U(); }

void deselectInventoryItem();
void updateItemVisibility();
void updatePageArrows();
void shiftInventoryPage(int direction, int pages);
void showItemLabel(const std::string& name);
void openJournal();

// ---- buttons -------------------------------------------------------------------------------

bool onMenu(const TouchEvent& e) {
    if (!began(e) || busy != 0) return true;
    changeHUDfromGameToMenu();
    lowerInventory();
    playSFX("sfx_button");
    fadeOutChannel(3, 1000);
    cleanUpScene();
    stagehand::changeScene("mainmenu", "fadetocolor");
    return true;
}

bool onMapOrHints(const TouchEvent& e, const std::shared_ptr<DisplayObject>& button, float raisedY, const char* scene) {
    // The button answers only at exactly its raised place, which it reaches when the satchel bar
    // is up and its own slide has ended. At rest or on the way, the touch is swallowed without
    // effect.
    if (!began(e) || busy != 0 || button->y != raisedY) return true;
    lowerInventory();
    playSFX("sfx_button");
    cleanUpScene();
    stagehand::changeScene(scene, "fade");
    changeHUDfromGameToMap();
    return true;
}

bool onSatchel(const TouchEvent& e) {
    if (!began(e) || busy != 0) return true;  // swallowed whatever the lock, so nothing beneath reacts
    // The satchel's frame is the record of the bar's state: 1 is lowered, 2 is raised.
    // raiseInventory() and lowerInventory() set it at once, so a second touch during the slide
    // reverses the bar.
    if (satchel->frame() == 1) {
        playSFX("sfx_inv_open");
        raiseInventory();
    } else {
        playSFX("sfx_inv_close");
        lowerInventory();
    }
    return true;
}

bool onBack(const TouchEvent& e) {
    // Alpha serves as the enabled flag: hidden or still fading in or out, the button ignores the
    // touch.
    if (!began(e) || busy != 0 || backBtn->alpha != 1) return true;
    playSFX("sfx_button");
    cleanUpScene();
    // The saved setting names the scene to go back to; when it holds no text, a fixed scene takes
    // its place.
    stagehand::changeScene(userSettings[4].isText() ? userSettings[4].text() : "vl_intro1", "fade");
    return true;
}

bool onClose(const TouchEvent& e) {
    if (!began(e) || busy != 0) return true;
    playSFX("sfx_button");
    // Where the button leads depends on which flag is set, and the flag is cleared here so that
    // the next use starts afresh. With neither set, the screen was opened from the game and
    // returnScene tells where to go.
    if (isInstructions) {
        isInstructions = false;
        changeHUDfromGameToMenu();
        stagehand::changeScene("mainmenu", "fadetocolor");
    } else if (isOtherGames2) {
        isOtherGames2 = false;
        changeHUDfromGameToMenu();
        stagehand::changeScene("credits2", "fadetocolor", {.color = "black"});
    } else {
        changeHUDtoGame();
        cleanUpScene();
        stagehand::changeScene(returnScene, "fade");
    }
    return true;
}

// The journal page shown, brought into the range of pages found.
int journalPosition() {
    int n = int(unlockedJournalPages.size());
    int p = userSettings[6].integer(1);
    // A saved page 5 with three pages found gives 3. With none found the upper bound is raised to
    // 1, since std::clamp needs a range whose lower end is not above its upper end; callers must
    // still check for an empty list before indexing with the result.
    return std::clamp(p, 1, std::max(n, 1));
}

bool onPageArrow(const TouchEvent& e, int step) {
    auto& arrow = step > 0 ? nextArrow : prevArrow;
    // updatePagingButtons() dims an arrow to 0.5 at the end of the range, so this test also stops
    // a step past the first or last page.
    if (!began(e) || busy != 0 || arrow->alpha != 1) return true;
    playSFX("sfx_singlepageturn");
    if (isInstructions) {
        currentInstructionsPage += step;
        updatePagingButtons();
        stagehand::changeScene("instructions_page" + std::to_string(currentInstructionsPage), "fade");
        return true;
    }
    int n = int(unlockedJournalPages.size());
    int p = std::clamp(journalPosition() + step, 1, std::max(n, 1));
    userSettings[6] = Value(p);
    saveUserSettings();
    // Runs after the new position is stored, because the dimming is worked out from that setting.
    updatePagingButtons();
    if (n == 0) return true;
    const std::string& key = unlockedJournalPages[size_t(p - 1)];
    if (Scene* s = stagehand::currentScene()) {
        // The turn is left to the scene on show, which receives the key of the new page; no scene
        // change happens here.
        auto& turn = step > 0 ? s->goToNextJournalPage : s->goToPrevJournalPage;
        if (turn) turn(key);
    }
    return true;
}

// ---- the satchel bar -----------------------------------------------------------------------

void fadeCaption() {
    if (captionLayer->numChildren() > 0 && captionLayer->alpha > 0)
        move("caption", captionLayer, {.alpha = 0.0f}, 200, 0, Easing::Linear);
}

void deselectInventoryItem() {
    currentInv.clear();
    for (auto& w : items) w.highlight->alpha = 0;
    fadeCaption();
    // Also a bubble still waiting to fade in: it must not appear after the deselection.
    if (bubbleLayer->numChildren() > 0 && (bubbleLayer->alpha > 0 || g_moves.count("bubble")))
        move("bubble", bubbleLayer, {.alpha = 0.0f}, 200, 0, Easing::Linear);
}

bool inWindow(const Group& item) { return item.x >= windowLeft() && item.x <= windowRight(); }

// Positions count from 1 and are those of page 0; a caller that wants another page shifts the
// whole row afterwards.
ItemWidget makeItem(const std::string& name, int position) {
    ItemWidget w;
    w.name = name;
    w.group = newGroup(itemRow);
    w.group->x = itemX(position);
    w.group->y = 24 * U();
    int frame = itemId(name);
    w.icon = newSprite(w.group.get(), invSheet, {{.name = "normal", .start = 1, .count = 49}}, 46 * U() - 2, 48 * U() - 2);
    // The item's id is also its frame in the sheet. A name without a positive id falls back to
    // frame 1.
    w.icon->setFrame(frame > 0 ? frame : 1);
    w.highlight = art(w.group.get(), "images/invitem_hl", ".png", 46, 48);
    w.highlight->alpha = 0;
    auto hit = newHitArea(w.group.get(), 0, 0, 46 * U(), 48 * U());
    // The closure is kept by a child of the group, so it holds the group weakly: a shared pointer
    // would form a cycle and keep discarded items alive. Returning false lets a touch go on to
    // what lies beneath.
    hit->onTouch([name, place = std::weak_ptr<Group>(w.group)](const TouchEvent& e) {
        // An item of another page stands unseen beside the window (the next one under the
        // arrow): it is not there to be touched.
        auto g = place.lock();
        if (!g || !inWindow(*g)) return false;
        if (began(e) && busy == 0) selectItem(name);
        return true;
    });
    return w;
}

void updateItemVisibility() {
    for (auto& w : items) w.group->alpha = inWindow(*w.group) ? 1.0f : 0.0f;
}

// An arrow shows only if the row runs on past that side of the window. The touch handlers test for
// alpha 1, so hiding an arrow also switches it off.
void updatePageArrows() {
    invNext->alpha = !items.empty() && items.back().group->x > windowRight() ? 1.0f : 0.0f;
    invPrev->alpha = !items.empty() && items.front().group->x < windowLeft() ? 1.0f : 0.0f;
}

void moveItems(float dx) {
    for (auto& w : items) w.group->x += dx;
}

// One page is 288 units, six items of 48. Going back from page 1, the first item stands at -408
// from the middle, passes the -160 test and returns to -120. All pages asked for are covered in a
// single jump, without animation, and the selection is dropped because its item may leave the
// window.
void shiftInventoryPage(int direction, int pages) {
    if (direction > 0) {
        if (!items.empty() && items.back().group->x > W() / 2 + 100 * U()) moveItems(-288 * U() * float(pages));
        page += pages;
    } else {
        if (!items.empty() && items.front().group->x < W() / 2 - 160 * U()) moveItems(288 * U() * float(pages));
        page -= pages;
    }
    deselectInventoryItem();
    updateItemVisibility();
    updatePageArrows();
}

// Starts the item from invisible and half size, so it has to come after updateItemVisibility(),
// which would set the alpha back to 1 and spoil the fade.
void popIn(const ItemWidget& w) {
    w.group->alpha = 0;
    w.group->xScale = w.group->yScale = 0.5f;
    transitionTo(w.group, {.alpha = 1.0f}, {.time = 200, .delay = 200});
    transitionTo(w.group, {.xScale = 1.0f, .yScale = 1.0f}, {.time = 1500, .delay = 200, .easing = Easing::OutElastic});
}

// A name's caption: a final digit, and a space before it, are left out.
std::string captionOf(std::string name) {
    // "Key 2" and "Key2" both become "Key", so items with different names can share a caption.
    // Only one digit is dropped: "Key 12" becomes "Key 1".
    if (!name.empty() && name.back() >= '0' && name.back() <= '9') {
        name.pop_back();
        if (!name.empty() && name.back() == ' ') name.pop_back();
    }
    return name;
}

void showItemLabel(const std::string& name) {
    captionLayer->clear();
    // A fade left from an earlier deselection would otherwise go on and take the new caption with
    // it.
    if (auto it = g_moves.find("caption"); it != g_moves.end()) cancelTransition(it->second);
    captionLayer->alpha = 1;
    // The text is made without a parent first because the backing needs its width; it joins the
    // layer after the backing.
    auto text = newText(nullptr, {.text = captionOf(name), .font = myFont, .size = 15 * U()});
    auto back = newRoundedRect(captionLayer.get(), W() / 2, H() - 4 * U(), text->width + 50 * U(), 20 * U(), 10 * U());
    back->setFill(0, 0, 0);
    back->alpha = 0.7f;
    captionLayer->insert(text);
    text->x = W() / 2;
    text->y = H() - 4 * U();
    text->setFill(0, 1, 1);
}

void openJournal() {
    if (unlockedJournalPages.empty()) return;
    lowerInventory();
    playSFX("sfx_button");
    cleanUpScene();
    int p = journalPosition();
    // Writes the clamped page back, since updatePagingButtons(), called through the mode change
    // below, reads the setting as it stands.
    userSettings[6] = Value(p);
    stagehand::changeScene("journal_" + unlockedJournalPages[size_t(p - 1)], "fade");
    changeHUDfromGameToJournal();
}

// ---- the banner ----------------------------------------------------------------------------

void removeBanner() {
    // The fade has to be stopped first, or its completion would later remove whatever banner had
    // followed. Calling this with no banner on show changes nothing.
    if (bannerFade) cancelTransition(bannerFade);
    bannerFade = 0;
    for (auto& p : bannerParts) p->removeSelf();
    bannerParts.clear();
    bannerId = 0;
}

// ---- the journal-entry animation -----------------------------------------------------------

struct PenMove {
    // Times are in milliseconds from the start of the writing. The offsets are in layout units
    // from the pen's base point, not from the previous move: dx 19 at a multiplier of 2 means 38
    // to the right of the base.
    double delay, time;
    float dx, dy, rotation;
};
// Each delay equals the previous delay plus its time, as in 400 + 300 = 700, so no two moves of
// the pen overlap. Changing one time means shifting the delays after it. The last stroke ends at
// 1800.
constexpr PenMove kPenMoves[] = {
    {0, 100, 5, -9, -3},     {100, 100, 10, -11, -6}, {200, 100, 15, -10, -9}, {300, 100, 19, -13, -10},
    {400, 300, -5, 5, 0},    {700, 100, 3, 2, -3},    {800, 100, 9, -4, -6},   {900, 100, 14, -2, -9},
    {1000, 100, 17, -5, -10}, {1100, 300, -10, 10, 0}, {1400, 100, 0, 12, -3},  {1500, 100, 5, 6, -6},
    {1600, 100, 10, 8, -9},  {1700, 100, 15, 2, -10},
};

float penBaseX() { return W() / 2 - 40 * U(); }
float penBaseY() { return H() - 135 * U(); }

// Takes the first icon of the row as it stands now, whichever item that is. The row can be rebuilt
// during the animation, so the steps ask again instead of keeping the icon, and they have to allow
// for null.
std::shared_ptr<Sprite> journalIcon() { return items.empty() ? nullptr : items.front().icon; }

// The last step of the note animation: it releases the lock that takeNote() took, then shows a
// speech bubble built around the measured text.
void closeBook3() {
    --busy;
    bubbleLayer->clear();
    float textX = W() / 2 - 120 * U(), textY = H() - B() - 92 * U();
    auto text = newText(nullptr, {.text = uiText(11), .font = myFont, .size = 16 * U()});
    text->anchorX = 0;
    text->anchorY = 0;
    text->x = textX;
    text->y = textY;
    text->setFill(0, 0, 0);
    float capY = H() - B() - 80 * U();
    auto left = art(bubbleLayer.get(), "images/journalpop_left", ".png", 20, 40);
    left->x = W() / 2 - 130 * U();
    left->y = capY;
    auto right = art(bubbleLayer.get(), "images/journalpop_right", ".png", 20, 40);
    right->x = textX + text->width + 15 * U();
    right->y = capY;
    // The middle piece is stretched to fill the space between the inner edges of the two caps.
    // With caps 20 units wide, the left one ends where the text starts and the right one begins 5
    // units after its end, so a text of 200 units needs a middle of 205.
    float gapLeft = left->x + left->width / 2, gapRight = right->x - right->width / 2;
    auto middle = art(bubbleLayer.get(), "images/journalpop_middle", ".png", 1, 40);
    middle->width = std::max(1.0f, gapRight - gapLeft);
    middle->x = (gapLeft + gapRight) / 2;
    middle->y = capY;
    bubbleLayer->insert(text);
    bubbleLayer->alpha = 0;
    bubbleLayer->y = -10;
    // The fade-in and the drop use separate keys and run together. The drop ends 1200 ms after the
    // start and then waits 3000 ms before fading the bubble out; that fade reuses the key
    // "bubble", so a deselection in between can replace it.
    move("bubble", bubbleLayer, {.alpha = 1.0f}, 400, 200, Easing::Linear);
    move("bubbleDrop", bubbleLayer, {.y = 0.0f}, 1000, 200, Easing::OutElastic,
         [] { move("bubble", bubbleLayer, {.alpha = 0.0f}, 400, 3000, Easing::Linear); });
}

// Shrinks the book towards the bar while the first icon springs back from half size. The icon's
// alpha has been 0 since the book rose.
void bookBack() {
    auto icon = journalIcon();
    if (icon) icon->xScale = icon->yScale = 0.5f;
    transitionTo(book, {.alpha = 0.0f}, {.time = 300, .delay = 200});
    transitionTo(book, {.x = W() / 2 - 130 * U(), .y = H() - 14 * U(), .xScale = 0.1f, .yScale = 0.1f, .rotation = -20.0f},
                 {.time = 500, .easing = Easing::InOutQuad});
    // The lock is released when the icon is back, whether or not the bar was rebuilt meanwhile.
    if (icon) {
        transitionTo(icon, {.xScale = 1.0f, .yScale = 1.0f}, {.time = 1500, .delay = 200, .easing = Easing::OutElastic});
        transitionTo(icon, {.alpha = 1.0f}, {.time = 200, .delay = 300});
    }
    // 500 ms is when both the book's slide and its fade (200 + 300) end. The lock hangs on this
    // timer and not on the icon's transitions, so an empty row cannot leave the controls blocked.
    timerAfter(500, closeBook3);
}

void penWrites() {
    move("penAlpha", pen, {.alpha = 1.0f}, 100, 0, Easing::Linear);
    for (size_t i = 0; i < std::size(kPenMoves); ++i) {
        const PenMove& m = kPenMoves[i];
        bool last = i + 1 == std::size(kPenMoves);
        // Queued directly and not through move(): under a shared key each stroke would cancel the
        // one before. Only the last carries a completion, which begins the closing of the book.
        transitionTo(pen, {.x = penBaseX() + m.dx * U(), .y = penBaseY() + m.dy * U(), .rotation = m.rotation},
                     {.time = m.time, .delay = m.delay, .easing = Easing::Linear, .onComplete = last ? std::function<void()>([] {
                         book->setSequence("close");
                         book->play();
                         // Stored so that the next note finds the pen where this one left it: 15
                         // units right of the base after the last stroke, and 20 above it after
                         // the lift.
                         penX = pen->x;
                         penY = penBaseY() - 20 * U();
                         move("penAlpha", pen, {.alpha = 0.0f}, 200, 0, Easing::Linear);
                         transitionTo(pen, {.y = penY, .rotation = 0.0f}, {.time = 200});
                         // The "close" sequence takes 800 ms, so the book starts back just as it
                         // has shut.
                         timerAfter(800, bookBack);
                     })
                                                                                                     : std::function<void()>()});
    }
}

}  // namespace

// ---- modes ---------------------------------------------------------------------------------

namespace {

// One slide of a mode: an element to its shown ("in") or hidden place, or left where it is.
enum class Place { In, Out, Stay };
// The time and delay are in milliseconds and have no effect when the place is Stay.
struct Slide {
    Place place;
    double time, delay;
};
constexpr Slide kInLater{Place::In, 400, 300}, kOutLater{Place::Out, 400, 300}, kStay{Place::Stay, 0, 0};
constexpr Slide out(double time) { return {Place::Out, time, 0}; }

// The four modes as one table: menu button, satchel, map and hint buttons, page arrows, close button.
struct Mode {
    Slide menu, satchel, sideButtons, arrows, close;
};
// The values stand in the order of the fields of Mode. In kGame the controls wait 300 ms before
// moving; kMap leaves the page arrows where they are.
constexpr Mode kGame{kInLater, kInLater, kInLater, kOutLater, kOutLater};
constexpr Mode kJournal{out(300), out(200), out(200), kInLater, kInLater};
constexpr Mode kMap{out(200), out(200), out(320), kStay, kInLater};
constexpr Mode kMenu{out(200), out(200), out(320), out(200), out(200)};

// Elements slow down as they arrive and speed up as they leave. With Stay nothing is started or
// cancelled, so a slide already running goes on.
void slideTo(const std::string& key, const ObjectPtr& o, const Slide& s, Tween shown, Tween hidden) {
    if (s.place == Place::Stay) return;
    bool in = s.place == Place::In;
    move(key, o, in ? shown : hidden, s.time, s.delay, in ? Easing::OutQuad : Easing::InQuad);
}

// The bar goes down first in each mode, which also clears the selection. That starts vertical
// moves of the map and hint buttons; the sideways slides below have their own keys and therefore
// do not cancel them.
void changeMode(const Mode& m) {
    lowerInventory();
    slideTo("menu", menuBtn, m.menu, {.y = menuShownY()}, {.y = menuHiddenY()});
    slideTo("satchel", satchel, m.satchel, {.x = satchelShownX()}, {.x = satchelHiddenX()});
    slideTo("mapX", mapBtn, m.sideButtons, {.x = mapShownX()}, {.x = sideHiddenX()});
    slideTo("hintX", hintButton, m.sideButtons, {.x = hintShownX()}, {.x = sideHiddenX()});
    slideTo("prev", prevArrow, m.arrows, {.x = prevShownX()}, {.x = prevHiddenX()});
    slideTo("next", nextArrow, m.arrows, {.x = nextShownX()}, {.x = nextHiddenX()});
    slideTo("close", closeBtn, m.close, {.y = closeShownY()}, {.y = closeHiddenY()});
}

}  // namespace

void changeHUDtoGame() { changeMode(kGame); }

void changeHUDfromGameToJournal() {
    updatePagingButtons();  // before the slides, so the arrows arrive dimmed where they must
    changeMode(kJournal);
}

void changeHUDfromGameToMap() { changeMode(kMap); }
void changeHUDfromGameToMenu() { changeMode(kMenu); }

void showBackButton() { move("back", backBtn, {.alpha = 1.0f}, 800, 0, Easing::Linear); }
void hideBackButton() { move("back", backBtn, {.alpha = 0.0f}, 800, 0, Easing::Linear); }

void updatePagingButtons() {
    prevArrow->alpha = nextArrow->alpha = 1;
    if (isInstructions) {
        if (currentInstructionsPage == 1) prevArrow->alpha = 0.5f;
        if (currentInstructionsPage == totalInstructionsPages) nextArrow->alpha = 0.5f;
    } else {
        // Uses the stored page unclamped. With no pages found, page 1 meets both tests and both
        // arrows are dimmed; with three pages, page 2 leaves both bright.
        int p = userSettings[6].integer(1);
        if (p <= 1) prevArrow->alpha = 0.5f;
        if (p >= int(unlockedJournalPages.size())) nextArrow->alpha = 0.5f;
    }
}

// ---- the satchel bar -----------------------------------------------------------------------

void setInventoryItems() {
    // Throws the old widgets away and makes new ones in the order of inv, so pointers to earlier
    // icons no longer refer to the row on show. The page always returns to 0; callers that want to
    // keep it must save it beforehand.
    itemRow->clear();
    items.clear();
    for (size_t i = 0; i < inv.size(); ++i) items.push_back(makeItem(inv[i], int(i) + 1));
    page = 0;
    updateItemVisibility();
    updatePageArrows();
}

void raiseInventory() {
    satchel->setFrame(2);
    // Rebuilding on each raise brings in changes made to inv while the bar was down. It also makes
    // a second call on a raised bar harmless apart from the return to page 0.
    setInventoryItems();
    move("bar", bar, {.y = barRaisedY()}, barTime(), 0, Easing::OutQuad);
    // In a close-up the two side buttons are hidden instead of lifted; lowerInventory() makes them
    // visible again in either case.
    if (!isCloseUp) {
        move("mapY", mapBtn, {.y = mapRaisedY()}, 300, 0, Easing::OutQuad);
        move("hintY", hintButton, {.y = hintRaisedY()}, 300, 0, Easing::OutQuad);
    } else {
        mapBtn->alpha = 0;
        hintButton->alpha = 0;
    }
}

void lowerInventory() {
    deselectInventoryItem();
    satchel->setFrame(1);
    mapBtn->alpha = 1;
    hintButton->alpha = 1;
    move("bar", bar, {.y = barLoweredY()}, barTime(), 0, Easing::InQuad);
    move("mapY", mapBtn, {.y = mapRestY()}, 300, 0, Easing::InOutQuad);
    move("hintY", hintButton, {.y = hintRestY()}, 300, 0, Easing::InOutQuad);
    // The items are not moved back here; the next raise rebuilds them at the positions of page 0.
    page = 0;
}

// Gives an item: it joins the end of inv, the bar rises and the row jumps to the last page, where
// the new item pops in.
void updateInventory(int item) {
    deselectInventoryItem();
    if (carries(item)) {
        // Giving is idempotent: a scene that gives again after a restart adds nothing.
        raiseInventory();
        saveInventory();
        return;
    }
    inv.push_back(itemName(item));
    raiseInventory();
    int n = int(items.size());
    if (n > 6) {
        // Rounds up to whole pages and counts from 0: 7 or 12 items give page 1, 13 give page 2.
        // The row has just been rebuilt on page 0, so the full distance is applied.
        int last = (n + 5) / 6 - 1;
        moveItems(-288 * U() * float(last));
        page = last;
    }
    updateItemVisibility();
    updatePageArrows();
    if (!items.empty()) popIn(items.back());
    saveInventory();
}

// Takes an item away; a name that is not carried leaves inv as it was, though the row is still
// rebuilt and saved. Mode 0 also lowers the bar, and other values leave it where it is.
void updateInventory(const std::string& name, int mode) {
    deselectInventoryItem();
    if (auto it = std::find(inv.begin(), inv.end(), name); it != inv.end()) inv.erase(it);
    setInventoryItems();
    if (mode == 0) lowerInventory();
    saveInventory();
}

void updateInventory(const std::string& oldName, const std::string& newName) {
    deselectInventoryItem();
    // Kept before the rebuild, which resets page to 0; the shift below then brings the player back
    // to the same page.
    int shown = page;
    int k = -1;
    if (auto it = std::find(inv.begin(), inv.end(), oldName); it != inv.end()) {
        *it = newName;
        k = int(it - inv.begin());
    }
    // The new item takes the old one's place in inv, so its index still fits the rebuilt row. If
    // the old name is not found, k stays -1 and nothing pops in.
    setInventoryItems();
    shiftInventoryPage(+1, shown);
    if (k >= 0 && size_t(k) < items.size()) popIn(items[size_t(k)]);
    saveInventory();
}

void selectItem(const std::string& name) {
    // A second touch on the selected item puts it down again.
    if (name == currentInv) {
        currentInv.clear();
        for (auto& w : items) w.highlight->alpha = 0;
        fadeCaption();
        return;
    }
    // Once a page has been found, touching this item opens the journal and never makes it the
    // current item. Before that it is selected like the others.
    if (name == itemName(1) && !unlockedJournalPages.empty()) {
        openJournal();
        return;
    }
    currentInv = name;
    playSFX("sfx_click");
    for (auto& w : items) w.highlight->alpha = w.name == name ? 1.0f : 0.0f;
    showItemLabel(name);
}

int inventoryPage() { return page; }
// False until build() has made the satchel.
bool inventoryRaised() { return satchel && satchel->frame() == 2; }

// ---- the banner ----------------------------------------------------------------------------

void popText(int id) {
    ScopeGuard core(Scope::root());  // the banner's fade is the display's, not the scene's
    removeBanner();
    // The previous fade may have left the layer partly or fully transparent.
    bannerLayer->alpha = 1;
    if (id == 0) id = Engine::get().randomInt(1, 3);
    // An id outside the table shows nothing, but the banner that was up has already been removed.
    if (id < 1 || size_t(id) >= gametext.size()) return;
    // The text is set narrower while the close button stands at its shown place.
    float width = closeBtn->y == closeShownY() ? 350 * U() : 450 * U();
    const TextEntry& entry = gametext[size_t(id)];
    auto text = newText(nullptr, {.text = entry.text, .font = myFont, .size = 15 * U(), .width = width, .align = TextAlign::Center});
    text->anchorY = 0;
    text->x = W() / 2;
    text->y = 9;
    if (entry.flag == 1)
        text->setFill(0, 1, 1);
    else
        text->setFill(1, 0.8f, 0);
    // Measured in layout units so that the time does not depend on the device class. A height of
    // 120 at a multiplier of 2 is 60, which stays for 4500 ms before the fade of 1000.
    float heightU = text->height / U();
    double stay = heightU < 50 ? 4000 : heightU < 80 ? 4500 : 5000;
    auto back = newRect(bannerLayer.get(), W() / 2, 0, W(), text->height + 20);
    back->anchorY = 0;
    back->setFill(0, 0, 0);
    back->alpha = 0.85f;
    bannerLayer->insert(text);
    bannerParts = {back, text};
    bannerId = id;
    bannerFade = transitionTo(bannerLayer, {.alpha = 0.0f}, {.time = 1000, .delay = stay, .easing = Easing::Linear, .onComplete = [] {
                                  // Cleared first, so that removeBanner() does not cancel the
                                  // transition whose completion is running.
                                  bannerFade = 0;
                                  removeBanner();
                              }});
}

void clearText() { removeBanner(); }

int bannerText() { return bannerId; }

// ---- the journal-entry animation -----------------------------------------------------------

void takeNote(const std::string& key, bool replay) {
    // Plays for a page not yet found, or again for a known one when replay is set. Both early
    // returns come before busy is raised, so a refused key cannot leave the controls locked.
    bool known = std::find(unlockedJournalPages.begin(), unlockedJournalPages.end(), key) != unlockedJournalPages.end();
    if (known && !replay) return;
    bool pageKey = false;
    for (int i = 1; i <= 11; ++i) pageKey = pageKey || key == "page" + std::to_string(i);
    if (!pageKey) return;
    ScopeGuard core(Scope::root());  // the animation outlives the scene that asked for it
    playSFX("sfx_journalentry");
    // Taken here and released in closeBook3() after a chain of timers: writing starts at 1500 ms
    // and lasts 1800, closing takes 800 and the return 500, about 4.6 seconds in all. A step that
    // breaks the chain would leave the controls blocked.
    ++busy;
    if (!known) {
        unlockedJournalPages.push_back(key);
        saveUnlockedJournalPages();
    }
    // The journal will open on the last page found, which is the new one unless this is a replay.
    userSettings[6] = Value(int(unlockedJournalPages.size()));
    saveUserSettings();
    deselectInventoryItem();
    // Rebuilds the row, so the first icon exists by the time the book rises in its place.
    raiseInventory();

    // The wait lets the bar come up first: its slide takes 250 ms at a multiplier of 2. The slide
    // of the book then ends at 800, when the opening starts.
    timerAfter(300, [] {
        if (auto icon = journalIcon()) icon->alpha = 0;
        book->alpha = 1;
        book->x = W() / 2 - 150 * U();
        book->y = H() + 14 * U();
        book->xScale = book->yScale = 0.5f;
        book->rotation = -20;
        book->setSequence("open");
        book->setFrame(1);
        transitionTo(book, {.x = W() / 2 - 140 * U(), .y = H() - 38 * U(), .xScale = 1.0f, .yScale = 1.0f, .rotation = 0.0f},
                     {.time = 500, .easing = Easing::InOutQuad});
    });
    timerAfter(800, [] {
        book->setSequence("open");
        book->play();
        pen->x = penX;
        pen->y = penY;
        move("penAlpha", pen, {.alpha = 1.0f}, 200, 500, Easing::Linear);
    });
    timerAfter(1500, penWrites);
}

// ---- building ------------------------------------------------------------------------------

void build() {
    // The elements are made in the root scope, so they are not tied to the scene that happens to
    // be current.
    ScopeGuard core(Scope::root());
    g_moves.clear();
    localGroup = newGroup(&Engine::get().stage());
    float u = U(), gm = sheetMultiplier();

    // 1. The satchel bar.
    bar = newGroup(localGroup);
    barBg = art(bar.get(), "images/inventory_bg", ".jpg", 380, 56, 0.5f, 1);
    barBg->x = W() / 2;
    barBg->y = H() + 56 * u;
    barBg->setMask("images/inventory_bg" + scaleFactor + "_mask.jpg", barBg->width, barBg->height);
    barSafeFix = art(bar.get(), "images/inventory_bg_safefix", ".png", 380, 40, 0.5f, 1);
    barSafeFix->x = W() / 2;
    barSafeFix->y = H() + 56 * u;
    barSafeFix->yScale = -1;  // hangs below the bar into the bottom inset
    for (auto& part : {barBg, barSafeFix})
        part->onTouch([](const TouchEvent& e) {
            if (began(e) && busy == 0) deselectInventoryItem();
            return true;
        });
    itemRow = newGroup(bar);
    itemRow->y = H() + 8 * u;
    captionLayer = newGroup(bar);
    invNext = art(bar.get(), "images/invarrow_on", ".png", 20, 30);
    invNext->x = W() / 2 + 160 * u;
    invNext->y = H() + 29 * u;
    invPrev = art(bar.get(), "images/invarrow_on", ".png", 20, 30);
    invPrev->x = W() / 2 - 161 * u;
    invPrev->y = H() + 29 * u;
    // The same art as the next arrow, mirrored.
    invPrev->xScale = -1;
    invNext->alpha = invPrev->alpha = 0;
    invNext->onTouch([](const TouchEvent& e) {
        if (began(e) && busy == 0 && invNext->alpha == 1) {
            playSFX("sfx_button");
            shiftInventoryPage(+1, 1);
        }
        return true;
    });
    invPrev->onTouch([](const TouchEvent& e) {
        if (began(e) && busy == 0 && invPrev->alpha == 1) {
            playSFX("sfx_button");
            shiftInventoryPage(-1, 1);
        }
        return true;
    });
    // The cutting data comes from inv_sheetData; the 49 frames here must agree with the count in
    // makeItem().
    auto sheet = std::make_shared<ImageSheet>();
    sheet->path = inv_sheetData.image;
    sheet->frameWidth = inv_sheetData.frameWidth;
    sheet->frameHeight = inv_sheetData.frameHeight;
    sheet->numFrames = 49;
    sheet->border = 1;
    sheet->sheetWidth = inv_sheetData.sheetWidth;
    sheet->sheetHeight = inv_sheetData.sheetHeight;
    invSheet = sheet;
    items.clear();
    page = 0;

    // 2. Menu button.
    menuBtn = art(localGroup.get(), "images/menu_btn_up", ".png", 64, 64, 1, 1);
    menuBtn->x = W() - R();
    menuBtn->y = menuHiddenY();
    menuBtn->onTouch(onMenu);

    // 3. Hint button: the unlit magnifier takes the touches; the lit one shows through its mask.
    hintButton = newGroup(localGroup);
    hintButton->x = sideHiddenX();
    hintButton->y = hintRestY();
    hintOff = art(hintButton.get(), "images/mag_button_off", ".png", 64, 64, 0, 1);
    hintLit = art(hintButton.get(), "images/mag_button", ".png", 64, 64, 0, 1);
    hintLit->setMask("images/mag_button_mask" + scaleFactor + ".png");
    hintLit->setMaskPosition(0, -23 * u);
    hintGlow = art(hintButton.get(), "images/mag_button_glow", ".png", 64, 64, 0, 1);
    hintGlow->alpha = 0;
    hintOff->onTouch([](const TouchEvent& e) { return onMapOrHints(e, hintButton, hintRaisedY(), "hints"); });

    // 4. Map button.
    mapBtn = art(localGroup.get(), "images/map_button", ".png", 64, 48, 0, 1);
    mapBtn->x = sideHiddenX();
    mapBtn->y = mapRestY();
    mapBtn->onTouch([](const TouchEvent& e) { return onMapOrHints(e, mapBtn, mapRaisedY(), "map"); });

    // 5. The satchel.
    auto satchelSheet = std::make_shared<ImageSheet>();
    satchelSheet->path = "images/imagesheet_satchel" + scaleFactor + ".png";
    // Cells are cut with the file's multiplier, less a border of 1 on each side: at 3 a cell is
    // 192, the frame 190 and the sheet 384 by 192. The sprite's shown size uses u instead, so
    // class 2.3 cuts at 3 but draws at 2.3.
    satchelSheet->frameWidth = satchelSheet->frameHeight = int(std::lround(64 * gm - 2));
    satchelSheet->numFrames = 2;
    satchelSheet->border = 1;
    satchelSheet->sheetWidth = int(std::lround(128 * gm));
    satchelSheet->sheetHeight = int(std::lround(64 * gm));
    satchel = newSprite(localGroup.get(), satchelSheet, {{.name = "satchel", .start = 1, .count = 2}}, 64 * u - 2, 64 * u - 2);
    satchel->anchorX = 0;
    satchel->anchorY = 1;
    satchel->x = satchelHiddenX();
    satchel->y = H() - B();
    satchel->setFrame(1);
    satchel->onTouch(onSatchel);

    // 6, 7. The page arrows.
    prevArrow = art(localGroup.get(), "images/journal_prevbutton_up", ".png", 50, 60);
    prevArrow->x = prevHiddenX();
    prevArrow->y = H() / 2;
    prevArrow->onTouch([](const TouchEvent& e) { return onPageArrow(e, -1); });
    nextArrow = art(localGroup.get(), "images/journal_nextbutton_up", ".png", 50, 60);
    nextArrow->x = nextHiddenX();
    nextArrow->y = H() / 2;
    nextArrow->onTouch([](const TouchEvent& e) { return onPageArrow(e, +1); });

    // 8. The back button.
    backBtn = art(localGroup.get(), "images/backbutton", ".png", 64, 64, 0, 1);
    backBtn->x = L() + 3 * u;
    backBtn->y = H() - B() - 70 * u;
    backBtn->alpha = 0;
    backBtn->onTouch(onBack);

    // 9, 10, 11. Banner, book and pen, bubble.
    bannerLayer = newGroup(localGroup);
    bannerParts.clear();
    bannerId = 0;
    bannerFade = 0;
    bookLayer = newGroup(localGroup);
    auto bookSheet = std::make_shared<ImageSheet>();
    bookSheet->path = "images/imagesheet_book" + scaleFactor + ".png";
    // The sheet is 480 by 512 units, three columns of 160 and four rows of 128, which makes the 12
    // frames.
    bookSheet->frameWidth = int(std::lround(160 * gm - 2));
    bookSheet->frameHeight = int(std::lround(128 * gm - 2));
    bookSheet->numFrames = 12;
    bookSheet->border = 1;
    bookSheet->sheetWidth = int(std::lround(480 * gm));
    bookSheet->sheetHeight = int(std::lround(512 * gm));
    book = newSprite(bookLayer.get(), bookSheet,
                     {{.name = "open", .start = 1, .count = 12, .time = 800, .loopCount = 1},
                      {.name = "close", .frames = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, .time = 800, .loopCount = 1}},
                     160 * u - 2, 128 * u - 2);
    book->anchorX = 0;
    book->anchorY = 1;
    book->x = W() / 2 - 150 * u;
    book->y = H() + 14 * u;
    book->rotation = -20;
    book->xScale = book->yScale = 0.5f;
    book->alpha = 0;
    pen = art(bookLayer.get(), "images/pen", ".png", 40, 60);
    penX = penBaseX();
    penY = penBaseY();
    pen->x = penX;
    pen->y = penY;
    pen->alpha = 0;
    bubbleLayer = newGroup(localGroup);
    bubbleLayer->alpha = 0;

    // 12. The close button.
    closeBtn = art(localGroup.get(), "images/journal_xbutton_up", ".png", 50, 50);
    closeBtn->x = W() - R() - 36 * u;
    closeBtn->y = closeHiddenY();
    closeBtn->onTouch(onClose);

    // Other code reaches these functions through the port, so they have to be assigned after the
    // elements they use exist.
    HudPort& port = hudPort();
    port.showBackButton = showBackButton;
    port.hideBackButton = hideBackButton;
    port.changeHUDtoGame = changeHUDtoGame;
    port.changeHUDfromGameToMenu = changeHUDfromGameToMenu;
    port.clearText = clearText;
    port.lowerInventory = lowerInventory;
    port.setInventoryItems = setInventoryItems;
    hintButtonView().setMaskOffset = [](double offset) {
        if (hintLit) hintLit->setMaskPosition(0, float(offset) * U());
    };
    hintButtonView().flashGlow = [] {
        ScopeGuard core(Scope::root());
        move("glow", hintGlow, {.alpha = 1.0f}, 200, 0, Easing::Linear,
             [] { move("glow", hintGlow, {.alpha = 0.0f}, 1000, 200, Easing::Linear); });
    };
}

// Removes the elements and empties the hint button's view, whose callbacks work on elements that
// are now gone. build() can make everything again.
void teardown() {
    if (localGroup) localGroup->removeSelf();
    localGroup = bar = itemRow = captionLayer = hintButton = bannerLayer = bookLayer = bubbleLayer = nullptr;
    items.clear();
    bannerParts.clear();
    g_moves.clear();
    hintButtonView() = {};
}

// ---- where the controls stand --------------------------------------------------------------

bool controlCentre(const std::string& name, float& x, float& y) {
    // Gives the centre as it is at the moment, so a control that is slid out reports a place off
    // the screen. An unknown name, or a control not yet built, returns false and leaves x and y
    // untouched.
    std::shared_ptr<DisplayObject> o;
    if (name == "satchel") o = satchel;
    else if (name == "menu") o = menuBtn;
    else if (name == "map") o = mapBtn;
    else if (name == "hints") o = hintOff;
    else if (name == "back") o = backBtn;
    else if (name == "close") o = closeBtn;
    else if (name == "prev") o = prevArrow;
    else if (name == "next") o = nextArrow;
    if (!o) return false;
    // The controls have different anchors, some at a corner, so x and y alone are not the centre;
    // the box origin plus half the size is.
    Vec2 b = o->boxOrigin();
    Vec2 c = o->localToContent(b.x + o->width / 2, b.y + o->height / 2);
    x = c.x;
    y = c.y;
    return true;
}

// Searches the row as last built, including items on other pages, whose centres lie outside the
// window. A group's own origin is the item's centre, because its art is anchored in the middle.
bool itemCentre(int item, float& x, float& y) {
    const std::string& name = itemName(item);
    for (auto& w : items)
        if (w.name == name) {
            Vec2 c = w.group->localToContent(0, 0);
            x = c.x;
            y = c.y;
            return true;
        }
    return false;
}

namespace {
// Its constructor runs during static initialisation and only stores build for later. The order
// across source files is not fixed by the language, so it should not come to rely on other files'
// globals.
struct Registration {
    Registration() { setHudBuilder(build); }
} registration;
}  // namespace

}  // namespace qv::hud
