// quorvane_playthrough: the whole-game script played headless under watch (the promises after
// every save, kills at seeded frames, each resumed), or a long walk over the locations that
// measures memory.
//
//   quorvane_playthrough --script FILE --save-dir DIR [--language CODE] [--kills N] [--seed N]
//   quorvane_playthrough --walk CHANGES [--baseline N] [--max-ratio R] --save-dir DIR
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "core/Hud.hpp"
#include "engine/Script.hpp"
#include "tests/playthrough/Playthrough.hpp"

namespace fs = std::filesystem;
using namespace qv;

namespace {

struct Options {
    fs::path script, saveDir;
    std::string language = "en";
    int kills = 0;
    std::uint32_t seed = 1;
    int walk = 0, baseline = 100;
    double maxRatio = 1.1;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        char* end = nullptr;
        auto whole = [&](auto& out) {
            long long n = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0) return false;
            out = static_cast<std::remove_reference_t<decltype(out)>>(n);
            return true;
        };
        bool ok = true;
        if (a == "--script") o.script = v;
        else if (a == "--save-dir") o.saveDir = v;
        else if (a == "--language") o.language = v;
        else if (a == "--kills") ok = whole(o.kills);
        else if (a == "--seed") ok = whole(o.seed);
        else if (a == "--walk") ok = whole(o.walk);
        else if (a == "--baseline") ok = whole(o.baseline);
        else if (a == "--max-ratio") o.maxRatio = std::strtod(v.c_str(), nullptr);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "quorvane_playthrough: cannot take %s %s\n", a.c_str(), v.c_str());
            return false;
        }
    }
    if (argc % 2 == 0 || o.saveDir.empty() || (o.script.empty() == (o.walk == 0))) {
        std::fprintf(stderr, "usage: quorvane_playthrough (--script FILE | --walk CHANGES) --save-dir DIR [options]\n");
        return false;
    }
    return true;
}

EngineConfig configFor(const Options& o, const fs::path& folder) {
    EngineConfig c;
    c.headless = true;
    c.assetsRoot = QV_SOURCE_DIR;
    c.saveDir = folder;
    c.seed = o.seed;
    c.system.language = o.language;
    return c;
}

int walk(const Options& o) {
    fs::remove_all(o.saveDir);
    if (!playthrough::startGame(configFor(o, o.saveDir))) {
        std::cout << "the game did not start\n";
        return 1;
    }
    hud::changeHUDtoGame();
    playthrough::MemoryWalk w = playthrough::walkLocations(o.walk, o.baseline);
    playthrough::stopGame();
    bool ok = w.afterBaseline > 0 && w.ratio() <= o.maxRatio;
    std::printf("memory: %ld KiB after %d scene changes, %ld KiB after %d: ratio %.3f (at most %.2f) %s\n", w.afterBaseline,
                o.baseline, w.atEnd, o.walk, w.ratio(), o.maxRatio, ok ? "ok" : "TOO MUCH");
    return ok ? 0 : 1;
}

int play(const Options& o) {
    fs::remove_all(o.saveDir);
    fs::create_directories(o.saveDir);
    const playthrough::Folder newGame = playthrough::newGameFiles(configFor(o, o.saveDir));
    int broken = 0;

    if (!playthrough::startGame(configFor(o, o.saveDir))) {
        std::cout << "the game did not start\n";
        return 1;
    }
    int code;
    std::vector<playthrough::Finding> findings;
    std::vector<playthrough::Kill> kills;
    int saves = 0, frames = 0;
    {
        playthrough::Watch watch(o.saveDir, o.kills, o.seed);
        code = runScript(o.script, std::cout, std::cerr);
        findings = watch.findings();
        kills = watch.kills();
        saves = watch.savesChecked();
        frames = watch.framesChecked();
    }
    playthrough::stopGame();
    for (const auto& f : findings) std::cout << "BROKEN PROMISE at " << describe(f) << "\n";
    broken += int(findings.size());

    // A finished game leaves the files of a new one.
    if (code == 0) {
        playthrough::Folder end = playthrough::readFolder(o.saveDir);
        for (const auto& [name, content] : newGame)
            if (std::string differs = playthrough::firstDifference(end[name], content); !differs.empty()) {
                std::cout << "AT THE END " << name << " is not a new game's: " << differs << "\n";
                ++broken;
            }
        // ... in the language asked for.
        std::istringstream settings(end["userdata.txt"]);
        std::string language;
        for (int line = 1; line <= 5; ++line) std::getline(settings, language);
        if (language != o.language) {
            std::cout << "AT THE END the language is \"" << language << "\", not " << o.language << "\n";
            ++broken;
        }
        if (newGame.size() != 8) {
            std::cout << "A NEW GAME wrote " << newGame.size() << " files, not 8\n";
            ++broken;
        }
    }

    int resumed = 0;
    for (size_t i = 0; i < kills.size(); ++i) {
        fs::path copy = o.saveDir.parent_path() / (o.saveDir.filename().string() + "-kill" + std::to_string(i + 1));
        playthrough::writeFolder(kills[i].files, copy);
        auto wrong = playthrough::resumeFrom(copy, configFor(o, copy));
        for (const auto& w : wrong) std::cout << "KILL at " << describe(kills[i].place) << ": " << w << "\n";
        broken += int(wrong.size());
        if (wrong.empty()) {
            ++resumed;
            fs::remove_all(copy);
        }
    }
    std::printf("playthrough %s: script %s, %d saves and %d frames checked, %d of %zu kills resumed, %d broken\n",
                o.language.c_str(), code == 0 ? "played" : "FAILED", saves, frames, resumed, kills.size(), broken);
    return code != 0 ? code : broken ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    return o.walk ? walk(o) : play(o);
}
