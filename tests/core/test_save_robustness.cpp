// Saves that survive a kill at any instant and every kind of damaged file: kills injected
// between the writes of one step, satchels written in another language or damaged, numbers
// no slot can hold, leftover temporary files, and text tables that lack ids.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/NewGame.hpp"
#include "core/Saves.hpp"
#include "engine/Files.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The English names of item ids, in order, one a line.
std::string namesOf(const std::vector<int>& ids, const std::vector<std::string>& names) {
    std::string s;
    for (int id : ids) s += names[size_t(id)] + "\n";
    return s;
}

std::vector<int> carriedIds() {
    std::vector<int> ids;
    for (const auto& name : inv) ids.push_back(itemId(name));
    return ids;
}

class SaveRobustness : public SceneFixture {
protected:
    // Copies of the save folder as it stands after each write of `step`: what a kill right
    // after that write leaves on the disk.
    std::vector<fs::path> snapshotsOf(const std::function<void()>& step) {
        std::vector<fs::path> shots;
        // The folder is synced once the new file stands in place under its name.
        setWriteHookForTest([&](WriteStep at, const fs::path&) {
            if (at != WriteStep::FsyncFolder) return true;
            fs::path shot = saves.string() + "-kill" + std::to_string(shots.size());
            fs::remove_all(shot);
            fs::copy(saves, shot);
            shots.push_back(shot);
            return true;
        });
        step();
        setWriteHookForTest({});
        return shots;
    }
    // Starts the game again from a snapshot, as the next launch after the kill does.
    bool restartFrom(const fs::path& shot) {
        stop();
        fs::remove_all(saves);
        fs::copy(shot, saves);
        fs::remove_all(shot);
        return start();
    }
    // Every language's item names, read from the real tables.
    static std::vector<std::string> itemNames(const std::string& code) {
        std::vector<std::string> names(size_t(kItemCount) + 1);
        std::ifstream in(fs::path(QV_SOURCE_DIR) / "text" / ("text_invnames_" + code + ".tsv"));
        for (std::string line; std::getline(in, line);) {
            auto tab = line.find('\t');
            if (tab != std::string::npos && line[0] != '#') names[size_t(std::stoi(line.substr(0, tab)))] = line.substr(tab + 1);
        }
        return names;
    }
    static std::string settings(const std::string& code, const std::string& chapter = "1", const std::string& music = "0.3",
                                const std::string& effects = "0.8") {
        return lines({"true", music, effects, "vl_intro1", code, "1", chapter, "5"});
    }
};

TEST_F(SaveRobustness, AKillBetweenTheWritesOfTakingThePearlNeverLosesIt) {
    ASSERT_TRUE(start());
    gameData[frogFed] = Value(true);
    gameData[frogPearlGiven] = Value(true);
    hud::changeHUDtoGame();
    enter("vl_closeup_pearl");
    auto shots = snapshotsOf([] { tap(480, 320); });
    ASSERT_TRUE(carries(scenes::itemLargePearl));
    ASSERT_TRUE(slotSet(pearlTaken));
    ASSERT_GE(shots.size(), 2u);  // at least the satchel and the progress slots
    for (size_t k = 0; k < shots.size(); ++k) {
        SCOPED_TRACE("killed after write " + std::to_string(k + 1));
        ASSERT_TRUE(restartFrom(shots[k]));
        // Either the pearl is carried, or it still lies there to be taken.
        EXPECT_TRUE(carries(scenes::itemLargePearl) || !slotSet(pearlTaken));
    }
}

TEST_F(SaveRobustness, AKillDuringALanguageChangeKeepsEveryItemAndTheNextChangeToo) {
    ASSERT_TRUE(start());
    const std::vector<int> carried{1, 3, 21, 44};
    for (size_t k = 1; k < carried.size(); ++k) inv.push_back(itemName(carried[k]));
    saveInventory();
    auto shots = snapshotsOf([] { ASSERT_TRUE(changeLanguage("de")); });
    ASSERT_EQ(shots.size(), 2u);  // the satchel, then the settings
    for (size_t k = 0; k < shots.size(); ++k) {
        SCOPED_TRACE("killed after write " + std::to_string(k + 1));
        ASSERT_TRUE(restartFrom(shots[k]));
        EXPECT_EQ(carriedIds(), carried);
        // The satchel file now holds the names of the language the settings name.
        EXPECT_EQ(read("inventory.txt"), namesOf(carried, itemNames(userSettings[5].text())));
        ASSERT_TRUE(changeLanguage("fr"));
        EXPECT_EQ(carriedIds(), carried);
        EXPECT_EQ(read("inventory.txt"), namesOf(carried, itemNames("fr")));
    }
}

