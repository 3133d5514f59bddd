// Test-script commands that read or drive the game's state.
#include <algorithm>
#include <cmath>

#include "core/Hud.hpp"
#include "core/Scene.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "core/State.hpp"
#include "engine/App.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Script.hpp"

namespace qv {

namespace {

// Fails for a missing word, a word that is no number, a fraction, or a value beyond a thousand
// million either way, which keeps the cast to int in range. On failure out is left unset, so
// callers test the result before they read it.
bool integerArg(const ScriptLine& l, size_t i, int& out) {
    double v;
    if (l.words.size() <= i || !parseNumber(l.words[i], v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
    out = int(v);
    return true;
}

// Compares a slot with the script's word: true, false, a number, or a text.
bool valueMatches(const Value& v, const std::string& want) {
    // The type must agree as well as the value: the word true matches neither the number 1 nor a
    // stored text "true".
    if (want == "true" || want == "false") return v.isBool() && v.isTrue() == (want == "true");
    double n;
    // A word that parses as a number is compared with numbers alone, so a stored text "5" does not
    // match the word 5.
    if (parseNumber(want, n)) return v.isNumber() && v.number() == n;
    return v.isText() && v.text() == want;
}

// Word i must be the last on the line, so callers leave the upper limit on the word count to this
// check. A mismatch reports the actual state, not the wanted one.
ScriptResult yesNo(const ScriptLine& l, size_t i, bool actual) {
    if (l.words.size() != i + 1 || (l.words[i] != "yes" && l.words[i] != "no")) return ScriptResult::error("expected yes or no");
    if (actual == (l.words[i] == "yes")) return ScriptResult::ok();
    return ScriptResult::failed(actual ? "yes" : "no");
}

// How far into the audio log the sound expectation has already looked, as an index; restart sets
// it back to 0.
size_t g_soundMark = 0;

// A tap in device pixels, as the runner's own tap does it.
void tapAt(float x, float y) {
    // The frame between the two events lets the game see the press before the release, and the
    // frame after them lets it act on the tap before the script goes on.
    Engine::get().injectTouch(TouchEvent::Began, x, y);
    runFrames(1);
    Engine::get().injectTouch(TouchEvent::Ended, x, y);
    runFrames(1);
}

// Runs frames until nothing holds the lock and no change of scene is under way.
bool settleWithin(double limitMs) {
    // Returns at once, without running a frame, when the game is already settled. The limit is
    // tested before each frame, and false means the lock or the change was still there when it ran
    // out.
    double start = now();
    while (busy != 0 || stagehand::changing()) {
        if (now() - start > limitMs) return false;
        runFrames(1);
    }
    return true;
}

// The constructor does the registering, and the one object declared below runs it during static
// initialisation. In an expectation, word 0 is expect and word 1 its kind, so arguments start at
// word 2; in a command they start at word 1. Expectations answer error for a malformed line and
// failed, with the actual value, for a state that differs.
struct Registrations {
    Registrations() {
        registerScriptExpectation("slot", [](const ScriptLine& l) {
            int n;
            if (l.words.size() != 4 || !integerArg(l, 2, n) || n < 1 || n > kGameDataSlots)
                return ScriptResult::error("usage: expect slot N VALUE");
            const Value& v = gameData[size_t(n)];
            return valueMatches(v, l.words[3]) ? ScriptResult::ok() : ScriptResult::failed(v.toText());
        });
        registerScriptExpectation("setting", [](const ScriptLine& l) {
            int n;
            std::string want = l.after(3);
            // At least four words rather than exactly four, because the value is taken with
            // after(3) and not as a single word.
            if (l.words.size() < 4 || !integerArg(l, 2, n) || n < 1 || n > 8)
                return ScriptResult::error("usage: expect setting N VALUE");
            const Value& v = userSettings[size_t(n)];
            return valueMatches(v, want) ? ScriptResult::ok() : ScriptResult::failed(v.toText());
        });
        registerScriptExpectation("item", [](const ScriptLine& l) {
            int id;
            if (!integerArg(l, 2, id) || id < 1 || id > 49) return ScriptResult::error("usage: expect item ID yes|no");
            return yesNo(l, 3, carries(id));
        });
        registerScriptExpectation("hint", [](const ScriptLine& l) {
            int n;
            if (l.words.size() != 4 || !integerArg(l, 2, n) || n < 1) return ScriptResult::error("usage: expect hint N pending|done");
            // Entry 0 of the table is not a hint, so its size is one more than the last hint's
            // number. A number past the end is a failed expectation, not a malformed line.
            if (size_t(n) >= removedHints.size()) return ScriptResult::failed("no hint " + std::to_string(n));
            std::string state = removedHints[size_t(n)] == 1 ? "pending" : "done";
            if (l.words[3] != "pending" && l.words[3] != "done") return ScriptResult::error("expected pending or done");
            return state == l.words[3] ? ScriptResult::ok() : ScriptResult::failed(state);
        });
        registerScriptExpectation("currenthint", [](const ScriptLine& l) {
            int n;
            if (l.words.size() != 3 || !integerArg(l, 2, n)) return ScriptResult::error("usage: expect currenthint N");
            return currentHint == n ? ScriptResult::ok() : ScriptResult::failed(std::to_string(currentHint));
        });
        registerScriptExpectation("page", [](const ScriptLine& l) {
            if (l.words.size() != 4) return ScriptResult::error("usage: expect page KEY yes|no");
            // The key itself is not checked: a misspelt one simply counts as a page that is not
            // unlocked.
            bool has = std::find(unlockedJournalPages.begin(), unlockedJournalPages.end(), l.words[2]) != unlockedJournalPages.end();
            return yesNo(l, 3, has);
        });
        registerScriptExpectation("tile", [](const ScriptLine& l) {
            int n;
            if (!integerArg(l, 2, n)) return ScriptResult::error("usage: expect tile N yes|no");
            return yesNo(l, 3, mapHasTile(n));
        });
        registerScriptExpectation("busy", [](const ScriptLine& l) {
            int n;
            if (l.words.size() != 3 || !integerArg(l, 2, n)) return ScriptResult::error("usage: expect busy N");
            return busy == n ? ScriptResult::ok() : ScriptResult::failed(std::to_string(busy));
        });
        registerScriptExpectation("scene", [](const ScriptLine& l) {
            if (l.words.size() != 3) return ScriptResult::error("usage: expect scene NAME");
            const std::string& name = stagehand::currentSceneName();
            return name == l.words[2] ? ScriptResult::ok() : ScriptResult::failed(name);
        });
        registerScriptExpectation("music", [](const ScriptLine& l) {
            if (l.words.size() != 3) return ScriptResult::error("usage: expect music N|none");
            int track = currentTrack();
            std::string got = track ? std::to_string(track) : "none";
            return got == l.words[2] ? ScriptResult::ok() : ScriptResult::failed(got);
        });
        registerScriptExpectation("sound", [](const ScriptLine& l) {
            if (l.words.size() != 3) return ScriptResult::error("usage: expect sound KEY");
            const auto& log = Engine::get().audio().log();
            std::string file = "sounds/" + l.words[2] + ".wav";
            // Looks at what was logged since the previous sound expectation. With the mark at 4
            // and 10 entries, it reads entries 4 to 9 and leaves the mark at 10.
            size_t start = std::min(g_soundMark, log.size());
            // Moved before the search, so a match uses up the whole stretch too: two sounds from
            // the same stretch cannot be confirmed by two expectations in a row.
            g_soundMark = log.size();
            std::string played;
            for (size_t i = start; i < log.size(); ++i) {
                if (log[i].op != "play") continue;
                if (log[i].name == file) return ScriptResult::ok();
                // Collects the names of the other sounds played, so that a failure can say what
                // was heard instead.
                played += (played.empty() ? "" : " ") + log[i].name;
            }
            return ScriptResult::failed(played.empty() ? "no sound" : played);
        });
        registerScriptCommand("hud", [](const ScriptLine& l) {
            float x, y;
            // The word count is tested first, so word 1 is there when controlCentre reads it; an
            // unknown control name ends in the same usage message.
            if (l.words.size() != 2 || !hud::controlCentre(l.words[1], x, y)) return ScriptResult::error("usage: hud satchel|menu|map|hints|back|close|prev|next");
            // The tap goes through the normal touch path, and the command answers ok whether or
            // not the control reacted. A script has to check the effect with an expectation.
            tapAt(x, y);
            return ScriptResult::ok();
        });
        registerScriptCommand("select", [](const ScriptLine& l) {
            int id;
            if (l.words.size() != 2 || !integerArg(l, 1, id) || id < 1 || id > 49) return ScriptResult::error("usage: select ID");
            if (!carries(id)) return ScriptResult::failed("item " + std::to_string(id) + " is not carried");
            float x, y;
            if (!hud::inventoryRaised()) {
                hud::controlCentre("satchel", x, y);
                tapAt(x, y);
                runFor(400);  // the bar's rise
            }
            int position = 0;
            for (size_t i = 0; i < inv.size(); ++i)
                if (inv[i] == itemName(id)) position = int(i);
            // Positions and pages both count from 0, with six items to a page: position 5 is on
            // page 0, position 13 on page 2.
            int wanted = position / 6;
            // Taps one arrow per round and reads the page again. The guard gives up after 20 taps,
            // so a page that never comes cannot hang the script.
            for (int guard = 0; hud::inventoryPage() != wanted && guard < 20; ++guard) {
                // The bar's own page arrows, at the places they are drawn.
                float ax = float(deviceWidth) / 2 + (hud::inventoryPage() < wanted ? 160.0f : -161.0f) * float(retinaMultiplier);
                // Offsets are scaled by the multiplier, the inset is not. On a 1136 by 640 screen
                // with multiplier 2 and no inset, the right arrow is tapped at (888, 586) and the
                // left one at (246, 586).
                float ay = float(deviceHeight) - 56 * float(retinaMultiplier) - float(bottomInset) + 29 * float(retinaMultiplier);
                tapAt(ax, ay);
            }
            // Asked for after the rise and the paging, since both change what the bar shows.
            if (!hud::itemCentre(id, x, y)) return ScriptResult::failed("item " + std::to_string(id) + " is not in the bar");
            tapAt(x, y);
            return ScriptResult::ok();
        });
        registerScriptExpectation("selected", [](const ScriptLine& l) {
            if (l.words.size() != 3) return ScriptResult::error("usage: expect selected ID|none");
            // An empty selection is answered as none without looking up a name.
            int id = currentInv.empty() ? 0 : itemId(currentInv);
            std::string got = id ? std::to_string(id) : "none";
            return got == l.words[2] ? ScriptResult::ok() : ScriptResult::failed(got);
        });
        registerScriptExpectation("banner", [](const ScriptLine& l) {
            if (l.words.size() != 3) return ScriptResult::error("usage: expect banner ID|none");
            int id = hud::bannerText();
            std::string got = id ? std::to_string(id) : "none";
            return got == l.words[2] ? ScriptResult::ok() : ScriptResult::failed(got);
        });
        registerScriptCommand("idle", [](const ScriptLine& l) {
            // The default limit in milliseconds; parseNumber overwrites it when the line gives
            // one.
            double limit = 20000;
            if (l.words.size() > 2 || (l.words.size() == 2 && !parseNumber(l.words[1], limit)))
                return ScriptResult::error("usage: idle [MS]");
            if (!settleWithin(limit)) return ScriptResult::failed("busy " + std::to_string(busy) + " after " + l.words.back());
            return ScriptResult::ok();
        });
        // goto NAME: enters a registered scene directly, the way Continue enters a location (the
        // HUD in game mode and the chapter's music for the world's scenes), with no effect, and
        // returns once it has come in. Harnesses reach every scene this way without playing to it.
        registerScriptCommand("goto", [](const ScriptLine& l) {
            if (l.words.size() != 2) return ScriptResult::error("usage: goto NAME");
            const std::string& name = l.words[1];
            // Checked before any frame runs, so a wrong name leaves the game as it was.
            if (!findScene(name)) return ScriptResult::error("no scene named " + name);
            // A change still under way, or a held lock, must end first; otherwise the new change
            // would start in the middle of it.
            if (!settleWithin(20000)) return ScriptResult::failed("busy " + std::to_string(busy) + " before the change");
            // The ending and the story scenes share the vl_ prefix but do not count as world
            // scenes, so they get neither the game HUD nor the chapter's music here.
            bool world = name.rfind("vl_", 0) == 0 && name != "vl_ending" && name.find("story") == std::string::npos;
            if (world) {
                hud::changeHUDtoGame();
                // The chapter, held to 1 to 4, picks tracks 2 to 5: chapter 3 plays track 4, and a
                // saved 9 counts as chapter 4.
                playMusic({std::clamp(userSettings[7].integer(1), 1, 4) + 1});
            } else if (name.rfind("journal_", 0) == 0) {
                hud::changeHUDfromGameToJournal();
            }
            // Runs while the old scene is still the current one. Both tests are needed: there may
            // be no scene yet, and a scene need not set cleanUp.
            if (Scene* current = stagehand::currentScene(); current && current->cleanUp) current->cleanUp();
            stagehand::changeScene(name);
            if (!settleWithin(20000)) return ScriptResult::failed("busy " + std::to_string(busy) + " after the change");
            return ScriptResult::ok();
        });
        registerScriptCommand("restart", [](const ScriptLine& l) {
            if (l.words.size() != 1) return ScriptResult::error("usage: restart");
            // As if the app were killed: no frames, no saving, then a fresh start from the files.
            EngineConfig config = Engine::get().config();
            // The configuration was copied by value above, so it is still there after shutdown.
            // The scenes are taken down while the engine they were built on is still running.
            stagehand::teardown();
            Engine::get().shutdown();
            // The mark counted entries from before the restart; from 0, the next sound expectation
            // reads the log from its beginning.
            g_soundMark = 0;
            if (!Engine::get().init(config)) return ScriptResult::error("the engine did not start again");
            // A missing start hook is accepted; one that returns false stops the script with an
            // error.
            if (gameHooks().start && !gameHooks().start()) return ScriptResult::error("the game did not start again");
            return ScriptResult::ok();
        });
    }
} registrations;

}  // namespace
}  // namespace qv
