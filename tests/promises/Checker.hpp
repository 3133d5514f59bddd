// The game's promises (tests/promises/promises.tsv) held against a save folder as it stands on
// disk: an item given is in the satchel until its use is saved and gone after it, a page whose
// step is done is in the journal, the slots of a step agree, a step's hint is marked.
//
// The folder is read as the game's loaders read it (a missing file is its defaults), but by a
// reader of its own, so that checking touches nothing of the running game.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Slots.hpp"
#include "core/State.hpp"

namespace qv::promises {

inline constexpr int kItems = 49;
inline constexpr int kHints = 131;
inline constexpr int kPages = 11;

// When the folder is looked at. Between two steps every promise holds. Right after one of the
// saves a step makes, the rest of the step may still be unsaved: a slot that says an item was
// used may be saved before the item leaves, a step's slot before its hint, the satchel in its
// new language before the language itself. Those checks wait for the step's end.
enum class Moment { BetweenSteps, WithinStep };

// The save folder as the game would load it.
struct SaveState {
    std::array<Value, kGameDataSlots + 1> slots;  // index 0 unused
    std::vector<int> carried;                     // item ids in satchel order
    std::vector<std::string> pages;               // "page1" .. in the order found
    std::array<bool, kHints + 1> hintDone{};      // index 0 unused
    std::string language;
    // Whether a game has begun: the main menu offers Continue. Until then it offers only Start,
    // which begins from a new game's files, so the other files promise nothing.
    bool begun = false;

    struct Problem {
        std::string text;
        bool betweenStepsOnly;
    };
    std::vector<Problem> problems;  // what the files hold that no game would write

    bool carries(int item) const;
};

// textRoot holds text/, whose item names turn inventory.txt back into item ids.
SaveState readSaveFolder(const std::filesystem::path& folder, const std::filesystem::path& textRoot);

// One term of a condition.
struct Atom {
    enum class Kind { Always, Never, Slot, SlotEquals, Hint, Carries };
    Kind kind = Kind::Always;
    std::string name;  // the slot's name, for Slot and SlotEquals
    int number = 0;    // slot, hint or item
    double value = 0;  // SlotEquals
};

// A condition of the table: atoms joined by !, & and |, with parentheses.
class Condition {
public:
    static std::variant<Condition, std::string> parse(std::string_view text);
    bool holds(const SaveState& state) const;
    std::vector<Atom> atoms() const;
    const std::string& text() const { return text_; }

    struct Node {
        enum class Op { Leaf, Not, And, Or };
        Op op = Op::Leaf;
        Atom atom;
        std::vector<Node> children;
    };

private:
    Node root_;
    std::string text_;
};

struct Row {
    enum class Kind { Item, Page, Hint, Agree, Tally };
    Kind kind = Kind::Item;
    int line = 0;
    int id = 0;        // item id, hint number
    std::string name;  // item name, page key
    std::optional<Condition> when;  // given, unlocked, done, if
    std::optional<Condition> then;  // used, then
    int slot = 0;                   // tally
    std::vector<int> items;         // tally
    std::string note;

    std::string label() const;  // "line 27 (item 5 itemSunStatue)"
};

struct Table {
    std::vector<Row> rows;
    const Row* itemRow(int item) const;
    bool inTally(int item) const;
};

struct TableLoad {
    Table table;
    std::vector<std::string> errors;  // "line 12: ..."
};

TableLoad parseTable(std::string_view text);
TableLoad loadTable(const std::filesystem::path& file);
// The game's own table, read once.
const TableLoad& gameTable();

// Every broken promise of the state, one line each: the row and what was found.
std::vector<std::string> brokenPromises(const Table& table, const SaveState& state, Moment moment);

// The entry point: the save folder checked against the game's table, with the game's text
// tables. Empty when every promise is kept; a table that does not load is reported as broken.
std::vector<std::string> checkPromises(const std::filesystem::path& folder, Moment moment = Moment::BetweenSteps);

}  // namespace qv::promises
