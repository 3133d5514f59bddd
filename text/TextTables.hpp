#pragma once

// The text tables: one data file per kind and language, text/text_<kind>_<code>.tsv.
// A line is `id<TAB>text` (ui, invnames) or `id<TAB>flag<TAB>text` (game, hints);
// in the text, \n, \t and \\ stand for a newline, a tab and a backslash.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv {

struct TextEntry {
    int flag = 0;  // game texts: banner colour; hints: has a solution picture; else 0
    std::string text;
};

struct TextTable {
    std::string name;                          // "text_game_de"
    std::vector<std::optional<TextEntry>> t;   // index = id, slot 0 unused
};

struct LoadError {
    std::string file;  // relative to the assets root: "text/text_game_de.tsv"
    int line;          // 0 when the error is not on a line (missing file, bad kind or code)
    std::string message;
};

// Ids above this are refused, so a stray huge id cannot make the table huge.
inline constexpr int kMaxTextId = 9999;

// How many entries the game reads of the kinds it counts or reads by every id.
inline constexpr int kGameTextCount = 172;
inline constexpr int kHintCount = 131;
inline constexpr int kItemCount = 49;

// The ids the game reads of a kind, the same in every language; empty for an unknown kind.
const std::vector<int>& textIds(std::string_view kind);
// An error naming the table's file and the first id of its kind that it lacks; nothing when
// the table holds every id the game reads.
std::optional<LoadError> missingIdError(std::string_view kind, std::string_view code, const TextTable& table);

// kind and code form the file name; nothing else names a table.
std::variant<TextTable, LoadError> loadTextTable(const std::filesystem::path& assetsRoot,
                                                 std::string_view kind, std::string_view code);

// The 17 language codes, in the order the language screen offers them; "en" first.
const std::vector<std::string>& supportedLanguages();

// "text/text_game_de.tsv:12: flag must be 0 or 1"; the line is left out when it is 0.
std::string formatLoadError(const LoadError& error);

}  // namespace qv
