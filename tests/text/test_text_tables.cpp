/*
 * Checks the loading of tab-separated text tables, first on small files written to a temporary
 * folder, then on the project's real text folder. A load gives either a TextTable or a LoadError
 * with file, line and message, so each test settles which one it holds before reading it. The
 * fixture tests write a file under root_ and load it from there. The last test walks every
 * language and kind, compares the ids with a fixed catalogue and the flags with the English table,
 * which has to be loaded earlier in the same walk.
 */
#include "text/TextTables.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;
using qv::LoadError;
using qv::loadTextTable;
using qv::TextTable;

namespace {

// An assets root of its own per test, holding only the fixture files the test writes.
class TextTablesLoader : public ::testing::Test {
protected:
    // The process id and test name keep tests that run side by side out of each other's files. The
    // folder is removed before it is created because an earlier run that ended abruptly may have
    // left one of the same name.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("qv-texttables-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "text");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Binary mode keeps line endings and odd bytes exactly as given. An existing file is replaced,
    // and the temporary stream closes at the end of the statement, so the content is on disk
    // before a load follows.
    void write(const std::string& fileName, const std::string& content) {
        std::ofstream(root_ / "text" / fileName, std::ios::binary) << content;
    }

    fs::path root_;
};

struct ErrorCase {
    const char* what;
    const char* kind;
    std::string content;
    int line;
    const char* message;  // a part of the message that names the fault
};

TEST_F(TextTablesLoader, ReportsEachFaultOnItsLine) {
    // Good lines, comments and blanks come first so the line count is tested too.
    const std::string ok = "# header\n1\tfine\n\n";
    const std::string okFlagged = "# header\n1\t0\tfine\n\n";
    const ErrorCase cases[] = {
        {"too many fields", "ui", ok + "2\ta\tb\n", 4, "expected 2 tab-separated fields, found 3"},
        {"too few fields", "invnames", ok + "2 no tab\n", 4, "found 1"},
        {"flag missing", "game", okFlagged + "2\ttext\n", 4, "expected 3 tab-separated fields, found 2"},
        {"id zero", "ui", ok + "0\tx\n", 4, "id must be"},
        {"id negative", "ui", ok + "-2\tx\n", 4, "id must be"},
        {"id with plus", "ui", ok + "+2\tx\n", 4, "id must be"},
        {"id with space", "ui", ok + " 2\tx\n", 4, "id must be"},
        {"id not a number", "ui", ok + "two\tx\n", 4, "id must be"},
        {"id empty", "ui", ok + "\tx\n", 4, "id must be"},
        {"id fractional", "ui", ok + "2.0\tx\n", 4, "id must be"},
        {"id overflowing", "ui", ok + "99999999999999999999\tx\n", 4, "id must be"},
        {"id too large", "ui", ok + "10000\tx\n", 4, "id must be"},
        {"duplicate id", "ui", ok + "2\ta\n# c\n1\tagain\n", 6, "duplicate id 1 (first on line 2)"},
        {"flag 2", "hints", okFlagged + "2\t2\tx\n", 4, "flag must be 0 or 1"},
        {"flag empty", "game", okFlagged + "2\t\tx\n", 4, "flag must be 0 or 1"},
        {"flag 01", "game", okFlagged + "2\t01\tx\n", 4, "flag must be 0 or 1"},
        {"unknown escape", "ui", ok + "2\ta\\qb\n", 4, "bad escape"},
        {"trailing backslash", "ui", ok + "2\tab\\\n", 4, "bad escape"},
        {"stray continuation byte", "ui", ok + "2\ta\x80z\n", 4, "invalid UTF-8"},
        {"truncated sequence", "ui", ok + "2\ta\xE2\x82\n", 4, "invalid UTF-8"},
        {"overlong slash", "ui", ok + "2\t\xC0\xAF\n", 4, "invalid UTF-8"},
        {"surrogate", "ui", ok + "2\t\xED\xA0\x80\n", 4, "invalid UTF-8"},
        {"above U+10FFFF", "ui", ok + "2\t\xF4\x90\x80\x80\n", 4, "invalid UTF-8"},
        {"empty text", "ui", ok + "2\t\n", 4, "empty text"},
        {"empty flagged text", "game", okFlagged + "2\t1\t\n", 4, "empty text"},
        {"last line without newline", "ui", ok + "2\t", 4, "empty text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(std::string("text_") + c.kind + "_de.tsv", c.content);
        const auto result = loadTextTable(root_, c.kind, "de");
        // Must be an ASSERT: std::get on the other alternative throws. A failure here ends the
        // whole test, so later cases are not run.
        ASSERT_TRUE(std::holds_alternative<LoadError>(result));
        const auto& error = std::get<LoadError>(result);
        EXPECT_EQ(error.file, std::string("text/text_") + c.kind + "_de.tsv");
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST_F(TextTablesLoader, MissingFileIsLineZero) {
    // On Linux a folder can be opened for reading and fails only when read, so this differs from
    // the absent de file.
    fs::create_directory(root_ / "text" / "text_hints_fr.tsv");  // a folder where the file should be
    for (const char* code : {"de", "fr"}) {
        SCOPED_TRACE(code);
        const auto result = loadTextTable(root_, "hints", code);
        ASSERT_TRUE(std::holds_alternative<LoadError>(result));
        const auto& error = std::get<LoadError>(result);
        EXPECT_EQ(error.line, 0);
        EXPECT_EQ(qv::formatLoadError(error), "text/text_hints_" + std::string(code) + ".tsv: cannot open file");
    }
    EXPECT_TRUE(std::holds_alternative<LoadError>(loadTextTable(root_ / "nowhere", "ui", "en")));
}

TEST_F(TextTablesLoader, RefusesOtherKindsAndCodesEvenWhenTheFileExists) {
    // Kind and code must match exactly, in case and separator too: zh_Hans loads in the next test,
    // while zh-Hans and zh_hans are refused here.
    const std::pair<const char*, const char*> refused[] = {
        {"names", "en"}, {"UI", "en"}, {"", "en"}, {"ui", "EN"}, {"ui", "zh-Hans"},
        {"ui", "zh_hans"}, {"ui", "en_US"}, {"ui", ""}, {"ui", "en/../en"}, {"../text/text_ui", "en"},
    };
    for (const auto& [kind, code] : refused) {
        SCOPED_TRACE(std::string(kind) + "|" + code);
        // The content is a well-formed two-field line, so nothing in it gives a reason for a
        // refusal.
        write(std::string("text_") + kind + "_" + code + ".tsv", "1\tx\n");
        const auto result = loadTextTable(root_, kind, code);
        ASSERT_TRUE(std::holds_alternative<LoadError>(result));
        EXPECT_EQ(std::get<LoadError>(result).line, 0);
    }
}

TEST_F(TextTablesLoader, ReadsEntriesEscapesAndLayout) {
    write("text_game_zh_Hans.tsv",
          "# comment\r\n"
          "\n"
          "   \n"
          "5\t1\tline one\\nline two\\tcol \\\\n done\r\n"
          "#2\t0\tcommented out\n"
          "2\t0\t  # not a comment, spaces kept \n"
          "3\t1\t\xE4\xB8\xAD\xE6\x96\x87 Vellora \xF0\x9F\x8C\x88");  // no final newline
    const auto result = loadTextTable(root_, "game", "zh_Hans");
    // The streamed std::get runs only when the assertion fails; on a good result it would throw.
    ASSERT_TRUE(std::holds_alternative<TextTable>(result)) << qv::formatLoadError(std::get<LoadError>(result));
    const auto& table = std::get<TextTable>(result);
    EXPECT_EQ(table.name, "text_game_zh_Hans");
    ASSERT_EQ(table.t.size(), 6u);  // up to the highest id
    for (int gap : {0, 1, 4}) EXPECT_FALSE(table.t[gap].has_value()) << gap;
    EXPECT_EQ(table.t[5]->flag, 1);
    EXPECT_EQ(table.t[5]->text, "line one\nline two\tcol \\n done");
    EXPECT_EQ(table.t[2]->flag, 0);
    EXPECT_EQ(table.t[2]->text, "  # not a comment, spaces kept ");
    EXPECT_EQ(table.t[3]->text, "\xE4\xB8\xAD\xE6\x96\x87 Vellora \xF0\x9F\x8C\x88");

    // A file without entries is a valid, empty table, not an error.
    write("text_ui_en.tsv", "");
    const auto empty = loadTextTable(root_, "ui", "en");
    ASSERT_TRUE(std::holds_alternative<TextTable>(empty));
    EXPECT_TRUE(std::get<TextTable>(empty).t.empty());
}

TEST(TextTablesFormat, ErrorNamesFileAndLine) {
    EXPECT_EQ(qv::formatLoadError({"text/text_game_de.tsv", 12, "flag must be 0 or 1"}),
              "text/text_game_de.tsv:12: flag must be 0 or 1");
}

// The rules that tie the languages together, over every table in the real text/ folder.
// A kind whose English table has not been written yet is checked wherever it is present.
TEST(TextTablesInvariants, AllPresentLanguagesAgreeWithEnglish) {
    const fs::path root = QV_SOURCE_DIR;
    auto range = [](int first, int last) {
        std::set<int> ids;
        for (int id = first; id <= last; ++id) ids.insert(id);
        return ids;
    };
    // The ui ids have gaps, such as 13, 20 to 28 and 40. An id added to the tables must be added
    // here as well, or it is reported as extra.
    std::set<int> uiIds = range(1, 12);
    uiIds.merge(range(14, 19));
    uiIds.merge(range(32, 39));
    uiIds.merge(range(41, 48));
    uiIds.insert({29, 53});
    const std::map<std::string, std::set<int>> expectedIds{
        {"game", range(1, 172)}, {"hints", range(1, 131)}, {"invnames", range(1, 49)}, {"ui", uiIds}};

    auto fileOf = [&](const std::string& kind, const std::string& code) {
        return root / "text" / ("text_" + kind + "_" + code + ".tsv");
    };
    // Without these two, a wrong root could leave the loops below with nothing to check.
    ASSERT_TRUE(fs::exists(fileOf("ui", "en"))) << root;
    ASSERT_TRUE(fs::exists(fileOf("invnames", "en"))) << root;

    // A misnamed file would be skipped silently below, so every table file must be named right.
    std::set<std::string> knownNames;
    for (const auto& [kind, ids] : expectedIds)
        for (const auto& code : qv::supportedLanguages()) knownNames.insert(fileOf(kind, code).filename().string());
    for (const auto& item : fs::directory_iterator(root / "text")) {
        if (item.path().extension() == ".tsv") {
            EXPECT_TRUE(knownNames.count(item.path().filename().string())) << "stray table file " << item.path();
        }
    }

    // Filled at the end of each English table's turn, so a language walked before English would
    // have no flags to compare with.
    std::map<std::string, TextTable> english;
    for (const auto& code : qv::supportedLanguages()) {
        bool present = false;
        for (const auto& [kind, ids] : expectedIds) present = present || fs::exists(fileOf(kind, code));
        if (!present) continue;

        for (const auto& [kind, ids] : expectedIds) {
            const std::string name = "text_" + kind + "_" + code;
            SCOPED_TRACE(name);
            // False while English itself is walked, since its table is stored last. A kind absent
            // in English is therefore skipped, but once English has it, each language with at
            // least one table must have it too.
            const bool englishPresent = english.count(kind) > 0;
            if (!fs::exists(fileOf(kind, code))) {
                EXPECT_FALSE(englishPresent) << "missing while the English table exists";
                continue;
            }
            const auto result = loadTextTable(root, kind, code);
            if (const auto* error = std::get_if<LoadError>(&result)) {
                ADD_FAILURE() << qv::formatLoadError(*error);
                continue;
            }
            const auto& table = std::get<TextTable>(result);

            std::map<int, qv::TextEntry> entries;  // id -> entry, only the ids present
            for (size_t id = 1; id < table.t.size(); ++id) {
                if (table.t[id]) entries.emplace(static_cast<int>(id), *table.t[id]);
            }
            // Collected into one string each, so that a single failure lists all the ids
            // concerned.
            std::string missing, extra;
            for (int id : ids) {
                if (!entries.count(id)) missing += " " + std::to_string(id);
            }
            for (const auto& [id, entry] : entries) {
                if (!ids.count(id)) extra += " " + std::to_string(id);
                EXPECT_FALSE(entry.text.empty()) << "id " << id;
            }
            EXPECT_EQ(missing, "") << "ids missing";
            EXPECT_EQ(extra, "") << "ids not in the catalogue";

            if (englishPresent && (kind == "game" || kind == "hints")) {
                const auto& en = english.at(kind).t;
                for (const auto& [id, entry] : entries) {
                    // A table reaches only to its highest id, so the English one may be shorter or
                    // have a gap here. Such ids already show up as missing or extra.
                    if (static_cast<size_t>(id) < en.size() && en[id]) {
                        EXPECT_EQ(entry.flag, en[id]->flag) << "flag of id " << id;
                    }
                }
            }
            if (kind == "invnames") {
                std::map<std::string, int> byName;
                for (const auto& [id, entry] : entries) {
                    // emplace leaves an existing entry alone, so on a repeat it->second is still
                    // the first item's id and the message can name both.
                    const auto [it, fresh] = byName.emplace(entry.text, id);
                    EXPECT_TRUE(fresh) << "items " << it->second << " and " << id << " share a name";
                }
            }
            if (kind == "game" && entries.count(15)) {
                const std::string& text = entries.at(15).text;
                EXPECT_NE(text.find("Vellora"), std::string::npos) << "game text 15 lacks Vellora: " << text;
            }

            // Stores a copy, because table refers into result, which ends with this turn of the
            // loop.
            if (code == "en") english.emplace(kind, table);
        }
    }
}

}  // namespace
