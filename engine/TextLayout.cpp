/*
 * Lays out and draws text in many scripts. measure, wrapLines and render all go through
 * Impl::layout, which decodes the UTF-8, splits it into paragraphs, gives each character a script,
 * a face and a bidi level, and breaks the lines; for render it also orders each line into visual
 * runs, which are then blended into one picture. Open fonts and fontconfig's answers are kept in
 * Impl between calls, and a Layout only borrows the font handles, so it must not outlive a closing
 * of the fonts. The language set beforehand steers the choice of face, the line breaks and the
 * base direction. Failures are thrown inside and end at the three public calls as an empty result
 * and a line on stderr.
 */
#include "engine/TextLayout.hpp"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>
#include <linebreak.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace qv {
namespace {

// Limits the picture's width and height and the wrap width, in pixels; a request beyond it fails.
constexpr int kMaxSurfaceSide = 16384;
// Larger font sizes are clamped to this, not refused.
constexpr long kMaxFontPx = 2048;
// Text drawn at many scales opens a face per pixel size; past these the caches start afresh.
constexpr size_t kMaxOpenFonts = 48;
// Fallback queries name the characters that were missing, so their number grows with the variety
// of text shown.
constexpr size_t kMaxFaceQueries = 4096;

// Carries a message out of the layout steps to measure, wrapLines or render, which catch and
// report it.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One font file may be a collection of several faces, so the path alone does not identify a face.
struct FaceRef {
    std::string file;
    int index = 0;
};

// ---- Unicode helpers ------------------------------------------------------------------------

bool isNewline(char32_t c) {
    // The characters after which Unicode demands a new line: line feed, vertical tab, form feed,
    // carriage return, next line, and the line and paragraph separators.
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Malformed bytes become U+FFFD; control characters other than line ends are dropped and tabs
// become spaces, because no face draws them and a NUL would cut the string handed to SDL_ttf.
std::u32string decodeUtf8(const std::string& in) {
    std::u32string out;
    out.reserve(in.size());
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        // Stands unless the bytes at i prove sound. C0 and C1 could only begin overlong forms and
        // F5 upwards lies past U+10FFFF, so like stray continuation bytes they match neither
        // branch and cost one byte each.
        char32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xF4) {
            size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            // Keeps the payload bits of the lead byte. For E2 82 AC, need is 3 and the mask 0x0F,
            // so v goes 0x2, 0x82, 0x20AC.
            char32_t v = b & (0xFF >> (need + 1));
            size_t k = 1;
            for (; k < need && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) v = (v << 6) | (s[i + k] & 0x3F);
            if (k == need) {
                bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
                bool bad = overlong || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF);
                if (!bad) c = v;
                // A complete sequence is consumed whole even when its value is illegal, such as a
                // surrogate, and gives a single U+FFFD.
                len = need;
            } else {
                // Only the bytes that belonged together are skipped, so the one that broke the
                // sequence is decoded afresh: E2 82 41 gives U+FFFD and then "A".
                len = k;
            }
        }
        i += len;
        if (c == '\t') c = ' ';
        if ((c < 0x20 && !isNewline(c)) || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

// Does no checking: its input comes from decodeUtf8, which lets through no surrogate and nothing
// above U+10FFFF.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// a and b count code points in text, not bytes.
std::string utf8Of(const std::u32string& text, size_t a, size_t b) {
    std::string out;
    for (size_t i = a; i < b; ++i) appendUtf8(out, text[i]);
    return out;
}

hb_unicode_general_category_t categoryOf(char32_t c) {
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
}

// The no-break space is in this category too, so it is trimmed at line ends like an ordinary one.
bool isSpace(char32_t c) {
    return c == ' ' || categoryOf(c) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

bool isMark(char32_t c) {
    auto g = categoryOf(c);
    return g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool isPunctuation(char32_t c) {
    switch (categoryOf(c)) {
        case HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION: return true;
        default: return false;
    }
}

// Invisible controls (joiners, bidi marks, variation selectors): HarfBuzz hides them in any face.
bool isDefaultIgnorable(char32_t c) {
    // The ranges are listed because these characters are marks by category, not format controls,
    // and the first test would miss them.
    return categoryOf(c) == HB_UNICODE_GENERAL_CATEGORY_FORMAT || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x180B && c <= 0x180D) || c == 0x034F;
}

// Such characters do not start a script run of their own; resolveScripts lends them a neighbour's
// script.
bool isNeutralScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Touches ASCII letters only, so codes and font names compare alike in any locale.
std::string lowerAscii(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// Game codes use an underscore and a script tag ("zh_Hans"); fontconfig wants its own tags.
std::string fontconfigLanguage(const std::string& code) {
    std::string c = lowerAscii(code);
    if (c == "zh_hans" || c == "zh-hans" || c == "zh") return "zh-cn";
    if (c == "zh_hant" || c == "zh-hant") return "zh-tw";
    // Other codes only change their separator: "pt_BR" leaves here as "pt-br".
    std::replace(c.begin(), c.end(), '_', '-');
    return c.empty() ? "en" : c;
}

std::string baseLanguage(const std::string& code) {
    std::string c = lowerAscii(code);
    return c.substr(0, c.find_first_of("_-"));
}

bool isRightToLeftLanguage(const std::string& code) {
    std::string b = baseLanguage(code);
    return b == "ar" || b == "he" || b == "fa" || b == "ur";
}

// ---- fontconfig -----------------------------------------------------------------------------

struct FaceMatch {
    FaceRef face;
    // fontconfig answers with the nearest font it has even when the family is not installed; this
    // tells a real hit from a substitute.
    bool familyMatched = false;
};

// The characters are a wish, not a condition: the face returned may lack some or all of them, so
// callers must test it. Nothing comes back only when fontconfig has no match or the match names no
// file.
std::optional<FaceMatch> matchFace(const std::string& family, const std::string& lang, const std::u32string& chars) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (FcLangSet* langs = FcLangSetCreate()) {
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        // The pattern keeps its own hold on the set, so ours is given back at once.
        FcLangSetDestroy(langs);
    }
    if (!chars.empty()) {
        if (FcCharSet* set = FcCharSetCreate()) {
            for (char32_t c : chars) FcCharSetAddChar(set, c);
            FcPatternAddCharSet(pattern, FC_CHARSET, set);
            FcCharSetDestroy(set);
        }
    }
    // Both substitutions must come before the match: the first applies the user's configuration
    // and aliases such as "serif", the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<FaceMatch> found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FaceMatch m;
        // The string belongs to match, so it is copied before match is destroyed.
        m.face.file = reinterpret_cast<const char*>(file);
        int index = 0;
        // The low 16 bits are the face's index in the file; the high ones select a named instance
        // of a variable font.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) m.face.index = index & 0xFFFF;
        FcChar8* name = nullptr;
        // A font can list several family names, for instance one per language, and a hit on one of
        // them is enough.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
                m.familyMatched = true;
        found = m;
    }
    FcPatternDestroy(match);
    return found;
}

// ---- layout data ------------------------------------------------------------------------------

struct CharStyle {
    // Borrowed from Impl::fonts. It stays null for line-end characters, which lie outside every
    // paragraph.
    TTF_Font* font = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
    FriBidiLevel level = 0;
    // Neighbours that compare equal are shaped together; where they differ the text is cut, and no
    // kerning or ligature crosses the cut.
    bool operator==(const CharStyle& o) const { return font == o.font && script == o.script && level == o.level; }
};

// resolveLevels fills in baseDir and types. An empty paragraph keeps the defaults, which do no
// harm because orderRuns leaves before it reads them.
struct Paragraph {
    size_t start = 0, end = 0;  // without the newline that ends it
    FriBidiParType baseDir = FRIBIDI_PAR_LTR;
    std::vector<FriBidiCharType> types;
};

// Stands in visual order within its line, but its characters stay in logical order even when they
// run right to left: the shaper turns them round.
struct VisualRun {
    size_t start = 0, end = 0;  // logical range
    CharStyle style;
    int width = 0;
};

struct Line {
    size_t paragraph = 0;
    size_t start = 0, end = 0;  // logical range, trailing spaces left out
    int width = 0;
    std::vector<VisualRun> runs;  // left to right
};

// styles runs parallel to text, one entry per code point. widest is the longest line, while width
// is that of the picture, which is the wrap width when there is one.
struct Layout {
    std::u32string text;
    std::vector<CharStyle> styles;
    std::vector<Paragraph> paragraphs;
    std::vector<Line> lines;
    TTF_Font* primary = nullptr;
    int ascent = 0, lineSkip = 0;
    int width = 0, height = 0;
    float widest = 0;
};

// Direction and script are state kept in the font, and runs share fonts, so this must come before
// each measuring or drawing of a run; otherwise the settings of the run before would apply. Odd
// bidi levels run right to left.
void applyStyle(const CharStyle& style) {
    // hb_tag_to_string writes four letters and no terminator; the fifth byte, left zero, ends the
    // string.
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(style.script), tag);
    // Both fail only without HarfBuzz; the text is still drawn, just unshaped.
    TTF_SetFontDirection(style.font, (style.level & 1) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(style.font, tag);
}

int shapedWidth(const Layout& lay, const CharStyle& style, size_t a, size_t b) {
    applyStyle(style);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(style.font, utf8Of(lay.text, a, b).c_str(), &w, &h) < 0)
        throw Failure(std::string("cannot measure text: ") + TTF_GetError());
    return w;
}

// Width of the logical range [a, b) as the runs of one style it holds, each shaped on its own.
int rangeWidth(const Layout& lay, size_t a, size_t b) {
    // An empty range comes to 0. Each character in the range needs its font, script and level by
    // now.
    int total = 0;
    size_t i = a;
    while (i < b) {
        size_t j = i + 1;
        while (j < b && lay.styles[j] == lay.styles[i]) ++j;
        total += shapedWidth(lay, lay.styles[i], i, j);
        i = j;
    }
    return total;
}

// Returns the new end, which equals a when the range is all spaces.
size_t trimTrailingSpaces(const std::u32string& text, size_t a, size_t b) {
    while (b > a && isSpace(text[b - 1])) --b;
    return b;
}

}  // namespace

