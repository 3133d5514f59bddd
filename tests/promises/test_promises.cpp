// The table of the game's promises and its checker: the table names only slots, items, hints
// and pages that exist, by the game's own names; the checker finds what crafted save folders
// break, and nothing in a new game.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tests/core/CoreFixture.hpp"
#include "tests/promises/Checker.hpp"

namespace qv::test {
namespace {

using namespace qv::promises;
namespace fs = std::filesystem;

// The path is taken from QV_SOURCE_DIR, so it doesn't depend on the directory the tests run in. A
// file that does not open gives an empty string; constantsOf then returns an empty map, and the
// first name looked up in it fails the test.
std::string readSource(const char* file) {
    std::ifstream in(fs::path(QV_SOURCE_DIR) / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "name = number" of every constant in a header of the game.
std::map<std::string, int> constantsOf(const char* header) {
    // Reads word by word, not as C++: a constant is found only when "int", its name, "=" and a
    // decimal number are separated by white space. In "int itemHatchet = 3;" the number read stops
    // at the semicolon, which becomes the next word and is passed over.
    std::map<std::string, int> out;
    std::istringstream text(readSource(header));
    std::string word, name, equals;
    int number;
    while (text >> word)
        if (word == "int" && text >> name >> equals >> number && equals == "=") out[name] = number;
    return out;
}

// Matches a part of a line, so an expectation can give just the row's label or the words that
// matter and leave out the rest of the message.
bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// Each line starts on a new, indented line of the failure message; an empty list adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

// Cross-checks the table with the headers by name and by number, so renumbering a slot or item in
// only one of the two places fails here. The parser can't see this: it gets the table's text
// without the headers.
TEST(PromiseTable, NamesOnlyWhatTheGameHasByItsOwnNames) {
    const TableLoad& load = gameTable();
    // Stops here on a table that did not load, because the rows and counts below would then report
    // follow-on failures instead of the cause.
    ASSERT_TRUE(load.errors.empty()) << joined(load.errors);

    const auto slots = constantsOf("core/Slots.hpp");
    const auto items = constantsOf("scenes/common/Items.hpp");
    std::set<int> itemRows;
    std::set<std::string> pageRows;
    for (const auto& row : load.table.rows) {
        SCOPED_TRACE(row.label());
        if (row.kind == Row::Kind::Item) {
            itemRows.insert(row.id);
            // The lookup must be asserted before the iterator is used: ASSERT_NE leaves the test
            // at once, so the end iterator is never dereferenced.
            auto it = items.find(row.name);
            ASSERT_NE(it, items.end()) << row.name << " is no item of the game";
            EXPECT_EQ(it->second, row.id);
        }
        if (row.kind == Row::Kind::Page) pageRows.insert(row.name);
        // Both conditions are optional, and which are present depends on the kind of row. The loop
        // takes pointers to avoid copying them, so `!*condition` below asks whether the optional
        // is empty, not whether the condition holds.
        for (const auto* condition : {&row.when, &row.then}) {
            if (!*condition) continue;
            for (const Atom& atom : (*condition)->atoms()) {
                // Only these two kinds carry a name to compare; hints and carried items are given
                // by number alone.
                if (atom.kind != Atom::Kind::Slot && atom.kind != Atom::Kind::SlotEquals) continue;
                auto it = slots.find(atom.name);
                ASSERT_NE(it, slots.end()) << atom.name << " is no slot of the game";
                EXPECT_EQ(it->second, atom.number) << atom.name;
            }
        }
    }
    // The set holds distinct ids, so a repeated row could not make up for a missing one.
    EXPECT_EQ(itemRows.size(), size_t(kItems)) << "every item has its row";
    // Pages 1 to 10 must each have a row. The parser accepts page11 too, since kPages is 11, but
    // no row is demanded for it.
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(pageRows.count("page" + std::to_string(k))) << "page" << k;
}

// Each row is parsed as a whole table of its own. Several sit just past a limit: item 50 after
// kItems (49), hint 132 after kHints (131), page12 after kPages (11). The tally on item 11 fails
// because this one-row table has no item row for it to count.
TEST(PromiseTable, RefusesRowsItCannotCheck) {
    struct Case {
        const char* row;
        const char* error;
    };
    const Case cases[] = {
        {"item\t50\titemNone\talways\tnever", "no item 50"},
        {"page\tpage12\talways", "no page page12"},
        {"hint\t132\talways", "no hint 132"},
        {"agree\tspare(327)\talways", "no slot 327"},
        {"agree\tcarries(50)\talways", "no item 50"},
        {"agree\tmantelSolved(15) &\talways", "a condition is missing"},
        {"agree\t(mantelSolved(15)\talways", "\")\" is missing"},
        {"agree\tmantelSolved\talways", "wants its number"},
        {"agree\tbookcaseStarCount(140)=\talways", "wants a number"},
        {"tally\tmantelSolved(15) | chestUnlocked(16)\t2", "one slot"},
        {"tally\tbookcaseStarCount(140)\t11", "item 11 has no row"},
        {"widget\t1\talways", "no kind of row"},
        {"page\tpage1", "columns"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto load = parseTable(c.row);
        // Exactly one error is wanted, so a bad row must not set off further messages; the
        // assertion also guards the access to errors[0].
        ASSERT_EQ(load.errors.size(), 1u) << joined(load.errors);
        EXPECT_NE(load.errors[0].find(c.error), std::string::npos) << load.errors[0];
    }
    // The error belongs to the second row, and the first is accepted without complaint. Line
    // numbers in messages count from 1.
    auto twice = parseTable("item\t3\titemHatchet\talways\tnever\nitem\t3\titemHatchet\talways\tnever\n");
    ASSERT_EQ(twice.errors.size(), 1u);
    EXPECT_NE(twice.errors[0].find("line 2: item 3 has a row already"), std::string::npos);
}

TEST(PromiseConditions, JoinLikeTheirTableSays) {
    SaveState state;
    // Starts from the defaults, as a folder without its gamedata.txt would, so slots not set below
    // have the value they have in a new game. Index 0 stays unused.
    for (int i = 1; i <= kGameDataSlots; ++i) state.slots[size_t(i)] = slotDefault(i);
    state.slots[15] = Value(true);  // mantelSolved
    state.slots[140] = Value(2);    // bookcaseStarCount
    state.hintDone[13] = true;
    state.carried = {1, 20};
    // Traced for the fourth row: chestUnlocked is false and mantelSolved true, so the parentheses
    // give true; hint 14 is not done, so the whole is false.
    const std::pair<const char*, bool> cases[] = {
        {"mantelSolved(15)", true},
        {"!mantelSolved(15)", false},
        {"chestUnlocked(16) | mantelSolved(15) & hint(13)", true},
        {"(chestUnlocked(16) | mantelSolved(15)) & hint(14)", false},
        {"chestUnlocked(16) | mantelSolved(15) & hint(14)", false},
        {"bookcaseStarCount(140)=2", true},
        {"bookcaseStarCount(140)=3", false},
        {"mantelTile1(3)", false},  // a number slot is never "true"
        {"carries(20) & !carries(19)", true},
        {"always & !never", true},
    };
    for (auto [text, expected] : cases) {
        auto parsed = Condition::parse(text);
        // The message is built only on failure, when the variant does hold the error string;
        // std::get would throw on a parsed condition.
        ASSERT_TRUE(std::holds_alternative<Condition>(parsed)) << text << ": " << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<Condition>(parsed).holds(state), expected) << text;
    }
}

// A new game's eight files, written by hand, then changed step by step.
class SaveFolder {
public:
    SaveFolder() {
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
        // Each object gets a directory of its own, and no case sees another's files.
        std::string pattern = (fs::temp_directory_path() / "qv-promises-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        // slots_[0] is slot 1, which puts slot k on line k of gamedata.txt.
        for (int i = 1; i <= kGameDataSlots; ++i) slots_.push_back(slotDefault(i).toText());
    }
    ~SaveFolder() {
        // The error_code overload reports failure without throwing, as a destructor must not let
        // an exception out.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The comma operator assigns first and then returns the object, so the setters can be chained
    // in a case's setUp.
    SaveFolder& language(std::string code) { return language_ = std::move(code), *this; }
    SaveFolder& notBegun() { return begun_ = "false", *this; }
    // Takes the value as saved text: "true" for a flag, "1" for a count. The slot must lie between
    // 1 and kGameDataSlots, as the index is not checked: set(25) changes slots_[24].
    SaveFolder& set(int slot, std::string value = "true") { return slots_[size_t(slot - 1)] = std::move(value), *this; }
    SaveFolder& carry(std::string name) { return inventory_.push_back(std::move(name)), *this; }
    SaveFolder& page(std::string key) { return pages_.push_back(std::move(key)), *this; }
    SaveFolder& done(std::initializer_list<int> hints) {
        for (int h : hints) hints_.insert(h);
        return *this;
    }

    // Writes the folder from the present settings, replacing files from an earlier call. The
    // returned reference, and the files themselves, last only as long as this object.
    const fs::path& write() const {
        // The first line says whether a game has begun and the fifth names the language; the cases
        // vary only these two.
        put("userdata.txt", {begun_, "0.3", "0.8", "vl_intro1", language_, "1", "1", "5"});
        put("gamedata.txt", slots_);
        put("inventory.txt", inventory_);
        put("journalpages.txt", pages_);
        put("maplocations.txt", {"5"});
        std::vector<std::string> hints;
        // A done hint is saved as "0" and a pending one as "1", the reverse of what a done flag
        // suggests. Line h belongs to hint h.
        for (int h = 1; h <= kHints; ++h) hints.push_back(hints_.count(h) ? "0" : "1");
        put("removedhints.txt", hints);
        std::ofstream(dir_ / "hinttimeremaining.txt") << "0";
        std::ofstream(dir_ / "currenthint.txt") << "1";
        return dir_;
    }

private:
    fs::path dir_;
    std::string language_ = "en";
    std::string begun_ = "true";
    std::vector<std::string> slots_;
    std::vector<std::string> inventory_{"blank journal"};
    std::vector<std::string> pages_;
    std::set<int> hints_;

    void put(const char* name, const std::vector<std::string>& lines) const {
        std::ofstream out(dir_ / name, std::ios::binary);
        for (const auto& l : lines) out << l << "\n";
    }
};

// Checks each folder at both moments. An empty `within` beside a filled `between` marks a finding
// that must wait for the step's end. The counts must match exactly, so a case that sets a slot
// also lists that slot's hints as done, or the hint's own row would add a line.
TEST(PromiseChecker, FindsWhatCraftedFoldersBreak) {
    struct Case {
        const char* what;
        std::function<void(SaveFolder&)> setUp;
        std::vector<const char*> between;  // a part of each line expected between steps
        std::vector<const char*> within;   // and within a step
    };
    // The tally cases compare the count in slot 140 with the stars given but no longer carried.
    // Slots 120 and 168 give two stars: with one carried, one is gone and 1 placed agrees; with
    // none carried, two are gone and 1 placed is broken at both moments. With one star given,
    // still carried and already counted, 0 are gone against 1 placed, which is allowed within a
    // step because the slot is saved before the item leaves.
    const Case cases[] = {
        {"a new game", [](SaveFolder&) {}, {}, {}},
        {"a slot says given and the satchel lacks the item",
         [](SaveFolder& f) { f.set(25).done({15}); },
         {"(item 5 itemSunStatue): given (sunStatueTaken(25)) but not in the satchel"},
         {"(item 5 itemSunStatue): given"}},
        {"an item given and used, gone",
         [](SaveFolder& f) { f.set(25).set(271).done({15, 16}); },
         {},
         {}},
        {"a page's step done without the page",
         [](SaveFolder& f) { f.set(18).done({1}); },
         {"(page page1): symbolCodeRead(18) holds, but page1 is not in the journal"},
         {"(page page1)"}},
        {"an item still carried after its use: the pry bar after its second use",
         [](SaveFolder& f) { f.set(232).set(167).set(174).done({74, 75, 110}).carry("pry bar"); },
         {"(item 27 itemPryBar): still in the satchel after its use (floorboardPried(167) & barrelPried(174))"},
         {}},
        {"the pry bar after one of its two uses stays",
         [](SaveFolder& f) { f.set(232).set(174).done({74, 110}).carry("pry bar"); },
         {},
         {}},
        {"the pry bar used twice, gone",
         [](SaveFolder& f) { f.set(232).set(167).set(174).done({74, 75, 110}); },
         {},
         {}},
        {"the kit replaced by the fireflies",
         [](SaveFolder& f) { f.set(166).set(227).done({33, 34}).carry("fireflies"); },
         {},
         {}},
        {"the fireflies given before their slot is saved: the replacement saved first",
         [](SaveFolder& f) { f.set(166).done({33}).carry("fireflies"); },
         {"(item 20 itemFireflies): in the satchel, but what gives it (firefliesCaught(227)) is not saved"},
         {}},
        {"the fireflies handed over before the talk is saved",
         [](SaveFolder& f) { f.set(166).set(227).set(272).done({3, 33, 34}); },
         {"(item 20 itemFireflies): given (firefliesCaught(227)) but not in the satchel"},
         {"(item 20 itemFireflies)"}},
        {"a star placed, the other carried",
         [](SaveFolder& f) { f.set(120).set(168).set(140, "1").done({73, 76}).carry("glowing star 2"); },
         {},
         {}},
        {"a star gone without being counted",
         [](SaveFolder& f) { f.set(120).set(168).set(140, "1").done({73, 76}); },
         {"(tally bookcaseStarCount(140)): 1 placed, but 2 of items 11 12 13"},
         {"(tally bookcaseStarCount(140))"}},
        {"a star counted before it leaves the satchel",
         [](SaveFolder& f) { f.set(120).set(140, "1").done({73}).carry("glowing star 1"); },
         {"(tally bookcaseStarCount(140)): 1 placed, but 0 of items"},
         {}},
        {"the furnace sequence cut short",
         [](SaveFolder& f) { f.set(114).set(51).set(118).set(115).set(253).set(64).done({6, 10, 11, 12, 18, 19}); },
         {"(agree ingotPlaced(64) => castingMade(116) & !furnaceLit(115)): ingotPlaced(64) holds"},
         {"(agree ingotPlaced(64) => castingMade(116) & !furnaceLit(115))"}},
        {"a step saved before its hint",
         [](SaveFolder& f) { f.set(18).set(15).page("page1").done({1}); },
         {"(hint 2): mantelSolved(15) holds, but hint 2 is pending"},
         {}},
        {"the satchel in a language the settings do not name",
         [](SaveFolder& f) { f.language("fr").carry("hachette").set(223).done({7}); },
         {"inventory.txt line 1: \"blank journal\" is item 1 in en, but the saved language is fr"},
         {}},
        // A reset says first that no game has begun; Start then begins from a new game's files.
        {"a reset cut short after its first save",
         [](SaveFolder& f) { f.notBegun().set(25).set(18).done({15}); },
         {},
         {}},
        {"a name of no language, also where no game has begun",
         [](SaveFolder& f) { f.notBegun().carry("rubber duck"); },
         {"inventory.txt line 2: \"rubber duck\" is no item name in any language"},
         {"\"rubber duck\""}},
        {"a name of no language",
         [](SaveFolder& f) { f.carry("rubber duck"); },
         {"inventory.txt line 2: \"rubber duck\" is no item name in any language"},
         {"\"rubber duck\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolder folder;
        c.setUp(folder);
        const fs::path& dir = folder.write();
        auto between = checkPromises(dir);
        auto within = checkPromises(dir, Moment::WithinStep);
        // Sizes are compared as well as parts, since the parts alone would let an unexpected extra
        // finding pass.
        EXPECT_EQ(between.size(), c.between.size()) << joined(between);
        for (const char* part : c.between) EXPECT_TRUE(contains(between, part)) << part << joined(between);
        EXPECT_EQ(within.size(), c.within.size()) << joined(within);
        for (const char* part : c.within) EXPECT_TRUE(contains(within, part)) << part << joined(within);
    }
}

// The files as the game itself writes them on its first start, in a few of its languages.
class NewGamePromises : public CoreFixture {};

TEST_F(NewGamePromises, AFirstStartKeepsEveryPromise) {
    for (const char* language : {"en", "ar", "zh_Hans"}) {
        SCOPED_TRACE(language);
        // Emptied for each language, or the second start would load the first one's files and not
        // be a first start.
        for (const auto& entry : fs::directory_iterator(saves)) fs::remove(entry.path());
        system.language = language;
        ASSERT_TRUE(start());
        steps(2);
        // The game is stopped before its settings are read and rewritten below, so the edit is
        // made with no game running on the folder.
        stop();
        std::string settings = read("userdata.txt");
        EXPECT_NE(settings.find(language), std::string::npos);
        // As the story's end leaves them: the game begun, nothing else changed.
        ASSERT_EQ(settings.rfind("false\n", 0), 0u);
        // Drops the five letters of "false" and keeps the line break after them. Without this
        // change the check would prove little, because a folder where no game has begun is held to
        // hardly any promise.
        write("userdata.txt", "true" + settings.substr(5));
        auto broken = checkPromises(saves);
        EXPECT_TRUE(broken.empty()) << joined(broken);
    }
}

}  // namespace
}  // namespace qv::test
