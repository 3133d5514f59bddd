#include "tests/promises/Checker.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "core/SlotDefaults.hpp"
#include "text/TextTables.hpp"

namespace qv::promises {

namespace {

// ---- reading the files -----------------------------------------------------------------------

// The lines of a file the way the game splits them; nothing when it cannot be read.
std::optional<std::vector<std::string>> fileLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool isPageKey(const std::string& key) {
    for (int i = 1; i <= kPages; ++i)
        if (key == "page" + std::to_string(i)) return true;
    return false;
}

bool isLanguage(const std::string& code) {
    const auto& all = supportedLanguages();
    return std::find(all.begin(), all.end(), code) != all.end();
}

// The item names of every language, index = item id.
struct Names {
    std::string language;
    std::vector<std::string> byId;
};

const std::vector<Names>& itemNames(const std::filesystem::path& textRoot, std::vector<std::string>& errors) {
    static std::map<std::filesystem::path, std::pair<std::vector<Names>, std::vector<std::string>>> cache;
    auto found = cache.find(textRoot);
    if (found == cache.end()) {
        std::vector<Names> all;
        std::vector<std::string> failures;
        for (const auto& code : supportedLanguages()) {
            auto result = loadTextTable(textRoot, "invnames", code);
            if (auto* error = std::get_if<LoadError>(&result)) {
                failures.push_back("item names: " + formatLoadError(*error));
                continue;
            }
            Names names{code, {}};
            for (const auto& entry : std::get<TextTable>(result).t) names.byId.push_back(entry ? entry->text : "");
            all.push_back(std::move(names));
        }
        found = cache.emplace(textRoot, std::make_pair(std::move(all), std::move(failures))).first;
    }
    errors.insert(errors.end(), found->second.second.begin(), found->second.second.end());
    return found->second.first;
}

int idIn(const Names& names, const std::string& name) {
    for (size_t i = 1; i < names.byId.size(); ++i)
        if (names.byId[i] == name) return int(i);
    return 0;
}

void readGameData(const std::filesystem::path& folder, SaveState& state) {
    for (int i = 1; i <= kGameDataSlots; ++i) state.slots[size_t(i)] = slotDefault(i);
    auto lines = fileLines(folder / "gamedata.txt");
    if (!lines) return;
    for (size_t i = 1; i <= size_t(kGameDataSlots) && i <= lines->size(); ++i) {
        const std::string& line = (*lines)[i - 1];
        Value v;
        double n;
        if (line == "true" || line == "false") {
            v = Value(line == "true");
        } else if (parseNumberText(line, n)) {
            v = Value(n);
        } else {
            state.problems.push_back({"gamedata.txt line " + std::to_string(i) + ": \"" + line + "\" is no value", false});
            continue;
        }
        // A flag that turned into a number, or a count into a flag, answers every test wrongly.
        if (v.isNumber() != kGameDataDefaults[i].isNumber) {
            state.problems.push_back({"gamedata.txt line " + std::to_string(i) + ": \"" + line + "\" in a " +
                                          (kGameDataDefaults[i].isNumber ? "number" : "true-or-false") + " slot",
                                      false});
            continue;
        }
        state.slots[i] = v;
    }
}

void readInventory(const std::filesystem::path& folder, const std::filesystem::path& textRoot, SaveState& state) {
    std::vector<std::string> errors;
    const auto& languages = itemNames(textRoot, errors);
    for (auto& e : errors) state.problems.push_back({e, false});
    const Names* saved = nullptr;
    for (const auto& names : languages)
        if (names.language == state.language) saved = &names;

    std::vector<std::pair<size_t, std::string>> lines;  // line number and name; empty lines are no item
    if (auto read = fileLines(folder / "inventory.txt"))
        for (size_t k = 0; k < read->size(); ++k)
            if (!(*read)[k].empty()) lines.emplace_back(k + 1, (*read)[k]);
    if (lines.empty()) {
        state.carried.push_back(1);  // the game starts such a satchel with the journal alone
        return;
    }
    for (const auto& [number, name] : lines) {
        const std::string where = "inventory.txt line " + std::to_string(number) + ": \"" + name + "\"";
        int id = saved ? idIn(*saved, name) : 0;
        if (!id) {
            for (const auto& names : languages) {
                if ((id = idIn(names, name))) {
                    state.problems.push_back({where + " is item " + std::to_string(id) + " in " + names.language +
                                                  ", but the saved language is " + state.language,
                                              true});
                    break;
                }
            }
        }
        if (!id) {
            state.problems.push_back({where + " is no item name in any language", false});
            continue;
        }
        if (state.carries(id)) {
            state.problems.push_back({where + ": item " + std::to_string(id) + " is carried twice", false});
            continue;
        }
        state.carried.push_back(id);
    }
    if (state.carried.empty() || state.carried.front() != 1)
        state.problems.push_back({"inventory.txt: the journal is not the first item", false});
}

void readPages(const std::filesystem::path& folder, SaveState& state) {
    auto lines = fileLines(folder / "journalpages.txt");
    if (!lines) return;
    for (size_t k = 0; k < lines->size(); ++k) {
        const std::string& key = (*lines)[k];
        const std::string where = "journalpages.txt line " + std::to_string(k + 1) + ": \"" + key + "\"";
        if (!isPageKey(key))
            state.problems.push_back({where + " is no page", false});
        else if (std::find(state.pages.begin(), state.pages.end(), key) != state.pages.end())
            state.problems.push_back({where + " is listed twice", false});
        else
            state.pages.push_back(key);
    }
}

void readHints(const std::filesystem::path& folder, SaveState& state) {
    auto lines = fileLines(folder / "removedhints.txt");
    if (!lines) return;
    int k = 1;
    for (size_t i = 0; i < lines->size() && k <= kHints; ++i) {
        double v;
        if (!parseNumberText((*lines)[i], v)) {
            state.problems.push_back(
                {"removedhints.txt line " + std::to_string(i + 1) + ": \"" + (*lines)[i] + "\" is no number", false});
            continue;
        }
        state.hintDone[size_t(k++)] = v == 0;
    }
}

void readSettings(const std::filesystem::path& folder, SaveState& state) {
    state.language = "en";
    auto lines = fileLines(folder / "userdata.txt");
    if (lines && lines->size() >= 5 && isLanguage((*lines)[4])) state.language = (*lines)[4];
    // As the game reads the first line: anything but false (or nothing that reads) is begun.
    double n;
    state.begun = lines && !lines->empty() && ((*lines)[0] == "true" || parseNumberText((*lines)[0], n));
}

// ---- conditions ------------------------------------------------------------------------------

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::variant<Condition::Node, std::string> parse() {
        Condition::Node node = orExpr();
        skipSpace();
        if (error_.empty() && pos_ < s_.size()) fail("unexpected \"" + std::string(s_.substr(pos_)) + "\"");
        if (!error_.empty()) return error_;
        return node;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;

    void fail(const std::string& message) {
        if (error_.empty()) error_ = message;
    }
    void skipSpace() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    Condition::Node join(Condition::Node::Op op, Condition::Node first, char sign, Condition::Node (Parser::*next)()) {
        std::vector<Condition::Node> parts{std::move(first)};
        while (error_.empty() && take(sign)) parts.push_back((this->*next)());
        if (parts.size() == 1) return std::move(parts.front());
        Condition::Node node;
        node.op = op;
        node.children = std::move(parts);
        return node;
    }
    Condition::Node orExpr() { return join(Condition::Node::Op::Or, andExpr(), '|', &Parser::andExpr); }
    Condition::Node andExpr() { return join(Condition::Node::Op::And, factor(), '&', &Parser::factor); }

    Condition::Node factor() {
        if (take('!')) {
            Condition::Node node;
            node.op = Condition::Node::Op::Not;
            node.children.push_back(factor());
            return node;
        }
        if (take('(')) {
            Condition::Node node = orExpr();
            if (!take(')')) fail("a \")\" is missing");
            return node;
        }
        return atom();
    }

    std::string word() {
        skipSpace();
        size_t start = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    std::optional<double> number() {
        skipSpace();
        size_t start = pos_;
        while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.' || s_[pos_] == '-'))
            ++pos_;
        double v;
        if (!parseNumberText(std::string(s_.substr(start, pos_ - start)), v)) return std::nullopt;
        return v;
    }

    Condition::Node atom() {
        Condition::Node node;
        std::string name = word();
        if (name.empty()) {
            fail(pos_ < s_.size() ? "unexpected \"" + std::string(s_.substr(pos_)) + "\"" : "a condition is missing");
            return node;
        }
        if (name == "always" || name == "never") {
            node.atom.kind = name == "always" ? Atom::Kind::Always : Atom::Kind::Never;
            return node;
        }
        if (!take('(')) {
            fail("\"" + name + "\" wants its number in parentheses");
            return node;
        }
        auto n = number();
        if (!n || *n != double(int(*n)) || !take(')')) {
            fail("\"" + name + "(\" wants a whole number and \")\"");
            return node;
        }
        node.atom.number = int(*n);
        if (name == "hint") {
            node.atom.kind = Atom::Kind::Hint;
            if (node.atom.number < 1 || node.atom.number > kHints) fail("no hint " + std::to_string(node.atom.number));
        } else if (name == "carries") {
            node.atom.kind = Atom::Kind::Carries;
            if (node.atom.number < 1 || node.atom.number > kItems) fail("no item " + std::to_string(node.atom.number));
        } else {
            node.atom.kind = Atom::Kind::Slot;
            node.atom.name = name;
            if (node.atom.number < 1 || node.atom.number > kGameDataSlots) fail("no slot " + std::to_string(node.atom.number));
            if (take('=')) {
                auto v = number();
                if (!v) fail("\"" + name + "(" + std::to_string(node.atom.number) + ")=\" wants a number");
                node.atom.kind = Atom::Kind::SlotEquals;
                node.atom.value = v.value_or(0);
            }
        }
        return node;
    }
};

bool holdsNode(const Condition::Node& node, const SaveState& state) {
    switch (node.op) {
        case Condition::Node::Op::Not: return !holdsNode(node.children.front(), state);
        case Condition::Node::Op::And:
            return std::all_of(node.children.begin(), node.children.end(), [&](const auto& c) { return holdsNode(c, state); });
        case Condition::Node::Op::Or:
            return std::any_of(node.children.begin(), node.children.end(), [&](const auto& c) { return holdsNode(c, state); });
        case Condition::Node::Op::Leaf: break;
    }
    const Atom& a = node.atom;
    switch (a.kind) {
        case Atom::Kind::Always: return true;
        case Atom::Kind::Never: return false;
        case Atom::Kind::Slot: return state.slots[size_t(a.number)].isTrue();
        case Atom::Kind::SlotEquals: {
            const Value& v = state.slots[size_t(a.number)];
            return v.isNumber() && v.number() == a.value;
        }
        case Atom::Kind::Hint: return state.hintDone[size_t(a.number)];
        case Atom::Kind::Carries: return state.carries(a.number);
    }
    return false;
}

void collectAtoms(const Condition::Node& node, std::vector<Atom>& out) {
    if (node.op == Condition::Node::Op::Leaf) out.push_back(node.atom);
    for (const auto& c : node.children) collectAtoms(c, out);
}

// ---- the table -------------------------------------------------------------------------------

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

std::optional<int> wholeNumber(const std::string& text, int low, int high) {
    double v;
    if (!parseNumberText(text, v) || v != double(int(v)) || v < low || v > high) return std::nullopt;
    return int(v);
}

const char* kindWord(Row::Kind kind) {
    switch (kind) {
        case Row::Kind::Item: return "item";
        case Row::Kind::Page: return "page";
        case Row::Kind::Hint: return "hint";
        case Row::Kind::Agree: return "agree";
        case Row::Kind::Tally: return "tally";
    }
    return "";
}

// Reads one row; false with a message when it cannot be read.
bool parseRow(const std::vector<std::string>& cells, Row& row, std::string& error) {
    struct Shape {
        const char* word;
        Row::Kind kind;
        size_t cells;  // without the note
    };
    static const Shape shapes[] = {{"item", Row::Kind::Item, 5}, {"page", Row::Kind::Page, 3}, {"hint", Row::Kind::Hint, 3},
                                   {"agree", Row::Kind::Agree, 3}, {"tally", Row::Kind::Tally, 3}};
    const Shape* shape = nullptr;
    for (const auto& s : shapes)
        if (cells[0] == s.word) shape = &s;
    if (!shape) {
        error = "no kind of row \"" + cells[0] + "\"";
        return false;
    }
    if (cells.size() < shape->cells || cells.size() > shape->cells + 1) {
        error = std::string(shape->word) + " rows have " + std::to_string(shape->cells) + " columns and a note";
        return false;
    }
    row.kind = shape->kind;
    if (cells.size() > shape->cells) row.note = cells.back();

    auto condition = [&](const std::string& text, std::optional<Condition>& out) {
        auto parsed = Condition::parse(text);
        if (auto* message = std::get_if<std::string>(&parsed)) {
            error = "\"" + text + "\": " + *message;
            return false;
        }
        out = std::get<Condition>(std::move(parsed));
        return true;
    };

    auto number = [&](const std::string& cell, int high, const char* what) {
        auto n = wholeNumber(cell, 1, high);
        if (!n) error = std::string("no ") + what + " " + cell;
        row.id = n.value_or(0);
        return n.has_value();
    };

    switch (row.kind) {
        case Row::Kind::Item:
            row.name = cells[2];
            return number(cells[1], kItems, "item") && condition(cells[3], row.when) && condition(cells[4], row.then);
        case Row::Kind::Page:
            if (!isPageKey(cells[1])) {
                error = "no page " + cells[1];
                return false;
            }
            row.name = cells[1];
            return condition(cells[2], row.when);
        case Row::Kind::Hint: return number(cells[1], kHints, "hint") && condition(cells[2], row.when);
        case Row::Kind::Agree: return condition(cells[1], row.when) && condition(cells[2], row.then);
        case Row::Kind::Tally: {
            if (!condition(cells[1], row.when)) return false;
            auto atoms = row.when->atoms();
            if (atoms.size() != 1 || atoms[0].kind != Atom::Kind::Slot) {
                error = "a tally counts in one slot, written name(N)";
                return false;
            }
            row.slot = atoms[0].number;
            std::stringstream in(cells[2]);
            std::string item;
            while (in >> item) {
                auto id = wholeNumber(item, 1, kItems);
                if (!id) {
                    error = "no item " + item;
                    return false;
                }
                row.items.push_back(*id);
            }
            if (row.items.empty()) {
                error = "a tally needs its items";
                return false;
            }
            return true;
        }
    }
    return false;
}

// ---- checking --------------------------------------------------------------------------------

struct Finding {
    std::string text;
    bool betweenStepsOnly;
};

void checkItem(const Table& table, const Row& row, const SaveState& state, std::vector<Finding>& out) {
    const bool given = row.when->holds(state);
    const bool used = row.then->holds(state);
    const bool carried = state.carries(row.id);
    if (given && !used && !carried && !table.inTally(row.id))
        out.push_back({row.label() + ": given (" + row.when->text() + ") but not in the satchel, and its use (" +
                           row.then->text() + ") is not done",
                       false});
    if (used && carried) out.push_back({row.label() + ": still in the satchel after its use (" + row.then->text() + ")", true});
    if (carried && !given)
        out.push_back({row.label() + ": in the satchel, but what gives it (" + row.when->text() + ") is not saved", true});
}

void checkTally(const Table& table, const Row& row, const SaveState& state, std::vector<Finding>& out) {
    const Value& v = state.slots[size_t(row.slot)];
    const int placed = v.isNumber() ? int(v.number()) : 0;
    int gone = 0;
    for (int item : row.items)
        if (const Row* r = table.itemRow(item); r && r->when->holds(state) && !state.carries(item)) ++gone;
    if (gone == placed) return;
    std::string items;
    for (int item : row.items) items += " " + std::to_string(item);
    out.push_back({row.label() + ": " + std::to_string(placed) + " placed, but " + std::to_string(gone) + " of items" + items +
                       " were given and are not in the satchel",
                   gone < placed});
}

}  // namespace

// ---- public ----------------------------------------------------------------------------------

bool SaveState::carries(int item) const { return std::find(carried.begin(), carried.end(), item) != carried.end(); }

SaveState readSaveFolder(const std::filesystem::path& folder, const std::filesystem::path& textRoot) {
    SaveState state;
    readSettings(folder, state);
    readGameData(folder, state);
    readInventory(folder, textRoot, state);
    readPages(folder, state);
    readHints(folder, state);
    return state;
}

std::variant<Condition, std::string> Condition::parse(std::string_view text) {
    Parser parser(text);
    auto result = parser.parse();
    if (auto* error = std::get_if<std::string>(&result)) return *error;
    Condition c;
    c.root_ = std::get<Node>(std::move(result));
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    c.text_ = a == std::string_view::npos ? "" : std::string(text.substr(a, b - a + 1));
    return c;
}

bool Condition::holds(const SaveState& state) const { return holdsNode(root_, state); }

std::vector<Atom> Condition::atoms() const {
    std::vector<Atom> out;
    collectAtoms(root_, out);
    return out;
}

std::string Row::label() const {
    std::string what = kindWord(kind);
    switch (kind) {
        case Kind::Item: what += " " + std::to_string(id) + " " + name; break;
        case Kind::Page: what += " " + name; break;
        case Kind::Hint: what += " " + std::to_string(id); break;
        case Kind::Agree: what += " " + when->text() + " => " + then->text(); break;
        case Kind::Tally: what += " " + when->text(); break;
    }
    return "line " + std::to_string(line) + " (" + what + ")";
}

const Row* Table::itemRow(int item) const {
    for (const auto& row : rows)
        if (row.kind == Row::Kind::Item && row.id == item) return &row;
    return nullptr;
}

bool Table::inTally(int item) const {
    for (const auto& row : rows)
        if (row.kind == Row::Kind::Tally && std::find(row.items.begin(), row.items.end(), item) != row.items.end()) return true;
    return false;
}

TableLoad parseTable(std::string_view text) {
    TableLoad load;
    std::stringstream in{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        Row row;
        row.line = number;
        std::string error;
        if (!parseRow(splitTabs(line), row, error)) {
            load.errors.push_back("line " + std::to_string(number) + ": " + error);
            continue;
        }
        if (row.kind == Row::Kind::Item && load.table.itemRow(row.id)) {
            load.errors.push_back("line " + std::to_string(number) + ": item " + std::to_string(row.id) + " has a row already");
            continue;
        }
        if (row.kind == Row::Kind::Page)
            for (const auto& other : load.table.rows)
                if (other.kind == Row::Kind::Page && other.name == row.name)
                    load.errors.push_back("line " + std::to_string(number) + ": " + row.name + " has a row already");
        load.table.rows.push_back(std::move(row));
    }
    for (const auto& row : load.table.rows)
        for (int item : row.items)
            if (!load.table.itemRow(item))
                load.errors.push_back("line " + std::to_string(row.line) + ": item " + std::to_string(item) + " has no row of its own");
    return load;
}

TableLoad loadTable(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, {file.string() + ": cannot be read"}};
    std::stringstream text;
    text << in.rdbuf();
    return parseTable(text.str());
}

const TableLoad& gameTable() {
    static const TableLoad load = loadTable(std::filesystem::path(QV_SOURCE_DIR) / "tests/promises/promises.tsv");
    return load;
}

std::vector<std::string> brokenPromises(const Table& table, const SaveState& state, Moment moment) {
    std::vector<Finding> found;
    for (const auto& p : state.problems) found.push_back({p.text, p.betweenStepsOnly});
    const std::vector<Row> none;
    for (const auto& row : state.begun ? table.rows : none) {
        switch (row.kind) {
            case Row::Kind::Item: checkItem(table, row, state, found); break;
            case Row::Kind::Page:
                if (row.when->holds(state) && std::find(state.pages.begin(), state.pages.end(), row.name) == state.pages.end())
                    found.push_back({row.label() + ": " + row.when->text() + " holds, but " + row.name + " is not in the journal", false});
                break;
            case Row::Kind::Hint:
                if (row.when->holds(state) && !state.hintDone[size_t(row.id)])
                    found.push_back({row.label() + ": " + row.when->text() + " holds, but hint " + std::to_string(row.id) + " is pending", true});
                break;
            case Row::Kind::Agree:
                if (row.when->holds(state) && !row.then->holds(state))
                    found.push_back({row.label() + ": " + row.when->text() + " holds, but " + row.then->text() + " does not", false});
                break;
            case Row::Kind::Tally: checkTally(table, row, state, found); break;
        }
    }
    std::vector<std::string> lines;
    for (auto& f : found)
        if (moment == Moment::BetweenSteps || !f.betweenStepsOnly) lines.push_back(std::move(f.text));
    return lines;
}

std::vector<std::string> checkPromises(const std::filesystem::path& folder, Moment moment) {
    const TableLoad& table = gameTable();
    if (!table.errors.empty()) return table.errors;
    return brokenPromises(table.table, readSaveFolder(folder, QV_ASSETS_ROOT), moment);
}

}  // namespace qv::promises
