// The creature card on a test card: its text box per language and talk, its bookkeeping and
// its Continue button.
#include "core/NewGame.hpp"
#include "scenes/common/Cards.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// Builds a creature card from a setup of its own and checks what the player sees and what the game
// records. Each test enters an empty home scene first and then opens the card, so the card is
// built anew. One test takes the text box through languages and both talks; the other follows
// slots, hints and the button's timing over two openings. The slot spare20 carries the state
// between openings: unset, the card shows text 94; set, it shows text 95.
const CreatureCardSetup kCard{.name = "tq_closeup_creature",
                             .location = "tq_card_home",
                             .background = "images/tq_closeup_creature_bg.jpg",
                             .first = {.flag = spare20, .text = 94, .hint = 52, .left = 350},
                             .second = {.flag = spare28, .text = 95, .hint = 67, .left = 350},
                             .wantedItem = 30,
                             .firstTalkLanguage = "de",
                             .firstTalkLeftThere = 320,
                             .firstTalkWidthThere = 630};

// Runs while the globals are initialized, after kCard above it, so both names are registered
// before a test enters them. The empty home gives Continue a scene to return to.
const bool g_registered = [] {
    registerScene(kCard.name, [] { return creatureCard(kCard); });
    registerScene("tq_card_home", [] { return std::make_shared<Scene>(); });
    return true;
}();

class CreatureCard : public SceneFixture {};

TEST_F(CreatureCard, TextBoxBySizeAlignmentAndPlacePerLanguage) {
    struct Case {
        const char* language;
        bool firstTalkDone;
        float size;
        TextAlign align;
        float x, y, width;
    } cases[] = {
        {"en", false, 30, TextAlign::Left, 350, 5, 600},  {"de", false, 28, TextAlign::Left, 320, 5, 630},
        {"de", true, 28, TextAlign::Left, 350, 60, 600},  {"ar", false, 28, TextAlign::Right, 350, 5, 600},
        {"fr", false, 28, TextAlign::Left, 350, 5, 600},  {"en", true, 30, TextAlign::Left, 350, 60, 600},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.firstTalkDone ? " second talk" : " first talk"));
        enter("tq_card_home");
        ASSERT_TRUE(changeLanguage(c.language));
        // Opening the card sets these slots itself, so both are written back before each entry.
        // Without that, a first-talk row could find spare20 still set and get text 95.
        gameData[spare20] = Value(c.firstTalkDone);
        gameData[spare28] = Value(false);
        enter(kCard.name);
        Text* t = textShowing(gametext[c.firstTalkDone ? 95 : 94].text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->options().size, c.size);
        EXPECT_EQ(t->options().align, c.align);
        EXPECT_EQ(t->options().width, c.width);
        EXPECT_EQ(t->x, c.x);
        EXPECT_EQ(t->y, c.y);
        EXPECT_EQ(t->anchorX, 0);
        EXPECT_EQ(t->anchorY, 0);
        EXPECT_EQ(t->fill.r, 0);
        EXPECT_EQ(t->fill.g, 1);
        // The caption beside Continue shows in every language but English.
        Text* caption = textShowing("(" + uiText(3) + ")");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->isVisible, std::string(c.language) != "en");
    }
}

TEST_F(CreatureCard, OpeningIsTheStepAndContinueWaitsForTheButton) {
    ASSERT_TRUE(start());
    enter("tq_card_home");
    stagehand::changeScene(kCard.name);
    // The bookkeeping is done at the build, before the player can act.
    EXPECT_TRUE(slotSet(spare20));
    EXPECT_FALSE(slotSet(spare28));
    // A hint stands at 1 while pending and at 0 once done: the first talk clears 52 and must leave
    // 67 for the second.
    EXPECT_EQ(removedHints[52], 0);
    EXPECT_EQ(removedHints[67], 1);
    settle();
    tap(480, 580);  // the button is still coming in
    run(1000);
    tap(480, 580);  // about 1100 ms: alpha near 0.2
    EXPECT_EQ(stagehand::currentSceneName(), kCard.name);
    // 1100 + 400 makes about 1500 ms, by when the button has faded in far enough to answer.
    run(400);
    tap(480, 580);
    EXPECT_TRUE(played("sfx_button"));
    EXPECT_EQ(stagehand::currentSceneName(), "tq_card_home");

    // The next opening shows the second talk and records it.
    settle();
    stagehand::changeScene(kCard.name);
    EXPECT_TRUE(slotSet(spare28));
    EXPECT_EQ(removedHints[67], 0);
    settle();
    EXPECT_NE(textShowing(gametext[95].text), nullptr);
}

}  // namespace
}  // namespace qv::test
