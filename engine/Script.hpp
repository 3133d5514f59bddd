// The test-script runner: plays a *.play file headless, one command a line.
//
// The engine knows the commands that need no game state (wait, tap, drag, screenshot,
// expect text); the game registers the rest at start-up. Coordinates are in the 960x640
// design space unless the command ends in "d" (device pixels).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct ScriptLine {
    int number = 0;
    std::string text;                 // the whole line as written
    std::vector<std::string> words;   // split on white space, the command first
    std::string rest;                 // everything after the command word, trimmed
    // Everything after the first n words, trimmed (for arguments that hold spaces).
    std::string after(size_t n) const;
};

// The outcome of one line: ok, a failed expectation (with what was found instead), or an
// error in the script itself (a bad argument, something impossible).
struct ScriptResult {
    enum Kind { Ok, Failed, Error } kind = Ok;
    std::string detail;
    static ScriptResult ok() { return {}; }
    static ScriptResult failed(std::string got) { return {Failed, std::move(got)}; }
    static ScriptResult error(std::string why) { return {Error, std::move(why)}; }
};

using ScriptCommand = std::function<ScriptResult(const ScriptLine&)>;
// "expect WHAT ..." lines go to the expectation registered for WHAT.
using ScriptExpectation = std::function<ScriptResult(const ScriptLine&)>;

void registerScriptCommand(const std::string& name, ScriptCommand command);
void registerScriptExpectation(const std::string& what, ScriptExpectation expectation);

// Runs frames of the engine for ms of game time (at least one frame when ms > 0).
void runFor(double ms);
// Times a script may name: a week of game time at the most, so a frame count always fits.
constexpr double kLongestScriptTimeMs = 7 * 24 * 3600 * 1000.0;
// A time in ms as a script gives it, from 0 to the longest.
bool parseDuration(const std::string& word, double& ms);
void runFrames(int frames);

// Parses a number argument; false when it is not one.
bool parseNumber(const std::string& word, double& out);

// Runs the script and returns the exit code: 0 when every expectation held, 1 on a failed
// expectation, 2 on an error in the script. A path that is not a readable file, or a file that
// holds no command, is an error too, so that a mistyped path never passes as a test. Verdicts
// ("FAIL line N", "ok: N expectations") go to out, errors ("ERROR ...") to err.
int runScript(const std::filesystem::path& file, std::ostream& out, std::ostream& err);
inline int runScript(const std::filesystem::path& file, std::ostream& out) { return runScript(file, out, out); }

}  // namespace qv