// ---- the module ---------------------------------------------------------------------------------

struct TextLayout::Impl {
    // The code as the game gave it; the three fields below are derived from it and change with it
    // in setLanguage.
    std::string language = "en";
    std::string fcLang = "en";
    std::string breakLang = "en";
    bool rtl = false;

    // True while one TTF_Init is ours to undo, so that release gives back exactly that one.
    bool ttfHeld = false;
    // Owns the fonts, keyed by file, face index and pixel size.
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    std::map<std::string, std::optional<FaceRef>> faces;  // fontconfig answers by query

    ~Impl() { release(); }

    void closeFonts() {
        // After a stray extra TTF_Quit the handles are already gone with the library.
        if (TTF_WasInit() > 0)
            for (auto& entry : fonts) TTF_CloseFont(entry.second);
        fonts.clear();
    }

    // The fonts must be closed before the library they live in is shut down. Calling it again does
    // nothing, and the next layout starts SDL_ttf anew through ensureTtf.
    void release() {
        closeFonts();
        if (ttfHeld && TTF_WasInit() > 0) TTF_Quit();
        ttfHeld = false;
    }

    void ensureTtf() {
        if (ttfHeld && TTF_WasInit() > 0) return;
        if (ttfHeld) fonts.clear();  // someone quit SDL_ttf under us: the handles died with it
        if (TTF_Init() < 0) throw Failure(std::string("TTF_Init failed: ") + TTF_GetError());
        ttfHeld = true;
        static bool breaksReady = false;
        if (!breaksReady) {
            // The line-break tables have to be prepared before their first use, and once per
            // process is enough.
            init_linebreak();
            breaksReady = true;
        }
    }

