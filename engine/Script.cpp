/*
 * Plays a test script against the engine singleton and turns the outcome into an exit code.
 * Handlers sit in two tables by name, one for commands and one for expectations; runScript fills
 * in the engine's own, splits each line into words and calls the handler that the first word
 * names, or the second word after "expect". Handlers drive the game by injecting touches and
 * stepping whole frames, so a line's effects unfold before the next one is read. The first result
 * that is not ok ends the run.
 */
#include "engine/Script.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/Engine.hpp"

namespace qv {

namespace {

// Built on the first call, so a command may be registered from another unit's static initialiser,
// whatever order those run in.
std::map<std::string, ScriptCommand>& commands() {
    static std::map<std::string, ScriptCommand> c;
    return c;
}

std::map<std::string, ScriptExpectation>& expectations() {
    static std::map<std::string, ScriptExpectation> e;
    return e;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Script times become frame counts at this length: 300 ms make 18 frames.
constexpr double kFrameMs = 1000.0 / 60.0;

// A point from the arguments, in device pixels.
bool point(const ScriptLine& l, size_t first, bool device, Vec2& out) {
    double x, y;
    // The size test comes first, so the two words exist before they are read. On false, out keeps
    // its old value.
    if (l.words.size() < first + 2 || !parseNumber(l.words[first], x) || !parseNumber(l.words[first + 1], y)) return false;
    out = device ? Vec2{float(x), float(y)} : Engine::get().designToDevice(float(x), float(y));
    return true;
}

// Press and release each get a frame of their own, so the two do not fall into one step, and the
// release has been stepped through before the next line runs.
ScriptResult tap(const ScriptLine& l, bool device) {
    Vec2 p;
    if (l.words.size() != 3 || !point(l, 1, device, p)) return ScriptResult::error("usage: tap X Y");
    Engine::get().injectTouch(TouchEvent::Began, p.x, p.y);
    runFrames(1);
    Engine::get().injectTouch(TouchEvent::Ended, p.x, p.y);
    runFrames(1);
    return ScriptResult::ok();
}

ScriptResult drag(const ScriptLine& l, bool device) {
    Vec2 a, b;
    double ms = 300;
    if ((l.words.size() != 5 && l.words.size() != 6) || !point(l, 1, device, a) || !point(l, 3, device, b) ||
        (l.words.size() == 6 && !parseDuration(l.words[5], ms)))
        return ScriptResult::error("usage: drag X1 Y1 X2 Y2 [MS]");
    Engine& e = Engine::get();
    e.injectTouch(TouchEvent::Began, a.x, a.y);
    runFrames(1);
    // At 300 ms this gives 18 steps. The 1e-9 keeps a whole number of frames that rounding left a
    // hair too high from becoming one more, and the lower bound of 1 lets a drag of 0 ms still
    // move once and keeps the division below from being by zero.
    int steps = std::max(1, int(std::ceil(std::min(ms, kLongestScriptTimeMs) / kFrameMs - 1e-9)));
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        e.injectTouch(TouchEvent::Moved, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        runFrames(1);
    }
    // The last move, at t = 1, has already brought the touch to the end point, so the release adds
    // no jump.
    e.injectTouch(TouchEvent::Ended, b.x, b.y);
    runFrames(1);
    return ScriptResult::ok();
}

// Whether an object and every group above it are shown.
bool shown(const DisplayObject& o) {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (p->removed() || !p->isVisible || p->alpha <= 0) return false;
    return true;
}

// Passes when one shown text object holds exactly the wanted string, case and inner spaces
// included. The texts met on the way are collected so that a failure can tell what was there
// instead.
ScriptResult expectText(const ScriptLine& l) {
    std::string want = l.after(2);
    if (want.empty()) return ScriptResult::error("usage: expect text STRING");
    std::vector<std::string> seen;
    bool found = false;
    forEachObject(Engine::get().stage(), [&](DisplayObject& o) {
        if (o.kind != DisplayObject::Kind::Text || !shown(o)) return;
        const std::string& t = static_cast<Text&>(o).text();
        if (t == want) found = true;
        seen.push_back(t);
    });
    if (found) return ScriptResult::ok();
    std::string got;
    for (size_t i = 0; i < seen.size() && i < 12; ++i) got += (i ? " | " : "") + seen[i];
    return ScriptResult::failed(seen.empty() ? "no text on screen" : got);
}

// The handlers go in once, however many scripts run. A handler registered under one of these names
// before the first script is replaced here; one registered after it stays.
void registerEngineCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    registerScriptCommand("wait", [](const ScriptLine& l) {
        double ms;
        if (l.words.size() != 2 || !parseDuration(l.words[1], ms)) return ScriptResult::error("usage: wait MS");
        // A wait of 0 is accepted and runs no frame.
        runFor(ms);
        return ScriptResult::ok();
    });
    registerScriptCommand("tap", [](const ScriptLine& l) { return tap(l, false); });
    registerScriptCommand("tapd", [](const ScriptLine& l) { return tap(l, true); });
    registerScriptCommand("drag", [](const ScriptLine& l) { return drag(l, false); });
    registerScriptCommand("dragd", [](const ScriptLine& l) { return drag(l, true); });
    registerScriptCommand("screenshot", [](const ScriptLine& l) {
        if (l.rest.empty()) return ScriptResult::error("usage: screenshot FILE");
        if (!Engine::get().screenshot(l.rest)) return ScriptResult::error("cannot write " + l.rest);
        return ScriptResult::ok();
    });
    registerScriptExpectation("text", expectText);
}

}  // namespace

// Cuts the original text instead of joining the words again, so inner spacing survives: for
// "expect text A  B" and n = 2 the result is "A  B" with both spaces. With n words or fewer the
// result is empty.
std::string ScriptLine::after(size_t n) const {
    // Skip n words and the white space after each.
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = text.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return "";
        pos = text.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    return trim(text.substr(pos));
}

// A second registration under the same name replaces the first.
void registerScriptCommand(const std::string& name, ScriptCommand command) { commands()[name] = std::move(command); }

void registerScriptExpectation(const std::string& what, ScriptExpectation expectation) {
    expectations()[what] = std::move(expectation);
}

void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) Engine::get().step();
}