TEST_F(SaveRobustness, ADamagedSatchelKeepsEachKnownItemOnceWithTheJournalFirst) {
    const auto en = itemNames("en"), de = itemNames("de"), ja = itemNames("ja"), ar = itemNames("ar");
    std::string flood;
    for (int round = 0; round < 200; ++round)
        for (int id = kItemCount; id >= 1; --id) flood += en[size_t(id)] + "\n";
    std::vector<int> allDescending;
    for (int id = kItemCount; id >= 2; --id) allDescending.push_back(id);
    allDescending.insert(allDescending.begin(), 1);
    struct Case {
        const char* what;
        std::string language, file;
        std::vector<int> ids;
    } cases[] = {
        {"unknown names dropped", "en", lines({en[1], "no such thing", en[3], "", "blank journal 2", en[21]}), {1, 3, 21}},
        {"journal moved first", "en", lines({en[3], en[21], en[1]}), {1, 3, 21}},
        {"journal missing", "en", lines({en[3]}), {1, 3}},
        {"each item once", "en", lines({en[1], en[3], en[3], en[1], en[21], en[3]}), {1, 3, 21}},
        {"nothing known", "en", lines({"x", "y"}), {1}},
        {"a flood cut at the items there are", "en", flood, allDescending},
        {"another language's names", "en", lines({de[1], de[3], de[21]}), {1, 3, 21}},
        {"English names in a German game", "de", lines({en[1], en[44]}), {1, 44}},
        {"names of several languages", "ar", lines({ja[1], en[11], ar[12], de[13]}), {1, 11, 12, 13}},
        {"line ends of another system", "en", en[1] + "\r\n" + en[3] + "\r\n", {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stop();
        fs::remove_all(saves);
        fs::create_directories(saves);
        write("userdata.txt", settings(c.language));
        write("inventory.txt", c.file);
        ASSERT_TRUE(start());
        EXPECT_EQ(carriedIds(), c.ids);
        std::string file = read("inventory.txt");
        std::erase(file, '\r');
        EXPECT_EQ(file, namesOf(c.ids, itemNames(c.language)));
    }
}

TEST_F(SaveRobustness, NumbersNoSlotCanHoldAreBroughtIntoRange) {
    struct Case {
        const char* chapter;
        int expected;
    } chapters[] = {{"1e300", 4}, {"-1e300", 1}, {"3e9", 4}, {"-7", 1}, {"2.6", 3}, {"3", 3}};
    for (const Case& c : chapters) {
        SCOPED_TRACE(c.chapter);
        stop();
        write("userdata.txt", settings("en", c.chapter));
        ASSERT_TRUE(start());
        EXPECT_EQ(scenes::chapter(), c.expected);
        enter("vl_intro1");  // its music follows the chapter
        EXPECT_EQ(stagehand::currentSceneName(), "vl_intro1");
    }

    // The door wheels' saved positions.
    stop();
    std::string game;
    for (int i = 1; i <= kGameDataSlots; ++i) {
        std::string v = slotDefault(i).toText();
        if (i > doorWheels && i <= doorWheels + 4) v = i % 2 ? "1e300" : "-1e300";
        game += v + "\n";
    }
    write("gamedata.txt", game);
    ASSERT_TRUE(start());
    hud::changeHUDtoGame();
    enter("vl_closeup_alchemydoor");
    EXPECT_EQ(stagehand::currentSceneName(), "vl_closeup_alchemydoor");
}

TEST_F(SaveRobustness, SavedVolumesOutsideZeroToOneKeepTheKnobsOnTheirTrack) {
    struct Case {
        const char *music, *effects;
        double musicAfter, effectsAfter;
    } cases[] = {{"-3", "7", 0, 1}, {"1e300", "-1e300", 1, 0}, {"0.5", "1.0000001", 0.5, 1}, {"true", "0.25", 0.3, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.music) + " " + c.effects);
        stop();
        write("userdata.txt", settings("en", "1", c.music, c.effects));
        ASSERT_TRUE(start());
        EXPECT_EQ(userSettings[2].number(0.3), c.musicAfter);
        EXPECT_EQ(userSettings[3].number(0.8), c.effectsAfter);
        enter("options");
        for (const char* name : {"music knob", "effects knob"}) {
            DisplayObject* knob = nullptr;
            forEachObject(*stagehand::currentScene(), [&](DisplayObject& o) {
                if (o.name == name) knob = &o;
            });
            ASSERT_NE(knob, nullptr) << name;
            EXPECT_GE(knob->x, 416) << name;
            EXPECT_LE(knob->x, 880) << name;
        }
    }
}

TEST_F(SaveRobustness, TemporaryFilesOfWritesCutShortAreRemovedAtStart) {
    for (const char* leftover : {".gamedata.txt.tmp-4242-1", ".inventory.txt.tmp-77-3", ".x.tmp-"}) write(leftover, "torn");
    write("notes.tmp-1", "kept");  // not one of ours: no leading dot
    fs::create_directory(saves / ".folder.tmp-1");
    ASSERT_TRUE(start());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(saves)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".folder.tmp-1", "currenthint.txt", "gamedata.txt", "hinttimeremaining.txt",
                                               "inventory.txt", "journalpages.txt", "maplocations.txt", "notes.tmp-1",
                                               "removedhints.txt", "userdata.txt"}));
}

