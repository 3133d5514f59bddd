// The whole game played headless under watch: the promises checked after every save and at
// the end of every frame that saved, the save folder copied at seeded random frames (what a
// kill at that instant leaves), each copy started afresh and continued, and a long walk over
// the locations that keeps an eye on memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.hpp"

namespace qv::playthrough {

// The eight files of a save folder, as they stand; a file that is not there has no entry.
using Folder = std::map<std::string, std::string>;
Folder readFolder(const std::filesystem::path& folder);
// Empties the folder and writes the files into it.
void writeFolder(const Folder& files, const std::filesystem::path& folder);

// The first line where two files differ ("line 3: \"1\", not \"0\""), empty when they are the same.
std::string firstDifference(const std::string& file, const std::string& wanted);

// Where the game stood: the script's file and line, the scene on show.
struct Place {
    std::string script;  // "full_game.play line 12", "full_game/garden.play line 7"
    std::string scene;
    std::uint64_t frame = 0;
};
Place placeNow();
std::string describe(const Place& place);

// A broken promise, found where the game stood.
struct Finding {
    Place place;
    std::string when;  // "after saving gamedata.txt", "at the end of the frame of that save"
    std::string promise;
};
std::string describe(const Finding& finding);

// The save folder as a kill at a frame leaves it.
struct Kill {
    Place place;
    Folder files;
};

// Watches the save folder while the game runs, from construction to destruction: the checker
// after each save (a step may still be under way then) and at the end of each frame that
// saved (every step done: what a kill would leave), and a copy of the folder at `kills`
// frames drawn evenly from the frames run, by a seeded draw (reservoir sampling).
class Watch {
public:
    Watch(std::filesystem::path folder, int kills, std::uint32_t seed);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    const std::vector<Finding>& findings() const { return findings_; }
    const std::vector<Kill>& kills() const { return kills_; }
    int savesChecked() const { return saves_; }
    int framesChecked() const { return frames_; }

private:
    void saved(const std::filesystem::path& file);
    void frameEnded();
    void report(const Place& place, const std::string& when, const std::vector<std::string>& broken);

    std::filesystem::path folder_;
    size_t wanted_;
    std::mt19937_64 draw_;
    std::uint64_t framesSeen_ = 0;
    bool savedThisFrame_ = false;
    std::string lastSaved_;
    Place lastSave_;
    std::vector<Finding> findings_;
    std::vector<Kill> kills_;
    int saves_ = 0, frames_ = 0;
};

// Starts the game as the app does, on the configuration given; false when it does not start.
bool startGame(const EngineConfig& config);
void stopGame();

// A fresh game started from the folder as a kill left it, led from the splash through the
// main menu's Start or Continue: it must start, come to the scene it was saved in (or the
// story when no game had begun), which must be registered, and keep every promise before and
// after. What went wrong, one line each; empty when all is well.
std::vector<std::string> resumeFrom(const std::filesystem::path& folder, EngineConfig config);

// The files a new game holds in the configuration's language, as a first start writes them.
Folder newGameFiles(EngineConfig config);

// Changes scene `changes` times, round the locations of the map, each change finished before
// the next; the resident memory after the first `baseline` changes and at the end, in KiB.
struct MemoryWalk {
    long afterBaseline = 0, atEnd = 0;
    double ratio() const { return afterBaseline > 0 ? double(atEnd) / double(afterBaseline) : 0; }
};
MemoryWalk walkLocations(int changes, int baseline);
// The 34 locations, one a map tile.
const std::vector<std::string>& locations();

}  // namespace qv::playthrough
