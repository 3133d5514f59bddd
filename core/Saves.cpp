#include "core/Saves.hpp"

#include <algorithm>
#include <cstdio>

#include "core/Hints.hpp"
#include "core/State.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"

namespace qv {

namespace {

// A damaged file may be huge; no real table comes near this many lines.
constexpr size_t kMaxListLines = 10000;

std::optional<std::vector<std::string>> readList(const char* file) {
    auto lines = readLines(file);
    if (lines && lines->size() > kMaxListLines) lines->resize(kMaxListLines);
    return lines;
}

// "true", "false" or a number; false when the line is none of them.
bool parseSlot(const std::string& line, Value& out) {
    if (line == "true") {
        out = Value(true);
        return true;
    }
    if (line == "false") {
        out = Value(false);
        return true;
    }
    double n;
    if (!parseNumberText(line, n)) return false;
    out = Value(n);
    return true;
}

bool isLanguage(const std::string& code) {
    return std::find(supportedLanguages().begin(), supportedLanguages().end(), code) != supportedLanguages().end();
}

bool isPageKey(const std::string& key) {
    for (int i = 1; i <= 11; ++i)
        if (key == "page" + std::to_string(i)) return true;
    return false;
}

// The number on the last line of a one-value file.
std::optional<double> lastNumber(const char* file, bool& missing) {
    auto lines = readLines(file);
    missing = !lines;
    if (!lines || lines->empty()) return std::nullopt;
    double v;
    if (!parseNumberText(lines->back(), v)) return std::nullopt;
    return v;
}

const std::string& languageCode() {
    static const std::string en = "en";
    const Value& v = userSettings[5];
    return v.isText() && isLanguage(v.text()) ? v.text() : en;
}

std::optional<TextTable> loadTable(std::string_view kind) {
    auto result = loadTextTable(Assets::root(), kind, languageCode());
    if (auto* err = std::get_if<LoadError>(&result)) {
        std::fprintf(stderr, "quorvane: %s\n", formatLoadError(*err).c_str());
        return std::nullopt;
    }
    return std::get<TextTable>(std::move(result));
}

}  // namespace

// ---- userdata.txt --------------------------------------------------------------------------

void saveUserSettings() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 8; ++i) lines.push_back(userSettings[size_t(i)].toText());
    writeLines("userdata.txt", lines);
}

void loadUserSettings() {
    auto lines = readList("userdata.txt");
    if (!lines) {
        const std::string& device = Engine::get().system().language;
        userSettings[5] = Value(isLanguage(device) ? device : std::string("en"));
        saveUserSettings();
        return;
    }
    for (size_t i = 1; i <= 8 && i <= lines->size(); ++i) {
        const std::string& line = (*lines)[i - 1];
        Value v;
        if (line == "true" || line == "false") {
            parseSlot(line, v);
        } else if (i == 4 || i == 5) {
            v = Value(line);
        } else if (!parseSlot(line, v)) {
            continue;  // not a number where one belongs: the default stays
        }
        userSettings[i] = v;
    }
    // A code the game has no tables for would leave every text missing.
    if (!userSettings[5].isText() || !isLanguage(userSettings[5].text())) userSettings[5] = Value("en");
}

// ---- gamedata.txt --------------------------------------------------------------------------

void saveGameData() {
    std::vector<std::string> lines;
    lines.reserve(kGameDataSlots);
    for (int i = 1; i <= kGameDataSlots; ++i) lines.push_back(gameData[size_t(i)].toText());
    writeLines("gamedata.txt", lines);
}

void loadGameData() {
    auto lines = readList("gamedata.txt");
    if (!lines) {
        saveGameData();
        return;
    }
    for (size_t i = 1; i <= size_t(kGameDataSlots) && i <= lines->size(); ++i) {
        Value v;
        if (parseSlot((*lines)[i - 1], v)) gameData[i] = v;
    }
}

// ---- inventory.txt -------------------------------------------------------------------------

void saveInventory() { writeLines("inventory.txt", inv); }

void loadInventory() {
    auto lines = readList("inventory.txt");
    inv.clear();
    if (lines)
        for (auto& l : *lines)
            if (!l.empty()) inv.push_back(l);
    if (inv.empty()) {
        inv.push_back(itemName(1));
        saveInventory();
    }
}

// ---- journalpages.txt ----------------------------------------------------------------------

void saveUnlockedJournalPages() { writeLines("journalpages.txt", unlockedJournalPages); }