    // The map keeps ownership, so callers must not close the font. A failed open is not
    // remembered: it returns null and is tried again the next time.
    TTF_Font* open(const FaceRef& face, int px) {
        auto key = std::make_tuple(face.file, face.index, px);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
        if (font) fonts.emplace(key, font);
        return font;
    }

    // A miss is stored too, so a query without an answer is not put to fontconfig again. With
    // familyRequired a substitute of another family counts as a miss, which lets the caller choose
    // its own second best.
    std::optional<FaceRef> cachedMatch(const std::string& family, const std::string& lang, const std::u32string& chars,
                                       bool familyRequired) {
        std::string key = family + '|' + lang + '|' + (familyRequired ? "!" : "") + utf8Of(chars, 0, chars.size());
        auto it = faces.find(key);
        if (it != faces.end()) return it->second;
        std::optional<FaceRef> face;
        if (auto m = matchFace(family, lang, chars); m && (m->familyMatched || !familyRequired)) face = m->face;
        faces.emplace(key, face);
        return face;
    }

    static bool isEnglishFont(const std::string& name) { return lowerAscii(name) == "cochin"; }

    // The generic family fallbacks are looked up in, so that serif text falls back to serif faces.
    static std::string genericFamily(const std::string& name) { return isEnglishFont(name) ? "serif" : "sans-serif"; }

    // Tries the named family first and then a generic one. An empty name or "system" goes straight
    // to sans-serif in the current language. It throws when even that finds nothing, so layout
    // does not go on without a face.
    FaceRef primaryFace(const std::string& name) {
        std::optional<FaceRef> face;
        if (isEnglishFont(name)) {
            face = cachedMatch(name, "en", {}, true);
            if (!face) face = cachedMatch("serif", "en", {}, false);
        } else {
            if (!name.empty() && lowerAscii(name) != "system") face = cachedMatch(name, fcLang, {}, true);
            if (!face) face = cachedMatch("sans-serif", fcLang, {}, false);
        }
        if (!face) throw Failure("fontconfig found no face for \"" + name + "\"");
        return *face;
    }

