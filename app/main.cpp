// quorvane: the game in a window, or a test script run headless.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/App.hpp"
#include "engine/Engine.hpp"
#include "engine/Script.hpp"

namespace {

// Printed to stdout for --help, and to stderr after an unknown option or a missing value. A value
// that is refused gets a one-line message instead.
const char* const kUsage =
    "usage: quorvane [--headless --script FILE.play] [--list-scenes] [--save-dir DIR] [--assets DIR]\n"
    "                [--seed N] [--screen WxH] [--pixel-height N] [--insets L,T,R,B] [--environment NAME]\n"
    "                [--platform NAME] [--model NAME] [--store NAME] [--language CODE] [--help]\n";

// Whole numbers in decimal digits only, so that "12abc", "-5" and "" are refused rather than read
// as something else.
std::optional<unsigned long long> parseWhole(const std::string& s, unsigned long long max) {
    // Twenty digits is the most an unsigned 64-bit number can have. A twenty-digit string too big
    // for it comes back from strtoull as the largest value, which the check against max then
    // refuses for limits like those used here. Leading zeros pass: "007" is 7.
    if (s.empty() || s.size() > 20 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (v > max) return std::nullopt;
    return v;
}

// COUNT whole numbers from MIN to 100000 separated by SEP.
bool parseInts(const std::string& s, char sep, int* out, int count, int min) {
    std::istringstream in(s);
    for (int i = 0; i < count; ++i) {
        std::string part;
        // The last field is read up to a NUL, so it takes in the rest of the string, extra
        // separators included, and parseWhole refuses it: with four numbers wanted, "1,2,3,4,5"
        // leaves "4,5" as the last. Too few fields make getline fail. Numbers before the bad one
        // are in out by then, so out is of no use after false.
        if (!std::getline(in, part, i + 1 < count ? sep : '\0')) return false;
        auto v = parseWhole(part, 100000);
        if (!v || int(*v) < min) return false;
        out[i] = int(*v);
    }
    return in.peek() == EOF;
}

// An empty script means none was given; parse refuses an empty --script value so that the two
// cases cannot be confused.
struct CommandLine {
    qv::EngineConfig config;
    std::string script;
    bool listScenes = false;
};

// The parsed command line, or the exit code when the run ends here (--help, a refused argument).
std::optional<int> parse(int argc, char** argv, CommandLine& cl) {
    auto refuse = [](const std::string& option, const std::string& value, const char* wants) {
        std::fprintf(stderr, "quorvane: %s takes %s, not '%s'\n", option.c_str(), wants, value.c_str());
        return 2;
    };
    qv::EngineConfig& config = cl.config;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes effect at once: arguments after it are not looked at, while a wrong one before it
        // has already ended the run with 2.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--headless") {
            config.headless = true;
            continue;
        }
        if (a == "--list-scenes") {
            cl.listScenes = true;
            continue;
        }
        // Checked before the value is fetched, so an unknown option at the end of the line is
        // called unknown rather than short of a value. A new option with a value needs an entry
        // here and a branch below: without the entry it is refused, without the branch its value
        // is swallowed silently.
        static const char* const withValue[] = {"--script", "--save-dir", "--assets", "--seed", "--screen",
                                                "--pixel-height", "--insets", "--environment", "--platform",
                                                "--model", "--store", "--language"};
        if (std::find_if(std::begin(withValue), std::end(withValue), [&](const char* o) { return a == o; }) ==
            std::end(withValue)) {
            std::fprintf(stderr, "quorvane: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "quorvane: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        // Whatever follows is the value, even if it begins with dashes.
        std::string v = argv[++i];
        if (a == "--script") {
            if (v.empty()) return refuse(a, v, "a script file");
            cl.script = v;
        } else if (a == "--save-dir") {
            if (v.empty()) return refuse(a, v, "a folder");
            config.saveDir = v;
        } else if (a == "--assets") {
            config.assetsRoot = v;
        } else if (a == "--seed") {
            auto seed = parseWhole(v, 0xFFFFFFFFull);
            if (!seed) return refuse(a, v, "a whole number from 0 to 4294967295");
            config.seed = std::uint32_t(*seed);
        } else if (a == "--screen") {
            // Read into a local first, so that the config changes only when both numbers are good.
            int wh[2];
            if (!parseInts(v, 'x', wh, 2, 16)) return refuse(a, v, "WIDTHxHEIGHT in pixels, each 16 to 100000");
            config.system.screenWidth = wh[0];
            config.system.screenHeight = wh[1];
        } else if (a == "--pixel-height") {
            if (!parseInts(v, ',', &config.system.pixelHeight, 1, 1)) return refuse(a, v, "a whole number from 1 to 100000");
        } else if (a == "--insets") {
            if (!parseInts(v, ',', config.system.insets.data(), 4, 0))
                return refuse(a, v, "four whole numbers LEFT,TOP,RIGHT,BOTTOM from 0 to 100000");
        } else if (a == "--environment") {
            config.system.environment = v;
        } else if (a == "--platform") {
            config.system.platform = v;
        } else if (a == "--model") {
            config.system.model = v;
        } else if (a == "--store") {
            config.system.store = v;
        } else if (a == "--language") {
            config.system.language = v;
        }
    }
    // Tested after the loop, so --headless may stand before or after --script.
    if (!cl.script.empty() && !config.headless) {
        std::fprintf(stderr, "quorvane: --script runs headless; add --headless\n");
        return 2;
    }
    // As a device would, the game takes a language it has no texts for as English; say so.
    if (auto& languages = qv::gameHooks().languages) {
        // Only a warning: the run goes on with the language as given.
        auto codes = languages();
        if (std::find(codes.begin(), codes.end(), config.system.language) == codes.end()) {
            std::string list;
            for (const auto& c : codes) list += (list.empty() ? "" : " ") + c;
            std::fprintf(stderr, "quorvane: --language '%s' is not one of the game's languages (%s); English stands in\n",
                         config.system.language.c_str(), list.c_str());
        }
    }
    return std::nullopt;
}

// Shown when no game module is linked in: the bare engine.
void showEngineScreen() {
    auto title = qv::newText(&qv::Engine::get().stage(), {.text = "Quorvane", .font = "Cochin", .size = 48});
    title->x = float(qv::Engine::get().system().screenWidth) / 2;
    title->y = float(qv::Engine::get().system().screenHeight) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    // This tests whether there is a code, not its value, so the 0 from --help ends the run too.
    if (auto code = parse(argc, argv, cl)) return *code;
    qv::EngineConfig& config = cl.config;

    // Answered before init, so listing the scenes starts no engine.
    if (cl.listScenes) {
        if (qv::gameHooks().scenes)
            for (const auto& name : qv::gameHooks().scenes()) std::cout << name << "\n";
        return 0;
    }

    if (qv::gameHooks().configure) qv::gameHooks().configure(config);
    qv::Engine& engine = qv::Engine::get();
    // A failed init returns without a shutdown; a start hook that fails comes after a good init,
    // so that path shuts the engine down first.
    if (!engine.init(config)) return 1;
    if (!qv::gameHooks().start) {
        showEngineScreen();
    } else if (!qv::gameHooks().start()) {
        engine.shutdown();
        return 1;
    }

    int code = 0;
    // Only a script can make the exit code other than 0 from here on. The stop hook then runs
    // before shutdown, while the engine is still up.
    if (!cl.script.empty())
        code = qv::runScript(cl.script, std::cout, std::cerr);
    else if (config.headless)
        qv::runFor(1000);
    else
        engine.run();
    if (qv::gameHooks().stop) qv::gameHooks().stop();
    engine.shutdown();
    return code;
}
