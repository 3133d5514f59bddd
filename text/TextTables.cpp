/*
 * Turns one tab-separated text file into a table indexed by id, or into a LoadError that says
 * where parsing stopped. loadTextTable checks kind and code against fixed lists, then takes each
 * line through splitTabs, parseId, unescape and isValidUtf8; the first failure ends the load and
 * no partial table is returned. Loading doesn't check that the ids are complete: missingIdError
 * does that separately, comparing a loaded table with textIds.
 */
#include "text/TextTables.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

namespace qv {

namespace {

// A new kind needs an entry here and a branch in textIds, and one in hasFlag if its lines carry a
// flag.
constexpr std::array<std::string_view, 4> kKinds{"ui", "game", "hints", "invnames"};

bool hasFlag(std::string_view kind) { return kind == "game" || kind == "hints"; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len;
        char32_t cp;
        if (b < 0x80) { ++i; continue; }
        // Starting at 0xC2 rules out 0xC0 and 0xC1, which could begin only overlong two-byte
        // forms, so the range test below needs no case for len == 2.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
        else return false;
        // Keeps s[i + k] in bounds when the text ends in the middle of a sequence.
        if (s.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Lead bytes alone can't settle these cases: E0 80 AF decodes to 0x2F, below 0x800, so it
        // is overlong; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Decodes \n, \t and \\; any other backslash is an error.
std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') { out += s[i]; continue; }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and is refused.
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::optional<int> parseId(std::string_view s) {
    // from_chars would accept a leading minus and stop quietly at trailing characters, so only
    // digits get through to it. Leading zeros are fine: "007" is id 7.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int id = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    if (ec != std::errc{} || end != s.data() + s.size() || id < 1 || id > kMaxTextId)
        return std::nullopt;
    return id;
}

// Empty fields are kept, so n tabs give n + 1 fields: "5\t\tHi" with real tabs yields "5", "" and
// "Hi". The views point into the caller's line and last only as long as its buffer.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

const std::vector<std::string>& supportedLanguages() {
    static const std::vector<std::string> codes{"en", "es", "fr", "de", "it", "nb", "sv", "zh_Hans", "ja",
                                                "ru", "tr", "pt", "nl", "ko", "da", "ar", "el"};
    return codes;
}

const std::vector<int>& textIds(std::string_view kind) {
    // ids is taken by value and returned extended, which lets the ui list be built up by passing
    // it through several calls.
    static const auto range = [](int first, int last, std::vector<int> ids = {}) {
        for (int id = first; id <= last; ++id) ids.push_back(id);
        return ids;
    };
    static const std::vector<int> game = range(1, kGameTextCount), hints = range(1, kHintCount),
                                  items = range(1, kItemCount), none;
    // The interface texts are read by these ids only.
    static const std::vector<int> ui = [] {
        auto ids = range(1, 12);
        ids = range(14, 19, ids);
        ids.push_back(29);
        ids = range(32, 39, ids);
        ids = range(41, 48, ids);
        ids.push_back(53);
        return ids;
    }();
    if (kind == "game") return game;
    if (kind == "hints") return hints;
    if (kind == "invnames") return items;
    if (kind == "ui") return ui;
    return none;
}

std::optional<LoadError> missingIdError(std::string_view kind, std::string_view code, const TextTable& table) {
    // Ids are listed in ascending order, so the lowest missing one is reported. The size test
    // comes first because the table reaches only to its highest loaded id.
    for (int id : textIds(kind))
        if (size_t(id) >= table.t.size() || !table.t[size_t(id)])
            return LoadError{"text/text_" + std::string(kind) + "_" + std::string(code) + ".tsv", 0,
                             "missing id " + std::to_string(id)};
    return std::nullopt;
}

std::string formatLoadError(const LoadError& error) {
    std::string s = error.file;
    if (error.line > 0) s += ":" + std::to_string(error.line);
    return s + ": " + error.message;
}

std::variant<TextTable, LoadError> loadTextTable(const std::filesystem::path& assetsRoot,
                                                 std::string_view kind, std::string_view code) {
    TextTable table;
    table.name = "text_" + std::string(kind) + "_" + std::string(code);
    const std::string file = "text/" + table.name + ".tsv";

    // Both names are checked before the path is built, so only listed kinds and codes ever reach
    // the file system.
    if (std::find(kKinds.begin(), kKinds.end(), kind) == kKinds.end())
        return LoadError{file, 0, "unknown kind \"" + std::string(kind) + "\""};
    const auto& codes = supportedLanguages();
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        return LoadError{file, 0, "unsupported language code \"" + std::string(code) + "\""};

    const std::filesystem::path path = assetsRoot / "text" / (table.name + ".tsv");
    std::error_code ec;
    // With ec, a file system failure returns false here instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return LoadError{file, 0, "cannot open file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadError{file, 0, "cannot open file"};

    const size_t fieldCount = hasFlag(kind) ? 3 : 2;
    std::vector<int> firstLine;  // by id: the line that defined it, 0 when none yet
    std::string raw;
    // Counting in the loop header means skipped blank and comment lines still count, so reported
    // numbers match the file.
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // files saved with CRLF
        // isBlank also catches the empty line, for which front() would be undefined. A '#' starts
        // a comment only in the first column.
        if (isBlank(line) || line.front() == '#') continue;
        auto fail = [&](std::string message) { return LoadError{file, lineNo, std::move(message)}; };

        const auto fields = splitTabs(line);
        if (fields.size() != fieldCount)
            return fail("expected " + std::to_string(fieldCount) + " tab-separated fields, found " +
                        std::to_string(fields.size()));
        const auto id = parseId(fields[0]);
        if (!id) return fail("id must be a whole number from 1 to " + std::to_string(kMaxTextId));
        // firstLine grows with the ids seen, so an id beyond its end can't be a duplicate.
        if (static_cast<size_t>(*id) < firstLine.size() && firstLine[*id] != 0)
            return fail("duplicate id " + std::to_string(*id) + " (first on line " +
                        std::to_string(firstLine[*id]) + ")");
        int flag = 0;
        if (fieldCount == 3) {
            if (fields[1] != "0" && fields[1] != "1") return fail("flag must be 0 or 1");
            flag = fields[1] == "1" ? 1 : 0;
        }
        auto text = unescape(fields.back());
        if (!text) return fail("bad escape: only \\n, \\t and \\\\ are allowed");
        if (!isValidUtf8(*text)) return fail("invalid UTF-8");
        if (text->empty()) return fail("empty text");

        // Both vectors grow together to keep their indexes aligned. If the first id is 40, the
        // size becomes 41 and slots 0 to 39 stay empty until a later line fills them; ids may come
        // in any order.
        if (static_cast<size_t>(*id) >= table.t.size()) {
            table.t.resize(*id + 1);
            firstLine.resize(*id + 1, 0);
        }
        table.t[*id] = TextEntry{flag, std::move(*text)};
        firstLine[*id] = lineNo;
    }
    // getline ends the loop both at end of file and on a failed read; bad() tells the latter
    // apart, so a truncated read isn't returned as a full table.
    if (in.bad()) return LoadError{file, 0, "read error"};
    return table;
}

}  // namespace qv