    // Invisible controls count as present in every font, so a joiner inside a word does not send
    // the word to a fallback or split it.
    static bool provides(TTF_Font* font, char32_t c) { return isDefaultIgnorable(c) || TTF_GlyphIsProvided32(font, c) != 0; }

    // The font may still lack the characters asked for; resolveFonts checks it with provides.
    TTF_Font* fallbackFont(const std::string& generic, const std::u32string& chars, int px) {
        auto face = cachedMatch(generic, fcLang, chars, false);
        return face ? open(*face, px) : nullptr;
    }

    void resolveScripts(Layout& lay, const Paragraph& par, std::vector<hb_script_t>& own) {
        // Neutral characters (spaces, punctuation, marks) join the script before them, or after
        // them at the start of a paragraph, so that they shape with their neighbours.
        hb_script_t last = HB_SCRIPT_INVALID;
        // own keeps each character's true script, because resolveFonts must still tell letters
        // from neutral characters; styles gets the borrowed one. In "(ab" the bracket has nothing
        // before it and is marked invalid for now.
        for (size_t i = par.start; i < par.end; ++i) {
            own[i] = hb_unicode_script(hb_unicode_funcs_get_default(), lay.text[i]);
            if (!isNeutralScript(own[i])) last = own[i];
            lay.styles[i].script = isNeutralScript(own[i]) ? last : own[i];
        }
        // The backward pass gives leading neutrals the script that follows: the bracket of "(ab"
        // becomes Latin. A paragraph without letters, such as "123", ends up wholly common.
        hb_script_t next = HB_SCRIPT_COMMON;
        for (size_t i = par.end; i-- > par.start;) {
            if (lay.styles[i].script == HB_SCRIPT_INVALID) lay.styles[i].script = next;
            else next = lay.styles[i].script;
        }
    }

    // One face per script run: the primary one when it has the run's letters, else a face that
    // has them all, so that a word never mixes faces letter by letter.
    void resolveFonts(Layout& lay, const Paragraph& par, const std::vector<hb_script_t>& own, const std::string& generic,
                      int px) {
        size_t a = par.start;
        while (a < par.end) {
            size_t b = a + 1;
            while (b < par.end && lay.styles[b].script == lay.styles[a].script) ++b;
            // Each missing character is listed once, neutral ones included, so that the fallback
            // is asked for all of them together.
            std::u32string missing;
            bool lettersMissing = false;
            for (size_t i = a; i < b; ++i) {
                char32_t c = lay.text[i];
                if (provides(lay.primary, c)) continue;
                // A missing symbol alone does not move the run to another face: the letters stay
                // in the primary one and only the symbol is replaced below.
                if (!isNeutralScript(own[i])) lettersMissing = true;
                if (missing.find(c) == std::u32string::npos) missing.push_back(c);
            }
            TTF_Font* runFont = lay.primary;
            if (lettersMissing)
                if (TTF_Font* f = fallbackFont(generic, missing, px)) runFont = f;
            for (size_t i = a; i < b; ++i) {
                char32_t c = lay.text[i];
                TTF_Font* font = runFont;
                // What the run's face lacks is sought in the primary face and then in a fallback
                // for that one character. If that fails too, the character keeps the run's face,
                // which draws its missing-glyph shape.
                if (!provides(runFont, c)) {
                    if (provides(lay.primary, c)) {
                        font = lay.primary;
                    } else if (TTF_Font* f = fallbackFont(generic, std::u32string(1, c), px); f && provides(f, c)) {
                        font = f;
                    }
                }
                lay.styles[i].font = font;
            }
            a = b;
        }
    }

    void resolveLevels(Layout& lay, Paragraph& par) {
        size_t n = par.end - par.start;
        if (n == 0) return;
        std::vector<FriBidiChar> chars(lay.text.begin() + static_cast<std::ptrdiff_t>(par.start),
                                       lay.text.begin() + static_cast<std::ptrdiff_t>(par.end));
        par.types.resize(n);
        std::vector<FriBidiBracketType> brackets(n);
        std::vector<FriBidiLevel> levels(n);
        auto len = static_cast<FriBidiStrIndex>(n);
        fribidi_get_bidi_types(chars.data(), len, par.types.data());
        fribidi_get_bracket_types(chars.data(), len, par.types.data(), brackets.data());
        // The direction follows the language, not the text: with Arabic set, "Hello!" is laid out
        // in a right-to-left paragraph and its exclamation mark appears on the left.
        par.baseDir = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        if (!fribidi_get_par_embedding_levels_ex(par.types.data(), brackets.data(), len, &par.baseDir, levels.data()))
            throw Failure("fribidi could not resolve the embedding levels");
        for (size_t i = 0; i < n; ++i) lay.styles[par.start + i].level = levels[i];
    }