void loadUnlockedJournalPages() {
    auto lines = readList("journalpages.txt");
    unlockedJournalPages.clear();
    if (!lines) {
        saveUnlockedJournalPages();
        return;
    }
    for (auto& l : *lines)
        if (isPageKey(l) && std::find(unlockedJournalPages.begin(), unlockedJournalPages.end(), l) == unlockedJournalPages.end())
            unlockedJournalPages.push_back(l);
}

// ---- maplocations.txt ----------------------------------------------------------------------

void saveUnlockedMapLocations() { writeLines("maplocations.txt", unlockedMapLocations); }

void loadUnlockedMapLocations() {
    auto lines = readList("maplocations.txt");
    if (!lines) {
        saveUnlockedMapLocations();
        return;
    }
    unlockedMapLocations.clear();
    for (auto& l : *lines)
        if (!l.empty()) unlockedMapLocations.push_back(l);
}

void saveMapLocation(int tile) {
    if (!mapHasTile(tile)) {
        unlockedMapLocations.push_back(std::to_string(tile));
        saveUnlockedMapLocations();
    }
    userSettings[8] = Value(tile);
    saveUserSettings();
}

// ---- removedhints.txt ----------------------------------------------------------------------

void saveRemovedHints() {
    std::vector<std::string> lines;
    for (size_t i = 1; i < removedHints.size(); ++i) lines.push_back(std::to_string(removedHints[i]));
    if (!writeLines("removedhints.txt", lines)) return;
    if (hintTimeRemaining == 0) {
        if (int p = firstPendingHint()) {
            currentHint = p;
            saveCurrentHint();
        }
    }
}

void loadRemovedHints() {
    auto lines = readList("removedhints.txt");
    if (!lines) {
        saveRemovedHints();
        return;
    }
    // The file is cut or filled to the hint table: hints past its end stay pending. Line k is
    // hint k; a line that is not a number leaves its hint pending and moves no other hint.
    size_t count = hintstext.size() > 0 ? hintstext.size() - 1 : 0;
    removedHints.assign(count + 1, 1);
    removedHints[0] = 0;
    for (size_t k = 1; k <= count && k <= lines->size(); ++k) {
        double v;
        if (parseNumberText((*lines)[k - 1], v)) removedHints[k] = v == 0 ? 0 : 1;
    }
}

// ---- hinttimeremaining.txt and currenthint.txt ---------------------------------------------

void saveHintTimeRemaining() { writeText("hinttimeremaining.txt", formatNumber(hintTimeRemaining)); }

void loadHintTimeRemaining() {
    bool missing = false;
    auto v = lastNumber("hinttimeremaining.txt", missing);
    if (missing) {
        saveHintTimeRemaining();
        return;
    }
    // A countdown never runs longer than one hint delay.
    hintTimeRemaining = v ? std::clamp(*v, 0.0, hintDelay) : 0;
    if (hintTimeRemaining > 0) {
        hintIsDecrementing = true;
        decrementHint();
    }
}

void saveCurrentHint() { writeText("currenthint.txt", std::to_string(currentHint)); }

void loadCurrentHint() {
    bool missing = false;
    auto v = lastNumber("currenthint.txt", missing);
    if (missing) {
        saveCurrentHint();
        return;
    }
    int count = hintstext.size() > 1 ? int(hintstext.size() - 1) : 1;
    if (v && *v >= 1 && *v <= count && *v == double(int(*v)))
        currentHint = int(*v);
    else
        currentHint = 1;
}

// ---- text tables ---------------------------------------------------------------------------

namespace {
// Replaces a table in memory with the kind's table of the current language.
template <class T, class Convert>
bool loadInto(std::string_view kind, std::vector<T>& out, Convert convert) {
    auto t = loadTable(kind);
    if (!t) return false;
    out.assign(t->t.size(), T{});
    for (size_t i = 0; i < t->t.size(); ++i)
        if (t->t[i]) out[i] = convert(*t->t[i]);
    return true;
}
std::string textOf(const TextEntry& e) { return e.text; }
TextEntry entryOf(const TextEntry& e) { return e; }
}  // namespace

bool loadUIText() { return loadInto("ui", uitext, textOf); }
bool loadGameText() { return loadInto("game", gametext, entryOf); }
bool loadInventoryNames() { return loadInto("invnames", invnames, textOf); }

bool loadHintsText() {
    if (!loadInto("hints", hintstext, entryOf)) return false;
    removedHints.assign(hintstext.size(), 1);
    if (!removedHints.empty()) removedHints[0] = 0;
    return true;
}

}  // namespace qv
