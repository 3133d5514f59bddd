/*
 * Checks how the game's state gets to its save files and back, mostly through the shared fixture.
 * A test sets the device or writes files first, calls start() to load them, changes the shared
 * globals such as gameData, inv and removedHints, calls a save function, and then compares the
 * file text or starts again and compares the globals. Because start() can run several times in one
 * test, a second call stands for the next run of the game. Later tests damage one file of a
 * complete set, or kill a writing process, to show how little may be lost.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>

#include "core/NewGame.hpp"
#include "core/Saves.hpp"
#include "core/SlotDefaults.hpp"
#include "tests/core/CoreFixture.hpp"

namespace qv::test {
namespace {

// One line per hint, where 1 means pending and 0 means done. The default 131 is the full hint
// count; another count makes a file of the wrong length.
std::string allPending(int n = 131) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "1\n";
    return s;
}

// Slots count from 1 up to and including kGameDataSlots. Each default goes through toText(), so
// the expected text follows the slot table and needs no edit when a default changes.
std::string defaultGameData() {
    std::string s;
    for (int i = 1; i <= kGameDataSlots; ++i) s += slotDefault(i).toText() + "\n";
    return s;
}

TEST(DensityClass, BoundariesOfTheTable) {
    struct Case {
        double ratio;
        int usableWidth;
        const char* suffix;
        double multiplier;
    } cases[] = {
        {1.0, 960, "", 1},     {1.5, 1136, "", 1},     {1.5125, 1136, "@2x", 2}, {2.6, 2000, "@2x", 2},
        {2.61, 2000, "@3x", 2.3}, {3.99, 2000, "@3x", 2.3}, {4.0, 1919, "@3x", 3},  {4.0, 1920, "@4x", 4},
        {5.0, 1800, "@3x", 3},
    };
    // The cases sit in pairs around each limit. Ratio 1.5 still takes the plain images while
    // 1.5125 takes @2x, and 2.6 is the last @2x ratio tried before 2.61 gives @3x. From ratio 4.0
    // the width decides as well: 1920 gives @4x, but 1919 falls back to @3x with multiplier 3, not
    // the 2.3 used at lower ratios.
    for (const Case& c : cases) {
        DensityClass d = densityClass(c.ratio, c.usableWidth);
        EXPECT_EQ(d.suffix, c.suffix) << c.ratio << " " << c.usableWidth;
        EXPECT_EQ(d.multiplier, c.multiplier) << c.ratio << " " << c.usableWidth;
    }
    InventorySheetData three = inventorySheetFor("@3x", 2.3);
    EXPECT_EQ(three.frameWidth, 104);
    EXPECT_EQ(three.sheetHeight, 550);
    InventorySheetData two = inventorySheetFor("@2x", 2);
    EXPECT_EQ(two.frameWidth, 90);
    EXPECT_EQ(two.frameHeight, 94);
    EXPECT_EQ(two.sheetWidth, 920);
    EXPECT_EQ(two.sheetHeight, 480);
}

TEST(SlotDefaults, TableMatchesTheNamedSlots) {
    EXPECT_EQ(slotDefault(mantelSolved), Value(false));
    EXPECT_EQ(slotDefault(doorTile1), Value(4));
    EXPECT_EQ(slotDefault(doorTiles + 16), Value(10));
    EXPECT_EQ(slotDefault(planetRingAngle3), Value(135));
    EXPECT_EQ(slotDefault(turtleLimbPose6), Value(1));
    EXPECT_EQ(slotDefault(gemTileCover16), Value(1));
    int numbers = 0;
    // Adds up the isNumber flags, starting at index 1 as the slots do. A default that changes
    // between boolean and number moves this total, even if it is none of the slots named above.
    for (int i = 1; i <= kGameDataSlots; ++i) numbers += kGameDataDefaults[size_t(i)].isNumber;
    EXPECT_EQ(numbers, 161);
}

TEST(SaveFormat, NumbersAsTheFilesWriteThem) {
    EXPECT_EQ(formatNumber(1), "1");
    EXPECT_EQ(formatNumber(0.3), "0.3");
    EXPECT_EQ(formatNumber(600000), "600000");
    EXPECT_EQ(formatNumber(-0.0), "0");
    // A third keeps 14 significant digits. The text in the save files depends on this precision,
    // so changing it changes what is written for every long fraction.
    EXPECT_EQ(formatNumber(1.0 / 3), "0.33333333333333");
    double v;
    // A plain strtod would take several of these: it reads hex, nan and inf, and stops quietly at
    // the x of 1x. The parser must use up the whole text and give a finite number, which also
    // rules out 1e999. Leading blanks are allowed, as the next check shows.
    for (const char* bad : {"", "abc", "1x", "0x10", "nan", "inf", "1e999"}) EXPECT_FALSE(parseNumberText(bad, v)) << bad;
    EXPECT_TRUE(parseNumberText("  42", v));
    EXPECT_EQ(v, 42);
}

using FirstStart = CoreFixture;

TEST_F(FirstStart, WritesAllEightFilesFromTheDefaults) {
    system.language = "de";
    ASSERT_TRUE(start());
    EXPECT_EQ(read("userdata.txt"), "false\n0.3\n0.8\nvl_intro1\nde\n1\n1\n5\n");
    EXPECT_EQ(read("gamedata.txt"), defaultGameData());
    EXPECT_EQ(read("inventory.txt"), itemName(1) + "\n");
    EXPECT_EQ(read("journalpages.txt"), "");
    EXPECT_EQ(read("maplocations.txt"), "5\n");
    EXPECT_EQ(read("removedhints.txt"), allPending());
    // The two single-value files end without a newline, unlike the list files, so an exact
    // comparison has to leave it out.
    EXPECT_EQ(read("hinttimeremaining.txt"), "0");
    EXPECT_EQ(read("currenthint.txt"), "1");
    EXPECT_EQ(myFont, "system");
    EXPECT_EQ(currentHint, 1);
    EXPECT_EQ(inv.size(), 1u);
}

TEST_F(FirstStart, DeviceLanguageMustMatchACodeExactly) {
    for (const char* device : {"de_DE", "DE", "zh-Hans", "zh_hans", "", "xx"}) {
        // Without this, the second round would find the language saved by the first and never look
        // at the device.
        std::filesystem::remove(saves / "userdata.txt");
        system.language = device;
        ASSERT_TRUE(start());
        EXPECT_EQ(userSettings[5], Value("en")) << device;
        EXPECT_EQ(myFont, "Cochin") << device;
    }
    std::filesystem::remove(saves / "userdata.txt");
    // The underscore and the capital H both count: zh-Hans and zh_hans fell back to English above,
    // and only this spelling matches.
    system.language = "zh_Hans";
    ASSERT_TRUE(start());
    EXPECT_EQ(userSettings[5], Value("zh_Hans"));
}

using SavedState = CoreFixture;

TEST_F(SavedState, SecondRunReadsBackWhatTheFirstWrote) {
    ASSERT_TRUE(start());
    gameData[mantelSolved] = Value(true);
    gameData[planetRingAngle1] = Value(12.5);
    saveGameData();
    // Page 3 comes before page 1 on purpose: the list keeps the order of unlocking and must not
    // come back sorted.
    unlockedJournalPages = {"page3", "page1"};
    saveUnlockedJournalPages();
    saveMapLocation(12);
    ASSERT_TRUE(start());
    EXPECT_TRUE(slotSet(mantelSolved));
    EXPECT_EQ(slotNumber(planetRingAngle1), 12.5);
    EXPECT_EQ(unlockedJournalPages, (std::vector<std::string>{"page3", "page1"}));
    EXPECT_TRUE(mapHasTile(12));
    // saveMapLocation() does two things: it adds the tile to the map list and stores it as setting
    // 8.
    EXPECT_EQ(userSettings[8], Value(12));
}

TEST_F(SavedState, SettingsFileChoosesTheLanguageWhateverTheDevice) {
    write("userdata.txt", "true\n0.5\n0.25\nvl_garden\nde\n2\n3\n7\n");
    // Set to a language that differs from the file's, so a start that still asked the device would
    // show up in setting 5.
    system.language = "fr";
    ASSERT_TRUE(start());
    EXPECT_EQ(userSettings[5], Value("de"));
    EXPECT_EQ(myFont, "system");
    EXPECT_EQ(userSettings[4], Value("vl_garden"));
    EXPECT_EQ(userSettings[2], Value(0.5));
    EXPECT_EQ(userSettings[1], Value(true));
}

TEST_F(SavedState, MapLocationReadBackAsTextIsNotAddedTwice) {
    write("maplocations.txt", "5\n9\n");
    ASSERT_TRUE(start());
    // Tile 9 came from the file as text and is now passed as a number. The two must compare equal,
    // or the list would gain a second 9.
    saveMapLocation(9);
    EXPECT_EQ(read("maplocations.txt"), "5\n9\n");
    EXPECT_EQ(userSettings[8], Value(9));
    // Cuts out the last line of the settings file. The search starts at size - 2 to step over the
    // final newline, finds the one before it, and + 1 moves past that, leaving "9\n".
    EXPECT_EQ(read("userdata.txt").substr(read("userdata.txt").rfind('\n', read("userdata.txt").size() - 2) + 1), "9\n");
    saveMapLocation(10);
    EXPECT_EQ(read("maplocations.txt"), "5\n9\n10\n");
}

TEST_F(SavedState, MarkingAHintMovesTheCurrentHintOnlyWithoutACountdown) {
    ASSERT_TRUE(start());
    // With hints 1 to 10 done, the save has to pick the lowest pending one, which is 11.
    // saveRemovedHints() therefore updates currentHint and its file as well as the hint list.
    for (int i = 1; i <= 10; ++i) removedHints[size_t(i)] = 0;
    saveRemovedHints();
    EXPECT_EQ(currentHint, 11);
    removedHints[11] = 0;
    saveRemovedHints();
    EXPECT_EQ(currentHint, 12);
    EXPECT_EQ(read("currenthint.txt"), "12");

    // While time remains, finishing hint 12 must not move on to 13, so currentHint stays where it
    // is although that hint is done.
    hintTimeRemaining = 5000;
    removedHints[12] = 0;
    saveRemovedHints();
    EXPECT_EQ(currentHint, 12);

    hintTimeRemaining = 0;
    // Index 0 is unused, so the loop starts at 1 and marks all 131 hints.
    for (size_t i = 1; i < removedHints.size(); ++i) removedHints[i] = 0;
    saveRemovedHints();
    EXPECT_EQ(currentHint, 12);  // nothing pending: it stays
}

TEST_F(SavedState, RunningCountdownResumesAtStartAndSurvivesARestart) {
    write("hinttimeremaining.txt", "270000");
    ASSERT_TRUE(start());
    EXPECT_TRUE(hintIsDecrementing);
    EXPECT_EQ(hintTimeRemaining, 269000);  // the first tick runs at once
    // Sixty frames make one second, and one tick takes off 1000 ms.
    steps(60);
    EXPECT_EQ(hintTimeRemaining, 268000);
    ASSERT_TRUE(start());
    // The test never saves the countdown itself, so the 268000 reached above has to get into the
    // file as it ticks. The restart reads it back and its immediate first tick leaves 267000.
    EXPECT_EQ(hintTimeRemaining, 267000);
    write("hinttimeremaining.txt", "0");
    ASSERT_TRUE(start());
    EXPECT_FALSE(hintIsDecrementing);
}

using NewGame = CoreFixture;

TEST_F(NewGame, ResetKeepsVolumesAndLanguageOnly) {
    write("userdata.txt", "true\n0.1\n0.2\nvl_garden\nfr\n3\n2\n14\n");
    write("hinttimeremaining.txt", "90000");
    ASSERT_TRUE(start());
    // These changes are made in memory only. resetGame() has to clear the globals as well as
    // rewrite the files, or a later save would bring the old progress back.
    gameData[mantelSolved] = Value(true);
    inv.push_back(itemName(3));
    unlockedJournalPages = {"page1"};
    removedHints[1] = 0;
    resetGame();
    EXPECT_EQ(read("userdata.txt"), "false\n0.1\n0.2\nvl_intro1\nfr\n1\n1\n5\n");
    EXPECT_EQ(read("inventory.txt"), itemName(1) + "\n");
    EXPECT_EQ(read("gamedata.txt"), defaultGameData());
    EXPECT_EQ(read("journalpages.txt"), "");
    EXPECT_EQ(read("maplocations.txt"), "5\n");
    EXPECT_EQ(read("removedhints.txt"), allPending());
    EXPECT_EQ(read("hinttimeremaining.txt"), "0");
    EXPECT_EQ(read("currenthint.txt"), "1");
    // The countdown that was running is gone: no tick of it comes back later.
    steps(180);
    // The 180 frames cover three seconds, enough for three ticks of a timer left alive.
    EXPECT_EQ(hintTimeRemaining, 0);
    EXPECT_FALSE(hintIsDecrementing);
    EXPECT_EQ(read("hinttimeremaining.txt"), "0");
}

TEST_F(NewGame, LanguageChangeRenamesTheSatchelAndKeepsProgress) {
    ASSERT_TRUE(start());
    inv = {itemName(1), itemName(3)};
    removedHints[1] = 0;
    // Taken before the change, because itemName() answers in the language of the moment.
    std::string englishHatchet = itemName(3);
    ASSERT_TRUE(changeLanguage("de"));
    EXPECT_EQ(myFont, "system");
    EXPECT_EQ(inv.size(), 2u);
    // The satchel holds translated names, not item numbers, so a change of language has to replace
    // each entry with the new name for the same item. Otherwise the entries would no longer equal
    // what itemName() returns.
    EXPECT_EQ(inv[1], itemName(3));
    EXPECT_NE(inv[1], englishHatchet);
    EXPECT_EQ(read("inventory.txt"), inv[0] + "\n" + inv[1] + "\n");
    EXPECT_EQ(removedHints[1], 0);
    ASSERT_TRUE(changeLanguage("en"));
    EXPECT_EQ(myFont, "Cochin");
    EXPECT_EQ(inv[1], englishHatchet);
    // Choosing the language already in use must succeed and leave the names as they are.
    ASSERT_TRUE(changeLanguage("en"));
    EXPECT_EQ(inv[1], englishHatchet);
}

// Each case damages one file of a whole set and states what the game then holds: the sound
// defaults, and whatever the file still said readably.
TEST_F(SavedState, DamagedFilesYieldTheirDefaultsAndWhatWasReadable) {
    using Check = std::function<void()>;
    // Each helper here takes the expected state and returns a check to run later, since the table
    // of cases is built before any damaged file is loaded. The inner lambda copies the expectation
    // because the parameter is gone by the time the check runs.
    auto settingsAre = [](std::vector<Value> want) -> Check {
        return [want] {
            for (size_t i = 1; i <= 8; ++i) EXPECT_EQ(userSettings[i], want[i - 1]) << "setting " << i;
        };
    };
    // Only slots that differ from their defaults need listing. The numbers of wrong slots are
    // gathered into one list, so a shifted file gives one readable failure and not hundreds.
    auto slotsAre = [](std::map<int, Value> written) -> Check {
        return [written] {
            std::vector<int> wrong;
            for (int i = 1; i <= kGameDataSlots; ++i) {
                auto it = written.find(i);
                if (gameData[size_t(i)] != (it == written.end() ? slotDefault(i) : it->second)) wrong.push_back(i);
            }
            EXPECT_EQ(wrong, std::vector<int>{}) << "slots not as written or default";
        };
    };
    auto doneHintsAre = [](std::vector<int> done) -> Check {
        return [done] {
            // 131 hints plus the unused index 0. The size must hold whatever the length of the
            // file, and it is asserted before the loop relies on it.
            ASSERT_EQ(removedHints.size(), 132u);
            std::vector<int> got;
            for (size_t i = 1; i < removedHints.size(); ++i)
                if (removedHints[i] == 0) got.push_back(int(i));
            EXPECT_EQ(got, done);
        };
    };
    // Takes item numbers and asks for their names only when the check runs, after start() has
    // loaded the language.
    auto satchelIs = [](std::vector<int> items) -> Check {
        return [items] {
            std::vector<std::string> names;
            for (int id : items) names.push_back(itemName(id));
            EXPECT_EQ(inv, names);
        };
    };
    auto pagesAre = [](std::vector<std::string> pages) -> Check { return [pages] { EXPECT_EQ(unlockedJournalPages, pages); }; };
    auto countdownIs = [](double ms) -> Check {
        return [ms] {
            EXPECT_EQ(hintTimeRemaining, ms);
            EXPECT_EQ(hintIsDecrementing, ms > 0);
        };
    };
    auto currentHintIs = [](int hint) -> Check { return [hint] { EXPECT_EQ(currentHint, hint); }; };

    struct Case {
        const char* file;
        std::string content;
        Check holds;
    };
    // Four mebibytes without a line break, to show that an enormous line is turned down like any
    // other unreadable one.
    const std::string huge(4 << 20, 'x');
    const Case cases[] = {
        {"userdata.txt", "", settingsAre({false, 0.3, 0.8, "vl_intro1", "en", 1, 1, 5})},
        {"userdata.txt", "true\n0.9\n", settingsAre({true, 0.9, 0.8, "vl_intro1", "en", 1, 1, 5})},
        {"userdata.txt", "maybe\nloud\n0.5\nvl_garden\nklingon\nx\n2\n", settingsAre({false, 0.3, 0.5, "vl_garden", "en", 1, 2, 5})},
        {"gamedata.txt", "true\nfalse\n7\n", slotsAre({{1, Value(true)}, {2, Value(false)}, {3, Value(7)}})},
        {"gamedata.txt", "garbage\n" + huge, slotsAre({})},
        {"inventory.txt", "", satchelIs({1})},
        {"inventory.txt", "\n\n", satchelIs({1})},
        {"journalpages.txt", "page2\nnotapage\npage2\npage11\n", pagesAre({"page2", "page11"})},
        {"removedhints.txt", "0\n0\nzero\n0\n", doneHintsAre({1, 2, 4})},
        {"removedhints.txt", allPending(400), doneHintsAre({})},
        {"hinttimeremaining.txt", "soon", countdownIs(0)},
        {"hinttimeremaining.txt", "-5000", countdownIs(0)},
        {"hinttimeremaining.txt", "1e300", countdownIs(599000)},  // one delay at most, and the first tick runs at once
        {"currenthint.txt", "-4", currentHintIs(1)},
        {"currenthint.txt", "2.5", currentHintIs(1)},
        {"currenthint.txt", "131", currentHintIs(131)},
        {"currenthint.txt", "132", currentHintIs(1)},
        {"currenthint.txt", "7\n9", currentHintIs(9)},
        {"currenthint.txt", huge, currentHintIs(1)},
    };
    ASSERT_TRUE(start());  // the whole set, from the defaults
    std::map<std::string, std::string> whole;
    for (const auto& entry : std::filesystem::directory_iterator(saves))
        whole[entry.path().filename().string()] = read(entry.path().filename().string());
    for (const Case& c : cases) {
        // Cut to 40 characters because some contents run to megabytes.
        SCOPED_TRACE(std::string(c.file) + " holding " + testing::PrintToString(c.content.substr(0, 40)));
        // Puts the complete set back before each case, since the previous one left its damage
        // behind and start() may have rewritten files. The damaged file has to be written after
        // this, or it would be overwritten.
        for (const auto& [name, content] : whole) write(name, content);
        write(c.file, c.content);
        ASSERT_TRUE(start());
        c.holds();
    }
}

// One damaged line costs only its own slot: every line after it still gives what was written.
TEST_F(SavedState, ADamagedLineMidFileKeepsOnlyItsOwnSlotAtTheDefault) {
    struct Case {
        const char* file;
        int line;
        const char* damage;
    };
    // The damage falls at the first line, in the middle and far down. An empty line matters most:
    // it still takes up its slot, and skipping it would move every later value up by one.
    const Case cases[] = {
        {"gamedata.txt", 1, "garbage"},   {"gamedata.txt", 2, ""},         {"gamedata.txt", 163, "1x"},
        {"gamedata.txt", 326, "tru"},     {"removedhints.txt", 1, "zero"}, {"removedhints.txt", 60, ""},
        {"removedhints.txt", 131, "nan"},
    };
    ASSERT_TRUE(start());  // the whole set, from the defaults
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(c.line));
        const bool hints = std::string(c.file) == "removedhints.txt";
        const int count = hints ? 131 : kGameDataSlots;
        // Every hint done; every slot a number of its own, none of them its default.
        auto written = [&](int i) { return hints ? Value(0) : Value(1000 + i); };
        std::vector<std::string> content;
        // Slot 5 gets the text 1005, so a reader that lost an earlier line would put 1006 there
        // and the slot would be reported.
        for (int i = 1; i <= count; ++i) content.push_back(i == c.line ? c.damage : written(i).toText());
        write(c.file, lines(content));
        ASSERT_TRUE(start());
        std::vector<int> wrong;
        for (int i = 1; i <= count; ++i) {
            // Undamaged lines give what was written. The damaged one gives 1, still pending, for a
            // hint, and the table's default for a slot.
            Value want = i != c.line ? written(i) : hints ? Value(1) : slotDefault(i);
            Value got = hints ? Value(removedHints[size_t(i)]) : gameData[size_t(i)];
            if (got != want) wrong.push_back(i);
        }
        EXPECT_EQ(wrong, std::vector<int>{}) << "slots not as written, or the damaged one not at its default";
    }
}

TEST_F(SavedState, BrokenTextTableFallsBackToEnglishWhole) {
    // A language whose tables cannot be read never shows half its words.
    auto root = saves / "assets";
    std::filesystem::create_directories(root / "text");
    for (const char* kind : {"ui", "game", "hints", "invnames"}) {
        auto en = std::filesystem::path(QV_SOURCE_DIR) / "text" / (std::string("text_") + kind + "_en.tsv");
        std::filesystem::copy_file(en, root / "text" / en.filename());
        // The German tables start as copies of the English ones, so all four are readable until
        // the next step spoils just one.
        std::filesystem::copy_file(en, root / "text" / (std::string("text_") + kind + "_de.tsv"));
    }
    std::ofstream(root / "text" / "text_game_de.tsv", std::ios::trunc) << "1\t0\tEin Text\n2\tzwei\n";
    write("userdata.txt", "true\n0.3\n0.8\nvl_intro1\nde\n1\n1\n5\n");
    // Ends any engine the fixture has running, so that init() below can start one on this test's
    // own assets folder.
    stop();
    EngineConfig config{.headless = true, .system = system, .assetsRoot = root, .saveDir = saves, .seed = 3};
    ASSERT_TRUE(Engine::get().init(config));
    testing::internal::CaptureStderr();
    bool ok = startUp();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_NE(err.find("text/text_game_de.tsv:2"), std::string::npos) << err;
    EXPECT_EQ(userSettings[5], Value("en"));
    EXPECT_EQ(myFont, "Cochin");
    // A refused change returns false and leaves the language setting alone.
    EXPECT_FALSE(changeLanguage("de"));
    EXPECT_EQ(userSettings[5], Value("en"));
    // This test called init() itself, so it also closes down by hand, the stagehand first while
    // the engine still exists.
    stagehand::teardown();
    Engine::get().shutdown();
}

// A process killed at any moment while it saves leaves the old or the new file, never a torn one.
TEST(SaveCrash, KilledWriterNeverLeavesATornFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-crash-XXXXXX").string();
    // mkdtemp() fills in the X characters in place, so dir can only be taken from pattern
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::filesystem::path dir = pattern;
    // The versions differ in length as well as content: 326 lines of 5 bytes make 1630, and 326 of
    // 7 make 2282. A cut or mixed file can equal neither.
    std::vector<std::string> a(326, "true"), b(326, "123.25");
    std::string wantA, wantB;
    for (auto& l : a) wantA += l + "\n";
    for (auto& l : b) wantB += l + "\n";
    // The old version stands whole before any writer runs: an empty or torn file is a fault.
    setDocumentsDir(dir);
    ASSERT_TRUE(writeLines("gamedata.txt", a));
    // A fixed seed repeats the same series of delays in each run.
    std::mt19937 rng(11);
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child has no way out of this loop, so it never returns into the test runner;
            // only the signal ends it. It starts with b and then alternates.
            for (int i = 0;; ++i) writeLines("gamedata.txt", i % 2 ? a : b);
        }
        // Waits between 500 and 20499 microseconds, so the kill lands at a different point of the
        // writing each round.
        usleep(useconds_t(500 + rng() % 20000));
        kill(child, SIGKILL);
        // Waits until the child is really gone, and reaps it, before the file is read. Each later
        // round starts from the version this one left.
        waitpid(child, nullptr, 0);
        std::ifstream in(dir / "gamedata.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string got = s.str();
        EXPECT_TRUE(got == wantA || got == wantB) << "round " << round << ": " << got.size() << " bytes";
    }
    std::error_code ec;
    // The form with an error code does not throw, so trouble while cleaning up cannot fail the
    // test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace qv::test