    // Greedy: each line takes the furthest break opportunity that still fits; a stretch between two
    // opportunities that alone is too wide is cut between characters.
    void breakParagraph(Layout& lay, size_t parIndex, float maxWidth) {
        const Paragraph& par = lay.paragraphs[parIndex];
        // Trailing spaces drop out of the line and its width, but the caller continues from the
        // untrimmed b, so they do not turn up at the start of the next line.
        auto addLine = [&](size_t a, size_t b) {
            Line line;
            line.paragraph = parIndex;
            line.start = a;
            line.end = trimTrailingSpaces(lay.text, a, b);
            line.width = rangeWidth(lay, line.start, line.end);
            lay.lines.push_back(std::move(line));
        };
        size_t n = par.end - par.start;
        // An empty paragraph still gets a line, which keeps blank lines in the picture; without
        // wrapping each paragraph is one line.
        if (n == 0 || maxWidth <= 0) {
            addLine(par.start, par.end);
            return;
        }
        std::vector<char> breaks(n);
        std::vector<utf32_t> chars(lay.text.begin() + static_cast<std::ptrdiff_t>(par.start),
                                   lay.text.begin() + static_cast<std::ptrdiff_t>(par.end));
        set_linebreaks_utf32(chars.data(), n, breakLang.c_str(), breaks.data());
        // Korean is set word by word: of the default opportunities, which fall between any two
        // syllables, only those after a space or a punctuation mark stay.
        const bool wordByWord = breakLang == "ko";
        std::vector<size_t> opportunities;  // absolute positions a line may end at
        // Stops before the last character, since the paragraph's end is added by hand below. "ab
        // cd" thus gives the positions 3 and 5, and the list is never empty.
        for (size_t i = 0; i + 1 < n; ++i) {
            if (breaks[i] != LINEBREAK_ALLOWBREAK && breaks[i] != LINEBREAK_MUSTBREAK) continue;
            if (wordByWord && !isSpace(chars[i]) && !isPunctuation(chars[i])) continue;
            opportunities.push_back(par.start + i + 1);
        }
        opportunities.push_back(par.end);

        // Trailing spaces are left out, so a space hanging over the edge does not push its word to
        // the next line.
        auto fits = [&](size_t a, size_t b) {
            return static_cast<float>(rangeWidth(lay, a, trimTrailingSpaces(lay.text, a, b))) <= maxWidth;
        };
        // Each stretch between two opportunities is shaped once, with and without its trailing
        // spaces; their sums guess where a line ends and the shaped line itself settles it.
        const size_t m = opportunities.size();
        std::vector<int> full(m), trimmed(m);
        auto stretchWidths = [&](size_t a, size_t b, int& withSpaces, int& withoutSpaces) {
            size_t t = trimTrailingSpaces(lay.text, a, b);
            withoutSpaces = rangeWidth(lay, a, t);
            withSpaces = t == b ? withoutSpaces : rangeWidth(lay, a, b);
        };
        for (size_t k = 0; k < m; ++k) stretchWidths(k ? opportunities[k - 1] : par.start, opportunities[k], full[k], trimmed[k]);

        size_t pos = par.start, i = 0;
        while (pos < par.end) {
            while (opportunities[i] <= pos) ++i;  // the last one is the paragraph end, beyond pos
            int headFull = full[i], headTrimmed = trimmed[i];
            // After a forced cut pos lies inside a stretch, so the widths stored for the whole
            // stretch do not apply and the rest is measured anew.
            if (pos != (i ? opportunities[i - 1] : par.start)) stretchWidths(pos, opportunities[i], headFull, headTrimmed);
            size_t j = i;
            // Stretches before the last count with their spaces, the last without. With full
            // widths 50, 40, 60, trimmed widths 45, 35, 55 and a limit of 130, 50 + 35 fits and
            // sum becomes 90; 90 + 55 does not, so the guess ends after the second stretch.
            long sum = headFull;
            while (j + 1 < m && static_cast<float>(sum + trimmed[j + 1]) <= maxWidth) sum += full[++j];
            // The sum can be off either way, because shaping across a join may change widths. The
            // real line is measured here, shortened while it is too wide, and lengthened below
            // while one more stretch fits.
            bool ok = fits(pos, opportunities[j]);
            while (!ok && j > i) ok = fits(pos, opportunities[--j]);
            size_t best = pos;
            if (ok) {
                while (j + 1 < m && fits(pos, opportunities[j + 1])) ++j;
                best = opportunities[j];
            } else {
                // Last resort: as many characters of the stretch as fit, at least one with its marks.
                size_t limit = opportunities[i];
                // Taking at least one character, even one wider than the line, moves pos forward
                // and so lets the outer loop end.
                size_t cut = pos + 1;
                while (cut < limit && isMark(lay.text[cut])) ++cut;
                for (size_t k = cut + 1; k < limit; ++k) {
                    // A cut before a mark would part it from its base letter. For "abcdef" with
                    // room for three letters, k = 2 and 3 fit, 4 does not, and cut stays at 3.
                    if (isMark(lay.text[k])) continue;
                    if (!fits(pos, k)) break;
                    cut = k;
                }
                best = cut;
            }
            addLine(pos, best);
            pos = best;
        }
    }

