#include "core/Saves.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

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

// The kind's table of a language, whole: a table that lacks an id the game reads is refused
// like a broken one (reported on stderr when `report`).
std::optional<TextTable> loadTable(std::string_view kind, const std::string& code, bool report = true) {
    auto result = loadTextTable(Assets::root(), kind, code);
    std::optional<LoadError> err;
    if (auto* e = std::get_if<LoadError>(&result))
        err = *e;
    else
        err = missingIdError(kind, code, std::get<TextTable>(result));
    if (err) {
        if (report) std::fprintf(stderr, "quorvane: %s\n", formatLoadError(*err).c_str());
        return std::nullopt;
    }
    return std::get<TextTable>(std::move(result));
}

// Every language's item names, id by name, read once for the assets in use.
const std::unordered_map<std::string, int>& itemIdsOfAllLanguages() {
    static std::filesystem::path root;
    static std::unordered_map<std::string, int> ids;
    static bool loaded = false;
    if (!loaded || root != Assets::root()) {
        loaded = true;
        root = Assets::root();
        ids.clear();
        for (const auto& code : supportedLanguages())
            if (auto t = loadTable("invnames", code, false))
                for (int id = 1; id <= kItemCount; ++id) ids.emplace(t->t[size_t(id)]->text, id);
    }
    return ids;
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
    // The sliders can only show volumes from 0 to 1.
    for (size_t slot : {2, 3})
        if (userSettings[slot].isNumber()) userSettings[slot] = Value(std::clamp(userSettings[slot].number(), 0.0, 1.0));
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

// Each item once, by its name in the current language, the journal first: names of another
// language (a kill during a language change) are taken as their items, unknown ones dropped.
void loadInventory() {
    auto lines = readList("inventory.txt");
    std::vector<int> ids{1};
    if (lines)
        for (const auto& l : *lines)
            if (int id = itemIdInAnyLanguage(l); id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    inv.clear();
    for (int id : ids) inv.push_back(itemName(id));
    if (!lines || *lines != inv) saveInventory();
}

int itemIdInAnyLanguage(const std::string& name) {
    if (int id = itemId(name)) return id;
    const auto& all = itemIdsOfAllLanguages();
    auto it = all.find(name);
    return it == all.end() ? 0 : it->second;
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
    // Always the game's own hint count, whatever table is loaded: hints never written stay pending.
    std::vector<std::string> lines;
    for (size_t i = 1; i <= size_t(kHintCount); ++i) lines.push_back(i < removedHints.size() && removedHints[i] == 0 ? "0" : "1");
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
    // The file is cut or filled to the game's hints: hints past its end stay pending. Line k is
    // hint k; a line that is not a number leaves its hint pending and moves no other hint.
    const size_t count = kHintCount;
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
    currentHint = v && *v == std::floor(*v) ? clampedInt(*v, 0, kHintCount + 1, 1) : 1;
    if (currentHint < 1 || currentHint > kHintCount) currentHint = 1;
}

// ---- text tables ---------------------------------------------------------------------------

namespace {
// Replaces a table in memory with the kind's table of the current language.
template <class T, class Convert>
bool loadInto(std::string_view kind, std::vector<T>& out, Convert convert) {
    auto t = loadTable(kind, languageCode());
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
    removedHints.assign(size_t(kHintCount) + 1, 1);
    removedHints[0] = 0;
    return true;
}


}  // namespace qv
