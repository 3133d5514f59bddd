// The shared scene blocks, on small test scenes built from them.
#include "core/Saves.hpp"
#include "scenes/common/Blocks.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// Nothing resets this count, so it runs on for the life of the process: the item-use test expects
// 0 until the right item is used, then 1.
int g_effects = 0;

// A location with one item-use hotspot (item 3, describing text 4) and a growing shake on demand.
ScenePtr itemUseScene() {
    SceneBuilder b;
    b.background("images/tq_bg.jpg");
    b.hotspot({{200, 200, 300, 300}, [](SceneRun&, const Rect&) {
                   itemUseTest({.item = 3, .describeText = 4, .effect = [] {
                                    ++g_effects;
                                    updateInventory(itemName(3), 0);
                                }});
               }});
    RunPtr run = b.run;
    // Held weakly so that the touch handler does not itself keep the scene alive.
    std::weak_ptr<Scene> weak = b.scene;
    b.hotspot({{200, 200, 700, 300}, [run, weak](SceneRun&, const Rect&) {
                   auto s = weak.lock();
                   // The handler returns long before the timer fires, so the shake is shared with
                   // the timer's callback, which must stop this same one.
                   auto shake = std::make_shared<Shake>(shakeScene(*run, s, 0, 1.0f));
                   ++busy;
                   timerAfter(500, [run, shake] {
                       stopShake(*run, *shake);
                       --busy;
                   });
               }});
    return b.build();
}

// The initializer runs for its side effect, putting both scenes in the registry before a test
// enters them by name; the value itself only gives it something to initialize.
const bool g_registered = [] {
    registerScene("tq_itemuse", itemUseScene);
    registerScene("tq_closeup_take", [] {
        return takeItemHotspot({.take = {.item = 11, .takenSlot = spare1, .hint = 73, .text = 40},
                                .background = "images/tq_closeup_take_bg.jpg",
                                .emptyPicture = "images/tq_closeup_take_empty.jpg",
                                .x = 464, .y = 352, .w = 200, .h = 150});
    });
    return true;
}();

class Blocks : public SceneFixture {};

TEST_F(Blocks, ItemUseTestAnswersNothingTheItemAndAnyOther) {
    ASSERT_TRUE(start());
    enter("tq_itemuse");
    hud::changeHUDtoGame();
    updateInventory(3);
    updateInventory(11);
    settle();

    tap(300, 300);  // nothing selected: the describing text
    EXPECT_EQ(hud::bannerText(), 4);

    hud::selectItem(itemName(11));
    tap(300, 300);  // another item: one of the wrong-item texts, and it stays selected
    // Which wrong-item text comes up is left open, but the upper bound of 3 rules out the 4 still
    // showing from the first tap.
    EXPECT_GE(hud::bannerText(), 1);
    EXPECT_LE(hud::bannerText(), 3);
    EXPECT_EQ(currentInv, itemName(11));
    EXPECT_EQ(g_effects, 0);

    hud::selectItem(itemName(3));
    tap(300, 300);
    EXPECT_EQ(g_effects, 1);
    // The effect takes the item out through its own updateInventory call, and the selection has to
    // go with it.
    EXPECT_FALSE(carries(3));
    EXPECT_EQ(currentInv, "");
}

TEST_F(Blocks, TakeItemCloseUpGivesOnceAndShowsThePlaceEmpty) {
    ASSERT_TRUE(start());
    enter("tq_closeup_take");
    auto* patch = image("images/tq_closeup_take_empty.jpg");
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->alpha, 0);
    tap(480, 320);
    EXPECT_TRUE(carries(11));
    EXPECT_TRUE(slotSet(spare1));
    EXPECT_EQ(removedHints[73], 0);
    EXPECT_EQ(patch->alpha, 1);
    EXPECT_EQ(hud::bannerText(), 40);
    EXPECT_TRUE(played("sfx_takeitem"));
    EXPECT_NE(read("gamedata.txt").find("true"), std::string::npos);

    // The second touch does nothing: no sound, no text.
    hud::clearText();
    // The first take left its sound in the log and text 40 on the banner; without clearing both,
    // the checks below would see those.
    Engine::get().audio().clearLog();
    // A count shows an item added twice, which carries(11) could not tell from one.
    size_t carried = inv.size();
    tap(480, 320);
    EXPECT_FALSE(played("sfx_takeitem"));
    EXPECT_EQ(hud::bannerText(), 0);
    EXPECT_EQ(inv.size(), carried);

    // Built again after the take, it shows the empty place at once.
    enter("tq_itemuse");
    // Going through another scene first forces a fresh build, so the patch is looked up again
    // instead of using the earlier pointer.
    enter("tq_closeup_take");
    EXPECT_EQ(image("images/tq_closeup_take_empty.jpg")->alpha, 1);
}

TEST_F(Blocks, ShakeMovesTheSceneAndEndsAtRest) {
    ASSERT_TRUE(start());
    enter("tq_itemuse");
    Scene* s = stagehand::currentScene();
    tap(700, 300);
    // Gathered over all the frames, since the shake may pass through 0 on any single one. Twenty
    // frames of 1000/60 ms take about 333 ms, inside the 500 ms before the timer stops it; the 600
    // ms run later goes past that.
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        steps(1);
        moved = moved || s->x != 0 || s->y != 0;
        EXPECT_EQ(s->x, std::round(s->x));  // -a, 0 or a, the amplitude a growing by whole steps
    }
    EXPECT_TRUE(moved);
    run(600);
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    EXPECT_EQ(busy, 0);
}

TEST_F(Blocks, ChapterIsReadAsANumberWithinItsRange) {
    ASSERT_TRUE(start());
    // Numbers out of range go to the nearest end, 9 to 4 and -1 to 1; the text "2" counts as 2,
    // and true gives 1.
    struct Case {
        Value saved;
        int chapter;
    } cases[] = {{Value(1), 1}, {Value(3), 3}, {Value("2"), 2}, {Value(9), 4}, {Value(-1), 1}, {Value(true), 1}};
    for (const Case& c : cases) {
        userSettings[7] = c.saved;
        EXPECT_EQ(chapter(), c.chapter) << c.saved.toText();
    }
    userSettings[7] = Value(1);
    raiseChapter(2);
    EXPECT_EQ(userSettings[7], Value(2));
    raiseChapter(2);  // not below: nothing
    raiseChapter(1);
    EXPECT_EQ(userSettings[7], Value(2));
}

}  // namespace
}  // namespace qv::test