void runFor(double ms) {
    // Written this way round so that NaN is turned away along with zero and negative times.
    if (!(ms > 0)) return;
    // The cap of a week comes to 36,288,000 frames, which an int holds.
    runFrames(std::max(1, int(std::ceil(std::min(ms, kLongestScriptTimeMs) / kFrameMs - 1e-9))));
}

bool parseDuration(const std::string& word, double& ms) { return parseNumber(word, ms) && ms >= 0 && ms <= kLongestScriptTimeMs; }

// The whole word must be a number: "12px" is refused, and so are "inf", "nan" and values that
// overflow. out may be overwritten even when the answer is false.
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

int runScript(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    registerEngineCommands();
    std::error_code ec;
    // A folder opens as a stream here and then reads as nothing.
    bool folder = std::filesystem::is_directory(file, ec);
    std::ifstream in;
    if (!folder) in.open(file);
    if (!in.is_open() || !in) {
        err << "ERROR: cannot read " << file.string() << (folder ? ": it is a folder" : "") << "\n";
        return 2;
    }
    int expectationsHeld = 0, commandsRun = 0;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string text = trim(raw);
        // A "#" starts a comment except in an "expect text" line, where it belongs to the wanted
        // string: "expect text #1" looks for "#1".
        if (auto hash = text.find('#'); hash != std::string::npos && (hash == 0 || text.rfind("expect text", 0) != 0))
            text = trim(text.substr(0, hash));
        if (text.empty()) continue;
        ScriptLine line;
        line.number = number;
        line.text = text;
        std::istringstream words(text);
        for (std::string w; words >> w;) line.words.push_back(w);
        line.rest = line.after(1);

        ScriptResult result;
        bool isExpectation = line.words[0] == "expect";
        if (isExpectation) {
            // A bare "expect" has no second word to look up and ends as an unknown expectation.
            auto it = line.words.size() > 1 ? expectations().find(line.words[1]) : expectations().end();
            result = it == expectations().end() ? ScriptResult::error("unknown expectation") : it->second(line);
        } else {
            auto it = commands().find(line.words[0]);
            result = it == commands().end() ? ScriptResult::error("unknown command") : it->second(line);
        }
        if (result.kind == ScriptResult::Failed) {
            out << "FAIL line " << number << ": " << text << " (got: " << result.detail << ")\n";
            return 1;
        }
        if (result.kind == ScriptResult::Error) {
            err << "ERROR line " << number << ": " << text << " (" << result.detail << ")\n";
            return 2;
        }
        ++commandsRun;
        if (isExpectation) ++expectationsHeld;
    }
    // The loop ends in the same way at the end of the file and on a read error; only this test
    // keeps a half-read script from passing.
    if (in.bad()) {
        err << "ERROR: cannot read " << file.string() << " to its end\n";
        return 2;
    }
    if (commandsRun == 0) {
        err << "ERROR: " << file.string() << " holds no commands\n";
        return 2;
    }
    out << "ok: " << expectationsHeld << " expectations\n";
    return 0;
}

}  // namespace qv
