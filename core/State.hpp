// The game's shared state: every process-wide global with its default.
//
// Scenes read and write these by name and save the table they changed at once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Slots.hpp"
#include "text/TextTables.hpp"

namespace qv {

// A slot value: a boolean, a number or (userSettings 4 and 5 only) a text.
class Value {
public:
    enum class Kind { Bool, Number, Text };
    Value() = default;
    Value(bool b) : kind_(Kind::Bool), bool_(b) {}
    Value(double n) : kind_(Kind::Number), number_(n) {}
    Value(int n) : kind_(Kind::Number), number_(n) {}
    Value(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
    Value(const char* s) : Value(std::string(s)) {}

    Kind kind() const { return kind_; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isText() const { return kind_ == Kind::Text; }
    // True only for the boolean true.
    bool isTrue() const { return kind_ == Kind::Bool && bool_; }
    double number(double fallback = 0) const { return kind_ == Kind::Number ? number_ : fallback; }
    // The number rounded to an int; the fallback for anything else and for numbers no int holds.
    int integer(int fallback = 0) const;
    // The number (or a text that holds one) rounded and kept within [lo, hi]; else the fallback.
    int integer(int lo, int hi, int fallback) const;
    const std::string& text() const { return text_; }
    // The form the save files use: "true", "false", a number with at most 14 significant digits, a text.
    std::string toText() const;
    bool operator==(const Value& o) const;

private:
    Kind kind_ = Kind::Bool;
    bool bool_ = false;
    double number_ = 0;
    std::string text_;
};

// The form of a number in the save files.
std::string formatNumber(double n);
// A number in a save file's line, or false when the line is not one.
bool parseNumberText(const std::string& line, double& out);
// The one way a number from the saved state becomes an int: brought into [lo, hi] while it is
// still a double and then rounded, so that a damaged 1e300 is never cast. Not finite: fallback.
int clampedInt(double n, int lo, int hi, int fallback);

// ---- screen metrics ------------------------------------------------------------------------
extern int deviceWidth, deviceHeight;
extern int leftInset, topInset, rightInset, bottomInset;
extern double scaleFactorRatio;
extern std::string scaleFactor;  // "", "@2x", "@3x" or "@4x"
extern double retinaMultiplier;  // 1, 2, 2.3, 3 or 4
extern std::string myAppStore;
extern float yShift;

// The inventory icon sheet, cut for the density class.
struct InventorySheetData {
    int frameWidth = 0, frameHeight = 0, sheetWidth = 0, sheetHeight = 0, numFrames = 49, border = 1;
    std::string image;
};
extern InventorySheetData inv_sheetData;

// ---- shared globals ------------------------------------------------------------------------
extern int busy;
extern std::string myFont;  // "Cochin", or "system" (the system font)
extern bool fromSplash;
extern std::string currentInv;
extern bool isCloseUp;
extern std::string returnScene;
extern double hintTimeRemaining;
extern const double hintDelay;
extern bool hintIsDecrementing;
extern int currentHint;
extern const int totalInstructionsPages;
extern int currentInstructionsPage;
extern bool isInstructions;
extern bool isOtherGames2;
extern bool pleaseRaiseBalloon, pleaseLowerBalloon;

// userSettings: 1 game started, 2 music volume, 3 effects volume, 4 resume location,
// 5 language, 6 journal page shown, 7 chapter, 8 map tile (index 0 unused).
extern std::array<Value, 9> userSettings;

// The text tables of the current language (index = id; index 0 unused).
extern std::vector<std::string> uitext;
extern std::vector<TextEntry> gametext;
extern std::vector<TextEntry> hintstext;
extern std::vector<std::string> invnames;

extern std::vector<std::string> inv;                   // carried items by name, the journal first
extern std::vector<std::string> unlockedJournalPages;  // "page1" .. "page11" in the order found
extern std::vector<std::string> unlockedMapLocations;  // tile numbers as written in the file
extern std::vector<int> removedHints;                  // index 0 unused; 1 pending, 0 done
extern std::array<Value, kGameDataSlots + 1> gameData; // index 0 unused

// ---- reading the state ---------------------------------------------------------------------
inline bool slotSet(int slot) { return gameData[size_t(slot)].isTrue(); }
inline double slotNumber(int slot) { return gameData[size_t(slot)].number(); }
// The default of a progress slot.
Value slotDefault(int slot);
// The id of an item name in the current language, or 0.
int itemId(const std::string& name);
bool carries(int item);
// Whether a map tile is listed, comparing numerically.
bool mapHasTile(int tile);
// The lowest pending hint, or 0 when none is.
int firstPendingHint();
const std::string& uiText(int id);
const std::string& itemName(int item);

// Every global back to its start-up default (the text tables emptied, the lists reset).
void resetGlobalsToDefaults();

}  // namespace qv
