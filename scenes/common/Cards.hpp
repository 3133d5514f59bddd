// The full-screen cards: caption cards (pictures with a passage each in a black bar along the
// top) and creature cards (one creature's speech), both left by the Continue button.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

// The Continue button, its pressed picture and, in every language but English, its caption.
struct ContinueButton {
    std::shared_ptr<Image> button, pressed;
    std::shared_ptr<Text> caption;
    // Button and caption come in over 500 ms after the delay; `done` runs when the button is in.
    void fadeIn(double delayMs, std::function<void()> done = {}) const;
    // First contact, busy 0 and, with `alphaTest`, the button more than 80 % there.
    bool accepts(const TouchEvent& e, bool alphaTest) const;
    // "sfx_button" and the pressed picture: the press's only feedback.
    void press() const;
    // Every part fades out over 500 ms; `done` runs when the button's fade has ended.
    void fadeOut(std::function<void()> done = {}) const;
};
ContinueButton addContinueButton(Group* parent);

// ---- caption cards -------------------------------------------------------------------------

struct CaptionPage {
    int text = 0;             // game text id; 0: no caption on this page
    double buttonDelay = -1;  // negative: the card's
    bool banner = true;       // false: the text is set, but neither it nor its bar comes in
    std::function<void()> turnedTo = {};  // runs as Continue turns to this page
};

struct CaptionCardSetup {
    // One per page where the card has them; all but the first hidden. A page whose entry is
    // empty keeps the picture before it.
    std::vector<ObjectPtr> pictures;
    std::vector<CaptionPage> pages;
    double firstTextDelay = 2000, firstButtonDelay = 3500;  // the first page, from the build
    double textDelay = 2000, buttonDelay = 3500;            // later pages, from the page swap
    bool alphaTest = true;             // the button answers only once it is more than 80 % there
    bool holdBusyOnFirstPage = false;  // the lock is held until the first text is in
    // A page turned holds the lock until the button is back rather than until the text is in.
    bool lockUntilButtonBack = false;
};

class CaptionCard {
public:
    int page = 1;  // the page shown; past the last once the ending has begun
    std::shared_ptr<Text> text;
    std::shared_ptr<Shape> bar;
    ContinueButton button;
    // The card's own ending, run by Continue on the last page (after the press).
    std::function<void(CaptionCard&)> lastContinue;
    // Bar, text, button, pressed picture and caption fade out over 500 ms.
    void fadeOutAll() const;

    CaptionCardSetup setup;
    void showText(int gameText);
    void turnPage();
    void bringTextIn(double textDelay, double buttonDelay, bool releaseLock, bool banner = true);
};
// Adds the bar, the text and the Continue button above the scene's own pictures.
std::shared_ptr<CaptionCard> addCaptionCard(Scene& scene, CaptionCardSetup setup);

// ---- creature cards ------------------------------------------------------------------------

struct CreatureTalk {
    int flag = 0, text = 0, hint = 0;
    float left = 20, width = 600;
};

struct CreatureCardSetup {
    std::string name;        // the card's scene name
    std::string location;    // where it is opened and where Continue returns
    std::string background;  // the creature's picture
    CreatureTalk first, second;
    int wantedItem = 0;
    // Where the first talk's box stands in one language, when it differs there.
    std::string firstTalkLanguage = {};
    float firstTalkLeftThere = 0, firstTalkWidthThere = 0;
};

// Builds the card and does the talk's bookkeeping: opening it is the step itself.
ScenePtr creatureCard(const CreatureCardSetup& setup);
// The creature's hotspot in its location; `bubble` answers an empty hand.
void talkToCreature(SceneRun& run, const Rect& hotspot, const CreatureCardSetup& setup, const ObjectPtr& bubble);
void showCreatureBubble(const ObjectPtr& bubble);

}  // namespace qv::scenes