    // FriBidi reorders the line; runs are the stretches of one style whose characters follow each
    // other in logical order, forwards in left-to-right levels and backwards in right-to-left ones.
    void orderRuns(Layout& lay, Line& line) {
        const Paragraph& par = lay.paragraphs[line.paragraph];
        size_t len = line.end - line.start;
        if (len == 0) return;
        size_t parLen = par.end - par.start;
        // A copy, because fribidi may change the levels it is given while it works on the line;
        // lay.styles keeps the resolved ones.
        std::vector<FriBidiLevel> levels(parLen);
        for (size_t i = 0; i < parLen; ++i) levels[i] = lay.styles[par.start + i].level;
        std::vector<FriBidiStrIndex> map(parLen);
        // fribidi permutes this identity map within the line's part, after which map[v] is the
        // logical index, counted from the paragraph's start, of the character shown at place v.
        std::iota(map.begin(), map.end(), 0);
        auto off = static_cast<FriBidiStrIndex>(line.start - par.start);
        if (!fribidi_reorder_line(0, par.types.data(), static_cast<FriBidiStrIndex>(len), off, par.baseDir,
                                  levels.data(), nullptr, map.data()))
            throw Failure("fribidi could not reorder a line");

        size_t v = line.start - par.start, vEnd = v + len;
        while (v < vEnd) {
            size_t first = par.start + static_cast<size_t>(map[v]);
            CharStyle style = lay.styles[first];
            bool backwards = style.level & 1;
            // For levels 0 0 1 1 1 the map reads 0 1 4 3 2. The first run is [0, 2); the second
            // begins at 4 and grows downwards through 3 and 2, which gives the logical range [2,
            // 5).
            size_t lo = first, hi = first;
            size_t w = v + 1;
            for (; w < vEnd; ++w) {
                size_t logical = par.start + static_cast<size_t>(map[w]);
                if (!(lay.styles[logical] == style)) break;
                if (backwards ? logical + 1 != lo : logical != hi + 1) break;
                lo = std::min(lo, logical);
                hi = std::max(hi, logical);
            }
            VisualRun run;
            run.start = lo;
            run.end = hi + 1;
            run.style = style;
            // Measured per run because render moves its pen by this much after each one.
            run.width = shapedWidth(lay, style, run.start, run.end);
            line.runs.push_back(run);
            v = w;
        }
    }

