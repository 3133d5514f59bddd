// The watch over a played script: a broken promise is named with the script's line, the scene
// and the promise, a step may finish within its frame but not later, kills fall on seeded
// frames, and a folder a kill left is started afresh and continued where it was saved.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Hud.hpp"
#include "core/NewGame.hpp"
#include "core/Saves.hpp"
#include "core/Slots.hpp"
#include "engine/Script.hpp"
#include "tests/playthrough/Playthrough.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The sun statue's take, as a scene would do it, and ways of getting it wrong.
const bool g_registered = [] {
    registerScriptCommand("take-statue", [](const ScriptLine& l) {
        const std::string how = l.words.size() > 1 ? l.words[1] : "";
        if (how != "no-item") updateInventory(5);
        gameData[size_t(sunStatueTaken)] = Value(true);
        saveGameData();
        if (how != "hint-later") {
            removedHints[15] = 0;
            saveRemovedHints();
        }
        return ScriptResult::ok();
    });
    registerScriptCommand("mark-statue-hint", [](const ScriptLine&) {
        removedHints[15] = 0;
        saveRemovedHints();
        return ScriptResult::ok();
    });
    return true;
}();

class Playthrough : public SceneFixture {
protected:
    std::vector<playthrough::Finding> play(const std::string& script, int kills = 0, std::uint32_t seed = 1) {
        fs::path file = saves.parent_path() / (saves.filename().string() + ".play");
        std::ofstream(file) << script;
        playthrough::Watch watch(saves, kills, seed);
        std::ostringstream out;
        EXPECT_EQ(runScript(file, out), 0) << out.str();
        fs::remove(file);
        kills_ = watch.kills();
        return watch.findings();
    }
    std::vector<playthrough::Kill> kills_;
};

TEST_F(Playthrough, NamesEachBrokenPromiseWhereItWasFirstFound) {
    struct Case {
        const char* script;
        const char* where;  // empty: nothing broken
        const char* when;
        const char* promise;
    } cases[] = {
        {"wait 50\ntake-statue\nwait 50\n", "", "", ""},
        {"wait 50\ntake-statue no-item\nwait 50\n", "the script line 2 (take-statue no-item)", "after saving gamedata.txt",
         "item 5 itemSunStatue"},
        // The hint a frame after its slot: a kill between the two leaves the guide on a step done.
        {"take-statue hint-later\nwait 20\nmark-statue-hint\n", "the script line 1 (take-statue hint-later)",
         "at the end of the frame of that save",
         "hint 15"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        resetGame();
        userSettings[1] = Value(true);  // the story told: a game has begun
        saveUserSettings();
        enter("vl_fountain");
        auto found = play(c.script);
        std::string all;
        for (const auto& f : found) all += describe(f) + "\n";
        if (!*c.where) {
            EXPECT_EQ(all, "");
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << all;
        EXPECT_EQ(found[0].place.script, c.where);
        EXPECT_EQ(found[0].place.scene, "vl_fountain");
        EXPECT_EQ(found[0].when, c.when);
        EXPECT_NE(found[0].promise.find(c.promise), std::string::npos) << found[0].promise;
    }
}

TEST_F(Playthrough, KillsFallOnFramesDrawnBySeed) {
    ASSERT_TRUE(start());
    enter("vl_fountain");
    auto framesOf = [&](std::uint32_t seed) {
        const std::uint64_t first = Engine::get().frameCount() + 1;
        play("wait 1000\n", 4, seed);  // 60 frames
        std::vector<std::uint64_t> frames;
        for (const auto& k : kills_) {
            EXPECT_GE(k.place.frame, first);
            EXPECT_LT(k.place.frame, first + 60);
            EXPECT_EQ(k.files.size(), 8u);
            frames.push_back(k.place.frame - first);
        }
        std::sort(frames.begin(), frames.end());
        EXPECT_EQ(std::adjacent_find(frames.begin(), frames.end()), frames.end());
        return frames;
    };
    auto one = framesOf(7);
    EXPECT_EQ(one.size(), 4u);
    EXPECT_EQ(framesOf(7), one);
    EXPECT_NE(framesOf(8), one);
}

TEST_F(Playthrough, AKilledGameStartsAfreshWhereItWasSaved) {
    ASSERT_TRUE(start());
    enter("vl_fountain");
    userSettings[1] = Value(true);
    saveUserSettings();
    const playthrough::Folder played = playthrough::readFolder(saves);
    stop();
    EngineConfig config{.headless = true, .system = system, .assetsRoot = QV_SOURCE_DIR, .saveDir = saves, .seed = 3};
    firstScene = "splash";  // a fresh start opens on the splash

    auto resumed = [&](playthrough::Folder files) {
        playthrough::writeFolder(files, saves);
        std::string all;
        for (const auto& line : playthrough::resumeFrom(saves, config)) all += line + "\n";
        return all;
    };
    EXPECT_EQ(resumed(played), "");
    EXPECT_EQ(resumed({}), "") << "no game begun: Start leads to the story";
    playthrough::Folder nowhere = played;
    nowhere["userdata.txt"].replace(nowhere["userdata.txt"].find("vl_fountain"), 11, "vl_nowhere");
    EXPECT_NE(resumed(nowhere).find("\"vl_nowhere\", which is no scene"), std::string::npos);
    playthrough::Folder broken = played;
    // The statue's slot saved, and no statue in the satchel.
    std::istringstream lines(played.at("gamedata.txt"));
    broken["gamedata.txt"] = "";
    int slot = 0;
    for (std::string line; std::getline(lines, line);) broken["gamedata.txt"] += (++slot == sunStatueTaken ? "true" : line) + "\n";
    EXPECT_NE(resumed(broken).find("as the kill left it: "), std::string::npos);
    firstScene.clear();
}

}  // namespace
}  // namespace qv::test