// A copy of the game's text tables in an assets folder of the test's own, to damage.
class DamagedTables : public SaveRobustness {
protected:
    void SetUp() override {
        SaveRobustness::SetUp();
        assets = saves.string() + "-assets";
        copyTables();
    }
    void TearDown() override {
        SaveRobustness::TearDown();
        fs::remove_all(assets);
    }
    void copyTables() {
        fs::remove_all(assets);
        fs::create_directories(assets);
        fs::copy(fs::path(QV_SOURCE_DIR) / "text", assets / "text");
    }
    // Removes the entries of these ids from a table and adds the lines `add`.
    void edit(const std::string& table, const std::vector<int>& drop, const std::string& add = "") {
        fs::path file = assets / "text" / (table + ".tsv");
        std::ifstream in(file);
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            auto tab = line.find('\t');
            bool dropped = tab != std::string::npos && line[0] != '#' &&
                           std::find(drop.begin(), drop.end(), std::stoi(line.substr(0, tab))) != drop.end();
            if (!dropped) kept += line + "\n";
        }
        in.close();
        std::ofstream(file, std::ios::trunc) << kept << add;
    }
    // The hints' file with hints 1 to `done` done.
    static std::string progress(int done = 40) {
        std::string s;
        for (int i = 1; i <= kHintCount; ++i) s += i <= done ? "0\n" : "1\n";
        return s;
    }
};

TEST_F(DamagedTables, APlayersTableThatLacksIdsFallsBackToEnglishWhole) {
    const auto en = itemNames("en");
    for (const char* table : {"text_hints_de", "text_game_de", "text_invnames_de", "text_ui_de"}) {
        SCOPED_TRACE(table);
        stop();
        copyTables();
        edit(table, {std::string(table) == "text_ui_de" ? 53 : 40});
        write("userdata.txt", settings("de"));
        write("removedhints.txt", progress());
        testing::internal::CaptureStderr();
        ASSERT_TRUE(start());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("text/") + table + ".tsv: missing id"), std::string::npos) << err;
        EXPECT_EQ(userSettings[5].text(), "en");
        EXPECT_EQ(itemName(3), en[3]);
        EXPECT_EQ(firstPendingHint(), 41);
        // Nor can the player switch to it.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(changeLanguage("de"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(userSettings[5].text(), "en");
        EXPECT_EQ(itemName(3), en[3]);
    }
}

TEST_F(DamagedTables, AnEnglishTableThatLacksIdsStopsNamingTheFirst) {
    edit("text_hints_en", {57, 58, 131});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(start());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("text/text_hints_en.tsv: missing id 57"), std::string::npos) << err;
}

TEST_F(DamagedTables, HintProgressIsAlwaysKeptAtTheGamesOwnHintCount) {
    // A table with more entries than the game has hints sizes nothing.
    edit("text_hints_en", {}, "140\t0\tan extra hint\n");
    write("removedhints.txt", progress());
    ASSERT_TRUE(start());
    scenes::markHintDone(41);
    EXPECT_EQ(read("removedhints.txt"), progress(41));
    resetGame();
    EXPECT_EQ(read("removedhints.txt"), progress(0));
}

}  // namespace
}  // namespace qv::test