    Layout layout(const TextRequest& req, bool withRuns) {
        // Each step relies on those before it: faces are chosen per script run, and breaking
        // measures text, which needs script, face and level.
        if (!std::isfinite(req.sizePx) || req.sizePx <= 0) throw Failure("font size must be positive");
        // A size that rounds to 0, such as 0.3, is raised to 1.
        const int px = static_cast<int>(std::clamp(std::lround(req.sizePx), 1L, kMaxFontPx));
        const bool wrap = req.wrapWidthPx > 0;  // NaN compares false: no wrapping
        if (wrap && req.wrapWidthPx > kMaxSurfaceSide) throw Failure("wrap width too large");

        ensureTtf();
        // The caches are emptied only here, before the first font is opened: closing fonts later
        // would leave this layout with dead handles. A single layout may therefore go past the
        // limit for a while.
        if (fonts.size() > kMaxOpenFonts) closeFonts();
        if (faces.size() > kMaxFaceQueries) faces.clear();
        Layout lay;
        lay.text = decodeUtf8(req.text);
        lay.styles.resize(lay.text.size());
        lay.primary = open(primaryFace(req.font), px);
        if (!lay.primary) throw Failure(std::string("cannot open the font: ") + TTF_GetError());
        lay.ascent = TTF_FontAscent(lay.primary);
        lay.lineSkip = TTF_FontLineSkip(lay.primary);

        size_t start = 0;
        // Runs one past the last character, so that the end of the text closes the final
        // paragraph. "a" followed by a line feed gives two paragraphs, the second one empty.
        for (size_t i = 0; i <= lay.text.size(); ++i) {
            if (i < lay.text.size() && !isNewline(lay.text[i])) continue;
            lay.paragraphs.push_back(Paragraph{start, i, FRIBIDI_PAR_LTR, {}});
            // Carriage return and line feed together end one paragraph, not two.
            if (i + 1 < lay.text.size() && lay.text[i] == '\r' && lay.text[i + 1] == '\n') ++i;
            start = i + 1;
        }

        std::vector<hb_script_t> own(lay.text.size(), HB_SCRIPT_COMMON);
        const std::string generic = genericFamily(req.font);
        for (size_t p = 0; p < lay.paragraphs.size(); ++p) {
            Paragraph& par = lay.paragraphs[p];
            resolveScripts(lay, par, own);
            resolveFonts(lay, par, own, generic, px);
            resolveLevels(lay, par);
            breakParagraph(lay, p, wrap ? req.wrapWidthPx : 0);
        }

        int widest = 0;
        for (Line& line : lay.lines) {
            widest = std::max(widest, line.width);
            if (withRuns) orderRuns(lay, line);
        }
        lay.widest = static_cast<float>(widest);
        // With wrapping the picture has the full wrap width however short its lines are, so
        // centred and right-aligned text keeps its place in the box. Otherwise it is as wide as
        // the widest line and at least one pixel.
        lay.width = wrap ? static_cast<int>(std::ceil(req.wrapWidthPx)) : std::max(1, widest);
        // Shaped marks below the baseline (Arabic dots and kasras) reach past the line skip: the
        // last line gets room for them.
        long height = static_cast<long>(lay.lines.size()) * lay.lineSkip + static_cast<long>(std::ceil(req.sizePx * 0.25f));
        // Two lines with a skip of 30 at size 24 need 60 + 6 = 66 rows. The height is tested as a
        // long before it is narrowed to int.
        if (lay.width > kMaxSurfaceSide || height > kMaxSurfaceSide) throw Failure("text picture too large");
        lay.height = static_cast<int>(height);
        return lay;
    }
};

namespace {

// Tests the decoded text, so a string of nothing but dropped control characters counts as empty,
// while a lone line feed counts as text.
bool hasText(const TextRequest& req) { return !decodeUtf8(req.text).empty(); }

void report(const char* what, const char* why) { std::fprintf(stderr, "TextLayout: %s: %s\n", what, why); }

// Coverage from a white blended run, laid "over" what is there, so runs never erase each other.
void composeCoverage(SDL_Surface* dst, SDL_Surface* run, int x0, int y0, Uint8 alpha) {
    // In this format the alpha is the top byte of each 32-bit pixel, which the shift by 24 below
    // relies on.
    SDL_Surface* src = run;
    if (run->format->format != SDL_PIXELFORMAT_ARGB8888) {
        src = SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!src) throw Failure(std::string("cannot convert a text run: ") + SDL_GetError());
    }
    SDL_LockSurface(src);
    // Clips the run to the picture: with x0 = -3 the copy starts at source column 3, and columns
    // past the right edge are left out.
    const int xFrom = std::max(0, -x0), xTo = std::min(src->w, dst->w - x0);
    const int yFrom = std::max(0, -y0), yTo = std::min(src->h, dst->h - y0);
    for (int y = yFrom; y < yTo; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        Uint8* out = static_cast<Uint8*>(dst->pixels) + (y + y0) * dst->pitch;
        for (int x = xFrom; x < xTo; ++x) {
            unsigned coverage = in[x] >> 24;
            if (coverage == 0) continue;
            // Scales the coverage by the text's own alpha, rounded: 128 at alpha 128 gives 64.
            unsigned a = (coverage * alpha + 127) / 255;
            // RGBA32 names the order of bytes in memory, so byte 3 is the alpha on any machine.
            // The colour bytes were filled in beforehand and stay untouched.
            Uint8& d = out[(x + x0) * 4 + 3];
            // Alpha 128 laid over 128 gives 128 + 64 = 192. The sum cannot pass 255, so the cast
            // loses nothing.
            d = static_cast<Uint8>(a + (d * (255 - a) + 127) / 255);
        }
    }
    SDL_UnlockSurface(src);
    if (src != run) SDL_FreeSurface(src);
}

}  // namespace

TextLayout& TextLayout::instance() {
    static TextLayout layout;
    return layout;
}

TextLayout::TextLayout() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which only this unit
// has.
TextLayout::~TextLayout() = default;

