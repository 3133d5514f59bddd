/*
 * Drives the engine headless, frame by frame, to test that the save folder stays sound while the
 * game runs and after it is cut short. A Watch hangs on two engine-wide hooks, one for file writes
 * and one for frame ends, and gathers findings and folder copies as the frames go by. Such a copy,
 * written back to disk with writeFolder, can be handed to resumeFrom, which starts the game on it
 * and taps through the menus. Time passes only through Engine::step, so the helpers that wait do
 * so by stepping.
 */
#include "tests/playthrough/Playthrough.hpp"

#include <fstream>
#include <sstream>

#include "core/Scene.hpp"
#include "core/Stagehand.hpp"
#include "core/State.hpp"
#include "engine/App.hpp"
#include "engine/Audio.hpp"
#include "engine/Files.hpp"
#include "engine/Script.hpp"
#include "tests/promises/Checker.hpp"

namespace qv::playthrough {

namespace fs = std::filesystem;

namespace {

// The only names readFolder looks for: a save file missing from this list would be absent from
// each folder copy, and so from a folder rebuilt from one.
const char* const kSaveFiles[] = {"userdata.txt",     "gamedata.txt",    "inventory.txt",         "journalpages.txt",
                                  "maplocations.txt", "removedhints.txt", "hinttimeremaining.txt", "currenthint.txt"};

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a file in the folder, as the game splits them.
std::vector<std::string> fileLines(const Folder& files, const std::string& name) {
    std::vector<std::string> lines;
    auto found = files.find(name);
    if (found == files.end()) return lines;
    std::istringstream in(found->second);
    for (std::string line; std::getline(in, line);) {
        // Files are read in binary, so a Windows line end leaves its carriage return here;
        // "true\r" must become "true" to match in resumeFrom. Blank lines are kept, because lines
        // are looked up by position.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Frames until nothing holds the lock and no change of scene runs; false after the limit.
bool settle(double limitMs) {
    // The limit is in milliseconds on the engine's clock. With nothing busy this returns true at
    // once, without running a frame.
    const double end = now() + limitMs;
    while (busy != 0 || stagehand::changing()) {
        if (now() > end) return false;
        Engine::get().step();
    }
    return true;
}

// The small tolerance keeps a clock that lands a rounding error short of the end from costing one
// more frame.
void frames(double ms) {
    const double end = now() + ms;
    while (now() < end - 0.001) Engine::get().step();
}

// Takes design coordinates. The press and the release each get a frame of their own, so a tap
// always moves the game on by two frames.
void tapDesign(float x, float y) {
    Vec2 p = Engine::get().designToDevice(x, y);
    Engine::get().injectTouch(TouchEvent::Began, p.x, p.y);
    Engine::get().step();
    Engine::get().injectTouch(TouchEvent::Ended, p.x, p.y);
    Engine::get().step();
}

// Resident memory of this process in KiB, or 0 where it cannot be read.
long residentKiB() {
    // In a line such as "VmRSS:   5120 kB", substr(6) drops the label, and stol skips the blanks
    // and stops at the unit, giving 5120.
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace

Folder readFolder(const fs::path& folder) {
    Folder files;
    // With an error code, a file that cannot be examined counts as not there instead of throwing.
    // An empty file still gets an entry, with empty text.
    std::error_code ec;
    for (const char* name : kSaveFiles)
        if (fs::is_regular_file(folder / name, ec)) files[name] = fileText(folder / name);
    return files;
}

void writeFolder(const Folder& files, const fs::path& folder) {
    std::error_code ec;
    // Removes the folder itself with whatever else it holds, so no file from an earlier copy
    // survives. An error here is passed over, while a failure to create the folder throws.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    for (const auto& [name, content] : files) std::ofstream(folder / name, std::ios::binary) << content;
}

std::string firstDifference(const std::string& file, const std::string& wanted) {
    if (file == wanted) return "";
    std::istringstream a(file), b(wanted);
    std::string x, y;
    for (int line = 1;; ++line) {
        bool moreA = bool(std::getline(a, x)), moreB = bool(std::getline(b, y));
        // Reached when the texts differ but split alike: "1\n" and "1" both give the single line
        // "1".
        if (!moreA && !moreB) return "the same lines, but not the same line ends";
        if (!moreA) return "line " + std::to_string(line) + " is missing, not \"" + y + "\"";
        if (!moreB) return "line " + std::to_string(line) + " is \"" + x + "\", past the end";
        if (x != y) return "line " + std::to_string(line) + " is \"" + x + "\", not \"" + y + "\"";
    }
}

Place placeNow() {
    ScriptPlace p = currentScriptPlace();
    Place place;
    if (p.line) place.script = (p.file.empty() ? std::string("the script") : p.file) + " line " + std::to_string(p.line) + " (" + p.text + ")";
    place.scene = stagehand::currentSceneName();
    place.frame = Engine::get().frameCount();
    return place;
}

std::string describe(const Place& place) {
    return (place.script.empty() ? std::string("outside the script") : place.script) + ", scene " +
           (place.scene.empty() ? std::string("none") : place.scene) + ", frame " + std::to_string(place.frame);
}

std::string describe(const Finding& f) { return describe(f.place) + ", " + f.when + ": " + f.promise; }

// ---- the watch -------------------------------------------------------------------------------

Watch::Watch(fs::path folder, int kills, std::uint32_t seed) : folder_(std::move(folder)), wanted_(size_t(std::max(kills, 0))), draw_(seed) {
    setWriteHookForTest([this](WriteStep step, const fs::path& path) {
        // The file's name is kept from the rename because the later folder sync passes only the
        // folder's path.
        if (step == WriteStep::Rename) lastSaved_ = path.filename().string();
        // The folder is synced once the new file has been renamed into place.
        if (step == WriteStep::FsyncFolder) saved(path);
        return true;
    });
    Engine::get().setFrameEndHookForTest([this] { frameEnded(); });
}

Watch::~Watch() {
    // Both hooks hold a pointer to this object, so they must be cleared before it goes.
    setWriteHookForTest({});
    Engine::get().setFrameEndHookForTest({});
}

// Each broken promise once, where it was first found.
void Watch::report(const Place& place, const std::string& when, const std::vector<std::string>& broken) {
    // Promises are matched by their text alone, so one found again at another place or moment adds
    // nothing.
    for (const auto& promise : broken) {
        bool known = false;
        for (const auto& f : findings_) known = known || f.promise == promise;
        if (!known) findings_.push_back({place, when, promise});
    }
}

void Watch::saved(const fs::path& dir) {
    // Saves to other folders are ignored. The comparison is on the path's text, not on disk:
    // "a/./b" matches "a/b", but a relative path does not match its absolute form.
    if (fs::path(dir).lexically_normal() != folder_.lexically_normal()) return;
    ++saves_;
    savedThisFrame_ = true;
    lastSave_ = placeNow();
    report(lastSave_, "after saving " + lastSaved_, promises::checkPromises(folder_, promises::Moment::WithinStep));
}

void Watch::frameEnded() {
    // Counted before the draw below, whose range must include the present frame.
    ++framesSeen_;
    if (savedThisFrame_) {
        // Several saves in one frame lead to a single check here: three saves add 3 to saves_ and
        // 1 to frames_.
        savedThisFrame_ = false;
        ++frames_;
        // Named by its last save: the script may have moved on to a wait by now.
        report(lastSave_, "at the end of the frame of that save", promises::checkPromises(folder_, promises::Moment::BetweenSteps));
    }
    // Besides skipping the copies, this keeps wanted_ - 1 below from wrapping round at zero.
    if (!wanted_) return;
    // Reservoir sampling: every frame seen so far is kept with the same chance.
    if (kills_.size() < wanted_) {
        kills_.push_back({placeNow(), readFolder(folder_)});
    } else if (std::uniform_int_distribution<std::uint64_t>(1, framesSeen_)(draw_) <= wanted_) {
        // With 2 wanted, the third frame gets in with chance 2/3 and replaces either slot equally,
        // so an earlier frame stays with chance 1 - 2/3 * 1/2 = 2/3 as well. The folder is read
        // only for a frame that is taken.
        kills_[std::uniform_int_distribution<size_t>(0, wanted_ - 1)(draw_)] = {placeNow(), readFolder(folder_)};
    }
}

// ---- starting, resuming ----------------------------------------------------------------------

bool startGame(const EngineConfig& config) {
    // The configure hook may change the settings, so it works on a copy.
    EngineConfig c = config;
    if (gameHooks().configure) gameHooks().configure(c);
    if (!Engine::get().init(c)) return false;
    if (gameHooks().start && gameHooks().start()) return true;
    // A missing or failing start hook ends here with the engine shut down again, so a false result
    // needs no stopGame.
    Engine::get().shutdown();
    return false;
}

void stopGame() {
    if (!Engine::running()) return;
    // The game stops before the engine does, so its hook still has an engine to work with.
    if (gameHooks().stop) gameHooks().stop();
    Engine::get().shutdown();
}

std::vector<std::string> resumeFrom(const fs::path& folder, EngineConfig config) {
    std::vector<std::string> wrong;
    auto broken = [&](const char* when) {
        for (const auto& p : promises::checkPromises(folder, promises::Moment::BetweenSteps)) wrong.push_back(std::string(when) + ": " + p);
    };
    broken("as the kill left it");
    // Read before the game starts, since a start may write to the folder and the expected scene
    // must come from what the kill left.
    Folder files = readFolder(folder);
    std::vector<std::string> settings = fileLines(files, "userdata.txt");
    bool begun = !settings.empty() && settings[0] == "true";
    // With "true" on the first line of userdata.txt and "vl_garden" on the fourth, the game must
    // come back to vl_garden; without that "true" it must begin the story.
    std::string expected = begun ? (settings.size() >= 4 ? settings[3] : "") : "vl_story";
    if (begun && !findScene(expected)) wrong.push_back("it was saved in \"" + expected + "\", which is no scene");

    config.saveDir = folder;
    if (!startGame(config)) {
        wrong.push_back("the game did not start");
        return wrong;
    }
    // The front end as a player goes through it: the splash, the title, the main menu's
    // top button (Start or Continue) once it has risen into place.
    frames(100);
    tapDesign(480, 320);
    frames(700);
    settle(20000);
    tapDesign(480, 320);
    frames(5600);
    settle(20000);
    frames(1500);
    // A wrong scene is noted and the run goes on, so one call can return several complaints.
    if (stagehand::currentSceneName() != "mainmenu") wrong.push_back("the front end ended on " + stagehand::currentSceneName());
    tapDesign(80, 185);
    // The scene entered, before it may move on by itself (a cut-scene ends in its location).
    if (stagehand::currentSceneName() != expected)
        wrong.push_back("it came to " + stagehand::currentSceneName() + ", not to " + expected);
    if (!settle(30000)) wrong.push_back("the game stayed busy after the main menu");
    // Stopped first, so that the last check sees the folder after the game has finished with it.
    stopGame();
    broken("once it had come back");
    return wrong;
}

Folder newGameFiles(EngineConfig config) {
    std::string pattern = (fs::temp_directory_path() / "qv-newgame-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the string itself, so pattern is the real
    // folder from here on.
    if (!mkdtemp(pattern.data())) return {};
    config.saveDir = pattern;
    Folder files;
    if (startGame(config)) {
        frames(100);
        stopGame();
        files = readFolder(pattern);
    }
    std::error_code ec;
    // Runs whether or not the game started; after a failed start the result is simply empty.
    fs::remove_all(pattern, ec);
    return files;
}

// ---- memory ----------------------------------------------------------------------------------

const std::vector<std::string>& locations() {
    static const std::vector<std::string> names = {
        "vl_planetarium", "vl_outside_planetarium", "vl_shrine1",     "vl_intro1",        "vl_intro2",         "vl_aqueduct",
        "vl_garden",      "vl_outside_alchemy",     "vl_alchemy1",    "vl_fountain",      "vl_outside_blacksmith", "vl_crossroads",
        "vl_alchemy2",    "vl_birdbalcony",         "vl_balloon",     "vl_blacksmith",    "vl_chasm",          "vl_outside_library",
        "vl_balloonledge", "vl_ballooncontrol",     "vl_outside_belltower", "vl_library1", "vl_lakeside",      "vl_squirreltree",
        "vl_belltower1",  "vl_library2",            "vl_island1",     "vl_cityedge",      "vl_belltower2",     "vl_island2",
        "vl_mountain2",   "vl_mountain1",           "vl_mountain3",   "vl_mountain4"};
    return names;
}

MemoryWalk walkLocations(int changes, int baseline) {
    MemoryWalk walk;
    std::vector<std::string> known;
    for (const auto& name : locations())
        if (findScene(name)) known.push_back(name);
    // Without a registered location there is nothing to walk, and the remainder below would divide
    // by zero.
    if (known.empty()) return walk;
    for (int i = 0; i < changes; ++i) {
        settle(20000);
        Scene* current = stagehand::currentScene();
        if (current && current->cleanUp) current->cleanUp();
        // The index wraps round: with 34 known locations, change 35 goes to the first again.
        stagehand::changeScene(known[size_t(i) % known.size()], "fade");
        settle(20000);
        // The headless audio's record of what it played serves the scripts, not the game.
        Engine::get().audio().clearLog();
        // A baseline outside 1 to changes is never met, which leaves afterBaseline at 0 and makes
        // ratio() return 0. A baseline of one full round measures after each known location has
        // been entered once.
        if (i + 1 == baseline) walk.afterBaseline = residentKiB();
    }
    walk.atEnd = residentKiB();
    return walk;
}

}  // namespace qv::playthrough
