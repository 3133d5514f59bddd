/*
 * Holds the global state of the game, the conversions of its Value type, and lookups over the
 * loaded tables. Settings and game data are arrays of Value, which is a bool, a number or a text,
 * so readers convert with a fallback instead of failing. resetGlobalsToDefaults sets the starting
 * state, and startGame then loads texts and saved data over it. Item, text and hint lookups count
 * from 1, with 0 or an empty string meaning none.
 */
#include "core/State.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/SlotDefaults.hpp"

namespace qv {

// ---- values --------------------------------------------------------------------------------

int clampedInt(double n, int lo, int hi, int fallback) {
    // Infinity and NaN have to go first: NaN would pass through std::clamp, and lround has no
    // defined result for it. Halves round away from zero, so 2.5 gives 3.
    if (!std::isfinite(n)) return fallback;
    return int(std::lround(std::clamp(n, double(lo), double(hi))));
}

// Accepts numbers only, and a magnitude above 2e9 gives the fallback instead of being clamped.
int Value::integer(int fallback) const {
    if (kind_ != Kind::Number || std::fabs(number_) > 2e9) return fallback;
    return clampedInt(number_, -2000000000, 2000000000, fallback);
}

// Also reads numeric text, and clamps instead of falling back: the text "12" with range 1 to 9
// gives 9. A bool or unreadable text gives the fallback.
int Value::integer(int lo, int hi, int fallback) const {
    double n = number_;
    if (kind_ == Kind::Text ? !parseNumberText(text_, n) : kind_ != Kind::Number) return fallback;
    return clampedInt(n, lo, hi, fallback);
}

std::string formatNumber(double n) {
    if (!std::isfinite(n)) return "0";
    if (n == 0) return "0";  // never "-0"
    char buf[40];
    // Fourteen significant digits hide binary rounding, so 0.1 + 0.2 is written as "0.3", and
    // whole numbers such as 3 get no decimal point.
    std::snprintf(buf, sizeof buf, "%.14g", n);
    return buf;
}

// Writes out only on success, so a caller's default survives a failed parse. Trailing blanks and a
// carriage return are accepted, but "12abc" is not.
bool parseNumberText(const std::string& line, double& out) {
    if (line.empty() || line.size() > 64) return false;
    const char* s = line.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
    if (*end != '\0' || !std::isfinite(v)) return false;
    // Only plain decimal numbers: strtod also takes hex floats, "inf" and "nan".
    for (const char* p = s; p < end; ++p)
        if (*p == 'x' || *p == 'X' || *p == 'n' || *p == 'N' || *p == 'i' || *p == 'I') return false;
    out = v;
    return true;
}

std::string Value::toText() const {
    switch (kind_) {
        case Kind::Bool: return bool_ ? "true" : "false";
        case Kind::Number: return formatNumber(number_);
        case Kind::Text: return text_;
    }
    return "";
}

// Values of different kinds are never equal: the number 1 differs from the text "1".
bool Value::operator==(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Bool: return bool_ == o.bool_;
        case Kind::Number: return number_ == o.number_;
        case Kind::Text: return text_ == o.text_;
    }
    return false;
}

// ---- the globals ---------------------------------------------------------------------------

int deviceWidth = 0, deviceHeight = 0;
int leftInset = 0, topInset = 0, rightInset = 0, bottomInset = 0;
double scaleFactorRatio = 1;
std::string scaleFactor;
double retinaMultiplier = 1;
std::string myAppStore;
float yShift = 0;
InventorySheetData inv_sheetData;

int busy = 0;
std::string myFont = "Cochin";
bool fromSplash = true;
std::string currentInv;
bool isCloseUp = false;
std::string returnScene = "vl_intro1";
double hintTimeRemaining = 0;
const double hintDelay = 600000;
bool hintIsDecrementing = false;
int currentHint = 1;
const int totalInstructionsPages = 8;
int currentInstructionsPage = 1;
bool isInstructions = false;
bool isOtherGames2 = false;
bool pleaseRaiseBalloon = false, pleaseLowerBalloon = false;

// Slot 2 is the music volume, 3 the effects volume, 4 the scene to resume and 5 the language code.
std::array<Value, 9> userSettings;

std::vector<std::string> uitext;
std::vector<TextEntry> gametext;
std::vector<TextEntry> hintstext;
std::vector<std::string> invnames;

// Carried items are kept by name, not by number; carries translates through invnames.
std::vector<std::string> inv;
std::vector<std::string> unlockedJournalPages;
std::vector<std::string> unlockedMapLocations;
std::vector<int> removedHints;
// The extra element lets slot numbers from 1 index the array directly.
std::array<Value, kGameDataSlots + 1> gameData;

// A slot outside 1 to kGameDataSlots gives false, which is how element 0 gets its value in the
// reset.
Value slotDefault(int slot) {
    if (slot < 1 || slot > kGameDataSlots) return Value(false);
    const SlotDefault& d = kGameDataDefaults[size_t(slot)];
    return d.isNumber ? Value(d.number) : Value(false);
}

// Has to run before stagehand::build, which computes yShift, and before the loading in startGame,
// whose results it would wipe.
void resetGlobalsToDefaults() {
    busy = 0;
    myFont = "Cochin";
    fromSplash = true;
    currentInv.clear();
    isCloseUp = false;
    returnScene = "vl_intro1";
    yShift = 0;
    hintTimeRemaining = 0;
    hintIsDecrementing = false;
    currentHint = 1;
    currentInstructionsPage = 1;
    isInstructions = false;
    isOtherGames2 = false;
    pleaseRaiseBalloon = pleaseLowerBalloon = false;
    userSettings = {Value(false), Value(false), Value(0.3), Value(0.8), Value("vl_intro1"), Value("en"),
                    Value(1),     Value(1),     Value(5)};
    uitext.clear();
    gametext.clear();
    hintstext.clear();
    invnames.clear();
    inv.clear();
    unlockedJournalPages.clear();
    unlockedMapLocations = {"5"};
    removedHints.clear();
    for (int i = 0; i <= kGameDataSlots; ++i) gameData[size_t(i)] = slotDefault(i);
}

// ---- reading -------------------------------------------------------------------------------

int itemId(const std::string& name) {
    // Starts at 1 because 0 is the answer for an unknown name; of duplicate names the first wins.
    for (size_t i = 1; i < invnames.size(); ++i)
        if (invnames[i] == name) return int(i);
    return 0;
}

const std::string& itemName(int item) {
    // A static empty string gives the returned reference something lasting to refer to when the
    // number is out of range.
    static const std::string none;
    return item >= 1 && size_t(item) < invnames.size() ? invnames[size_t(item)] : none;
}

bool carries(int item) {
    const std::string& n = itemName(item);
    // Without this check an unknown item number would match an empty entry in inv.
    if (n.empty()) return false;
    for (const auto& i : inv)
        if (i == n) return true;
    return false;
}

bool mapHasTile(int tile) {
    for (const auto& entry : unlockedMapLocations) {
        double v;
        // Entries are text and compare by value, so "5" matches tile 5. One that does not parse is
        // skipped before v is read.
        if (parseNumberText(entry, v) && v == tile) return true;
    }
    return false;
}

// Returns the lowest index from 1 whose entry is 1, or 0 when there is none.
int firstPendingHint() {
    for (size_t i = 1; i < removedHints.size(); ++i)
        if (removedHints[i] == 1) return int(i);
    return 0;
}

const std::string& uiText(int id) {
    static const std::string none;
    return id >= 1 && size_t(id) < uitext.size() ? uitext[size_t(id)] : none;
}

}  // namespace qv