// Cached faces may stay, since each query's key holds its language. For "zh_Hant" fontconfig gets
// "zh-tw" and the line breaker "zh".
void TextLayout::setLanguage(const std::string& code) {
    impl_->language = code;
    impl_->fcLang = fontconfigLanguage(code);
    impl_->breakLang = baseLanguage(code);
    impl_->rtl = isRightToLeftLanguage(code);
}

const std::string& TextLayout::language() const { return impl_->language; }

// The answers from fontconfig are kept; the fonts are opened again when the next request needs
// them.
void TextLayout::releaseFonts() { impl_->release(); }

// Empty text and a failed layout both give default metrics; only the failure prints a message.
TextMetrics TextLayout::measure(const TextRequest& req) {
    try {
        if (!hasText(req)) return {};
        Layout lay = impl_->layout(req, false);
        return TextMetrics{lay.width, lay.height, static_cast<int>(lay.lines.size()), lay.widest};
    } catch (const std::exception& e) {
        report("measure", e.what());
    } catch (...) {
        report("measure", "unknown error");
    }
    return {};
}

// Lines come back in logical order without trailing spaces, and a blank line is an empty string.
std::vector<std::string> TextLayout::wrapLines(const TextRequest& req) {
    try {
        if (!hasText(req)) return {};
        Layout lay = impl_->layout(req, false);
        std::vector<std::string> out;
        for (const Line& line : lay.lines) out.push_back(utf8Of(lay.text, line.start, line.end));
        return out;
    } catch (const std::exception& e) {
        report("wrapLines", e.what());
    } catch (...) {
        report("wrapLines", "unknown error");
    }
    return {};
}

// The caller owns the surface and must free it. Null means either empty text or a failure.
SDL_Surface* TextLayout::render(const TextRequest& req) {
    SDL_Surface* surface = nullptr;
    try {
        if (!hasText(req)) return nullptr;
        Layout lay = impl_->layout(req, true);
        surface = SDL_CreateRGBSurfaceWithFormat(0, lay.width, lay.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) throw Failure(std::string("cannot create the surface: ") + SDL_GetError());
        SDL_LockSurface(surface);
        // Transparent pixels carry the text colour too, so filtering at the glyph edges never darkens.
        for (int y = 0; y < surface->h; ++y) {
            Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                row[x * 4 + 0] = req.color.r;
                row[x * 4 + 1] = req.color.g;
                row[x * 4 + 2] = req.color.b;
                row[x * 4 + 3] = 0;
            }
        }
        // Only the coverage of the glyphs is used. They are drawn fully opaque so that the
        // request's alpha is applied just once, in composeCoverage.
        const SDL_Color white{255, 255, 255, 255};
        for (size_t i = 0; i < lay.lines.size(); ++i) {
            const Line& line = lay.lines[i];
            int x = 0;
            // A line of 151 pixels in a picture of 200 starts at 24. A line wider than the picture
            // gives a negative x, and composeCoverage clips it.
            if (req.align == TextAlign::Center) x = (lay.width - line.width) / 2;
            else if (req.align == TextAlign::Right) x = lay.width - line.width;
            const int top = static_cast<int>(i) * lay.lineSkip;
            for (const VisualRun& run : line.runs) {
                bool blank = std::all_of(lay.text.begin() + static_cast<std::ptrdiff_t>(run.start),
                                         lay.text.begin() + static_cast<std::ptrdiff_t>(run.end),
                                         [](char32_t c) { return isSpace(c) || isDefaultIgnorable(c); });
                // Runs of spaces or invisible controls are not drawn, but x still advances past
                // them below.
                if (!blank && run.width > 0) {
                    applyStyle(run.style);
                    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.style.font, utf8Of(lay.text, run.start, run.end).c_str(), white);
                    if (!glyphs) throw Failure(std::string("cannot render a text run: ") + TTF_GetError());
                    try {
                        // Puts all faces on one baseline: with a primary ascent of 30 and a
                        // fallback ascent of 34, the fallback run starts 4 rows above the line's
                        // top.
                        int y = top + lay.ascent - TTF_FontAscent(run.style.font);
                        composeCoverage(surface, glyphs, x, y, req.color.a);
                    } catch (...) {
                        // Frees the run's surface before the failure travels on to the outer
                        // handlers, which do not know of it.
                        SDL_FreeSurface(glyphs);
                        throw;
                    }
                    SDL_FreeSurface(glyphs);
                }
                x += run.width;
            }
        }
        SDL_UnlockSurface(surface);
        return surface;
    } catch (const std::exception& e) {
        report("render", e.what());
    } catch (...) {
        report("render", "unknown error");
    }
    // Reached only after a failure; the half-drawn picture is dropped and not handed out.
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
}

}  // namespace qv
