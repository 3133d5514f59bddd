#include "engine/TextLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using qv::TextAlign;
using qv::TextLayout;
using qv::TextRequest;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Uint8 alphaAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

struct InkBox {
    int minX = INT_MAX, maxX = -1;
    long total = 0;
    bool empty() const { return maxX < 0; }
};

InkBox inkIn(const SDL_Surface* s, int rowFrom = 0, int rowTo = INT_MAX) {
    InkBox box;
    for (int y = rowFrom; y < std::min(rowTo, s->h); ++y)
        for (int x = 0; x < s->w; ++x)
            if (Uint8 a = alphaAt(s, x, y); a > 0) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.total += a;
            }
    return box;
}

std::vector<Uint8> alphaPlane(const SDL_Surface* s) {
    std::vector<Uint8> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out.push_back(alphaAt(s, x, y));
    return out;
}

TextRequest request(const std::string& text, const std::string& font = "Cochin", float wrap = 0, float size = 20) {
    TextRequest r;
    r.text = text;
    r.font = font;
    r.sizePx = size;
    r.wrapWidthPx = wrap;
    return r;
}

class TextLayoutTest : public ::testing::Test {
protected:
    TextLayout& layout = TextLayout::instance();
    void SetUp() override { layout.setLanguage("en"); }
    void TearDown() override { layout.setLanguage("en"); }

    float lineWidth(const std::string& text, const std::string& font) {
        return layout.measure(request(text, font)).widestLinePx;
    }
    // One line's height, without the room kept below the last line for marks under the baseline.
    static int bottomRoom(float size = 20) { return int(std::ceil(size * 0.25f)); }
    int lineSkip(const std::string& font, float size = 20) { return layout.measure(request("Ag", font, 0, size)).height - bottomRoom(size); }
};

std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

std::string firstCodepoint(const std::string& s) {
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

TEST_F(TextLayoutTest, WrappedLatinLinesFitAndKeepWordsWhole) {
    const std::string text =
        "The old clockmaker of Vellora kept a garden behind his workshop, where brass birds sang at dusk "
        "and the hedges were trimmed into the shapes of gears.";
    for (float width : {130.f, 237.5f, 400.f}) {
        SCOPED_TRACE(width);
        TextRequest req = request(text, "Cochin", width);
        auto lines = layout.wrapLines(req);
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(joined(lines, " "), text);  // broken only at spaces, nothing lost
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lineWidth(lines[i], "Cochin"), width) << lines[i];
            if (i + 1 < lines.size()) {  // greedy: the next word would not have fitted
                std::string nextWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(lineWidth(lines[i] + " " + nextWord, "Cochin"), width) << lines[i];
            }
        }
        auto m = layout.measure(req);
        EXPECT_EQ(m.lineCount, static_cast<int>(lines.size()));
        EXPECT_EQ(m.width, static_cast<int>(std::ceil(width)));
        EXPECT_EQ(m.height, m.lineCount * lineSkip("Cochin") + bottomRoom());
        EXPECT_LE(m.widestLinePx, width);
    }
}

TEST_F(TextLayoutTest, WordWiderThanTheBoxIsCutBetweenCharacters) {
    TextRequest req = request("a Pneumonoultramicroscopic b", "Cochin", 80);
    auto lines = layout.wrapLines(req);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "a");  // the long word first moves to its own line
    std::string letters = joined(lines, "");
    letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
    EXPECT_EQ(letters, "aPneumonoultramicroscopicb");
    for (const auto& line : lines) EXPECT_LE(lineWidth(line, "Cochin"), 80.f) << line;
}

TEST_F(TextLayoutTest, CjkBreaksBetweenCharactersNeverBeforeClosingMarks) {
    struct Case {
        const char* language;
        const char* font;
        std::string text;
    };
    const Case cases[] = {
        {"ja", "system", "古い時計職人は工房の裏に庭を持っていた。夕暮れには真鍮の鳥が歌い、生け垣は歯車の形に刈り込まれていた。"},
        {"ja", "Cochin", "古い時計職人は工房の裏に庭を持っていた。夕暮れには真鍮の鳥が歌い、生け垣は歯車の形に刈り込まれていた。"},
        {"zh_Hans", "system", "老钟表匠在他的工坊后面有一座花园。黄昏时，铜鸟歌唱，树篱被修剪成齿轮的形状。"},
    };
    const std::vector<std::string> closing = {"。", "、", "，", "！", "？", "」"};
    for (const Case& c : cases) {
        layout.setLanguage(c.language);
        for (float width = 60; width <= 260; width += 20) {
            SCOPED_TRACE(std::string(c.language) + " " + c.font + " " + std::to_string(width));
            auto lines = layout.wrapLines(request(c.text, c.font, width));
            ASSERT_GT(lines.size(), 1u);
            EXPECT_EQ(joined(lines, ""), c.text);
            for (const auto& line : lines) {
                EXPECT_LE(lineWidth(line, c.font), width) << line;
                std::string first = firstCodepoint(line);
                EXPECT_TRUE(std::find(closing.begin(), closing.end(), first) == closing.end()) << line;
            }
            // Lines fill up: a break is never taken early (the first character of the next line would not fit).
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                std::string more = lines[i] + firstCodepoint(lines[i + 1]);
                std::string after = lines[i + 1].substr(firstCodepoint(lines[i + 1]).size());
                if (!after.empty() && std::find(closing.begin(), closing.end(), firstCodepoint(after)) != closing.end())
                    continue;  // that character may not end a line on its own
                EXPECT_GT(lineWidth(more, c.font), width) << lines[i];
            }
        }
    }
}

TEST_F(TextLayoutTest, NewlineForcesABreak) {
    struct Case {
        std::string text;
        float wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\ntwo", 0, {"one", "two"}},
        {"one\n\ntwo", 0, {"one", "", "two"}},
        {"one two\n", 500, {"one two", ""}},
        {"first line\r\nsecond", 300, {"first line", "second"}},
        {"a b c\nd", 500, {"a b c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextRequest req = request(c.text, "Cochin", c.wrap);
        EXPECT_EQ(layout.wrapLines(req), c.lines);
        auto m = layout.measure(req);
        EXPECT_EQ(m.lineCount, static_cast<int>(c.lines.size()));
        EXPECT_EQ(m.height, m.lineCount * lineSkip("Cochin") + bottomRoom());
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesEachLineInk) {
    const int width = 400;
    const int skip = lineSkip("Cochin", 24);
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        SCOPED_TRACE(static_cast<int>(align));
        TextRequest req = request("Hi there\nand a much longer second line", "Cochin", width, 24);
        req.align = align;
        Surface s(layout.render(req));
        ASSERT_TRUE(s);
        ASSERT_EQ(s->w, width);
        for (int line = 0; line < 2; ++line) {
            InkBox ink = inkIn(s.get(), line * skip, (line + 1) * skip);
            ASSERT_FALSE(ink.empty());
            switch (align) {
                case TextAlign::Left: EXPECT_LE(ink.minX, 3); break;
                case TextAlign::Right: EXPECT_LE(width - 1 - ink.maxX, 3); break;
                case TextAlign::Center: EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, width / 2.0, 2.5); break;
            }
        }
    }
}

// Where the columns of `word` appear unchanged inside `line` (all rows), or -1.
int findBlock(const SDL_Surface* line, const SDL_Surface* word) {
    InkBox w = inkIn(word);
    if (w.empty() || line->h != word->h) return -1;
    for (int at = -w.minX; at + w.maxX < line->w; ++at) {
        bool same = true;
        for (int y = 0; y < word->h && same; ++y)
            for (int x = w.minX; x <= w.maxX && same; ++x)
                same = std::abs(alphaAt(line, at + x, y) - alphaAt(word, x, y)) <= 8;
        if (same) return at;
    }
    return -1;
}

// True when every inked pixel of `glyph` is inked at least as much in `line` at the offset.
bool containsAt(const SDL_Surface* line, const SDL_Surface* glyph, int at) {
    for (int y = 0; y < glyph->h; ++y)
        for (int x = 0; x < glyph->w; ++x)
            if (int a = alphaAt(glyph, x, y); a > 0) {
                if (at + x < 0 || at + x >= line->w || alphaAt(line, at + x, y) + 8 < a) return false;
            }
    return true;
}

TEST_F(TextLayoutTest, LatinWordInArabicReadsLeftToRight) {
    layout.setLanguage("ar");
    for (const char* font : {"system", "Cochin"}) {
        SCOPED_TRACE(font);
        Surface word(layout.render(request("Vellora", font, 0, 28)));
        Surface capital(layout.render(request("V", font, 0, 28)));
        ASSERT_TRUE(word && capital);
        InkBox w = inkIn(word.get());
        // A single letter has no order to get wrong: the word starts with it on its left.
        ASSERT_TRUE(containsAt(word.get(), capital.get(), 0)) << "the word alone is not drawn left to right";

        // Logically last in a right-to-left paragraph, so leftmost on the line.
        Surface atEnd(layout.render(request("مرحبا بك في Vellora", font, 0, 28)));
        ASSERT_TRUE(atEnd);
        int at = findBlock(atEnd.get(), word.get());
        ASSERT_GE(at, 0) << "the Latin word is not drawn as one left-to-right block";
        EXPECT_LE(at + w.minX, 2);
        EXPECT_GT(inkIn(atEnd.get()).maxX, at + w.maxX + 20);  // the Arabic words follow on its right

        // In the middle: Arabic on both sides of it.
        Surface inside(layout.render(request("في Vellora الجميلة", font, 0, 28)));
        ASSERT_TRUE(inside);
        at = findBlock(inside.get(), word.get());
        ASSERT_GE(at, 0);
        InkBox all = inkIn(inside.get());
        EXPECT_LT(all.minX, at + w.minX - 10);
        EXPECT_GT(all.maxX, at + w.maxX + 10);
    }
}

// The offsets at which every inked pixel of `glyph` is inked in `line` too.
std::vector<int> placesOf(const SDL_Surface* line, const SDL_Surface* glyph) {
    std::vector<int> at;
    for (int x = -glyph->w; x < line->w; ++x)
        if (containsAt(line, glyph, x)) at.push_back(x);
    return at;
}

// Letters read in their own direction: Arabic ones right to left, the Latin word inside an
// Arabic line left to right. Alef never joins the letter after it, so each letter keeps the
// form it has alone and can be found on the line.
TEST_F(TextLayoutTest, LettersOfEachRunStandInReadingOrder) {
    struct Case {
        std::string text;
        std::string left, right;  // two of its letters, in the order they stand on the line
    };
    const Case cases[] = {
        {"اب", "ب", "ا"},
        {"اب Vk", "ب", "ا"},
        {"اب Vk", "V", "k"},
        {"اب Vk", "k", "ب"},  // the Latin word, logically last, stands left of the Arabic
    };
    layout.setLanguage("ar");
    for (const char* font : {"system", "Cochin"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(font) + " " + c.text + ": " + c.left + " left of " + c.right);
            Surface line(layout.render(request(c.text, font, 0, 32)));
            Surface left(layout.render(request(c.left, font, 0, 32)));
            Surface right(layout.render(request(c.right, font, 0, 32)));
            ASSERT_TRUE(line && left && right);
            std::vector<int> l = placesOf(line.get(), left.get()), r = placesOf(line.get(), right.get());
            ASSERT_EQ(l.size(), 1u) << "places of " << c.left << ": " << testing::PrintToString(l);
            ASSERT_EQ(r.size(), 1u) << "places of " << c.right << ": " << testing::PrintToString(r);
            EXPECT_LT(l[0] + inkIn(left.get()).maxX, r[0] + inkIn(right.get()).minX);
        }
}

TEST_F(TextLayoutTest, KoreanBreaksBetweenWordsAndInsideAWordOnlyWhenItAloneIsTooWide) {
    layout.setLanguage("ko");
    const std::string text = "개굴! 오래된 포털을 지나 손님이 왔다고요? 정말 신나요! 돕고 싶지만, 배가 고파 죽겠어요.";
    for (float width = 90; width <= 330; width += 40) {
        SCOPED_TRACE(width);
        auto lines = layout.wrapLines(request(text, "system", width));
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(joined(lines, " "), text);  // every break at a space: no word split
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lineWidth(lines[i], "system"), width) << lines[i];
            if (i + 1 < lines.size()) {
                std::string nextWord = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(lineWidth(lines[i] + " " + nextWord, "system"), width) << lines[i];
            }
        }
    }
    // After punctuation with no space; and a word wider than the box, cut between syllables.
    auto lists = layout.wrapLines(request("사과,배,포도,복숭아,수박,딸기", "system", 70));
    ASSERT_GT(lists.size(), 1u);
    for (size_t i = 0; i + 1 < lists.size(); ++i) EXPECT_EQ(lists[i].back(), ',') << lists[i];
    const std::string word = "반딧불이가져다주면보답으로특별한";
    auto cut = layout.wrapLines(request("손님 " + word, "system", 70));
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.front(), "손님");  // the long word first moves to its own line
    EXPECT_EQ(joined(std::vector<std::string>(cut.begin() + 1, cut.end()), ""), word);
    for (const auto& line : cut) EXPECT_LE(lineWidth(line, "system"), 70.f) << line;
}

std::vector<long> columnInk(const SDL_Surface* s) {
    std::vector<long> out(static_cast<size_t>(s->w));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out[static_cast<size_t>(x)] += alphaAt(s, x, y);
    return out;
}

TEST_F(TextLayoutTest, WordTheFaceLacksComesWholeFromOneFallbackFace) {
    // The Japanese face has plain Greek letters but not the accented ones: the whole word must
    // come from a Greek face, drawn as in Greek (same columns, only the line box differs).
    layout.setLanguage("el");
    Surface greek(layout.render(request("Καλημέρα", "system", 0, 32)));
    layout.setLanguage("ja");
    Surface inJapanese(layout.render(request("Καλημέρα", "system", 0, 32)));
    ASSERT_TRUE(greek && inJapanese);
    EXPECT_EQ(columnInk(inJapanese.get()), columnInk(greek.get()));
}

TEST_F(TextLayoutTest, PictureHasTheMeasuredSizeAndStraightColour) {
    struct Case {
        const char* language;
        TextRequest req;
    };
    auto coloured = [](TextRequest r, SDL_Color c, TextAlign a) {
        r.color = c;
        r.align = a;
        return r;
    };
    const SDL_Color cyan{0, 255, 255, 255}, amber{255, 204, 0, 128};
    const Case cases[] = {
        {"en", coloured(request("A banner that is long enough to wrap onto several lines of text.", "Cochin", 250, 30), cyan, TextAlign::Center)},
        {"en", coloured(request("single line", "Cochin", 0, 15), amber, TextAlign::Left)},
        {"ja", coloured(request("夕暮れには真鍮の鳥が歌い、生け垣は歯車の形に刈り込まれていた。", "system", 300, 28), cyan, TextAlign::Left)},
        {"ar", coloured(request("مرحبا بك في Vellora الجميلة\nسطر ثان", "system", 0, 28), amber, TextAlign::Right)},
        {"el", coloured(request("Καλημέρα κόσμε", "system", 0, 38), cyan, TextAlign::Center)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.req.text);
        layout.setLanguage(c.language);
        auto m = layout.measure(c.req);
        Surface s(layout.render(c.req));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        EXPECT_EQ(s->w, m.width);
        EXPECT_EQ(s->h, m.height);
        EXPECT_GE(m.lineCount, 1);
        int maxAlpha = 0;
        bool colourKept = true;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                colourKept &= p[0] == c.req.color.r && p[1] == c.req.color.g && p[2] == c.req.color.b;
                maxAlpha = std::max<int>(maxAlpha, p[3]);
            }
        EXPECT_TRUE(colourKept);  // straight alpha: coverage lives in alpha only
        EXPECT_EQ(maxAlpha, c.req.color.a);
    }
}

TEST_F(TextLayoutTest, EveryScriptDrawsRealGlyphs) {
    // A face lacking a character draws the same empty box for every one; distinct pictures prove real glyphs.
    struct Case {
        const char* language;
        const char* font;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {"en", "Cochin", "日", "本"},     // Japanese in the serif face falls back to a CJK face
        {"ja", "Cochin", "の", "語"},
        {"ja", "system", "ά", "έ"},       // Greek letters the CJK face lacks
        {"zh_Hans", "system", "书", "说"},
        {"ko", "system", "한", "글"},
        {"en", "Cochin", "Ж", "Щ"},
        {"ru", "system", "Ж", "Щ"},
        {"en", "Cochin", "Ω", "λ"},
        {"el", "system", "Ω", "λ"},
        {"ar", "Cochin", "ب", "ج"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.font + " " + c.a + c.b);
        layout.setLanguage(c.language);
        Surface a(layout.render(request(c.a, c.font, 0, 32)));
        Surface b(layout.render(request(c.b, c.font, 0, 32)));
        ASSERT_TRUE(a && b);
        EXPECT_GT(inkIn(a.get()).total, 0);
        EXPECT_GT(inkIn(b.get()).total, 0);
        EXPECT_NE(alphaPlane(a.get()), alphaPlane(b.get()));
    }
}

TEST_F(TextLayoutTest, BadRequestsFailQuietly) {
    EXPECT_EQ(layout.render(request("")), nullptr);
    auto m = layout.measure(request(""));
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);
    EXPECT_EQ(m.lineCount, 0);
    EXPECT_EQ(layout.render(request("zero size", "Cochin", 0, 0)), nullptr);
    EXPECT_EQ(layout.render(request("no number", "Cochin", 0, NAN)), nullptr);
    EXPECT_EQ(layout.render(request("huge box", "Cochin", 1e9f)), nullptr);
    EXPECT_EQ(layout.measure(request("huge box", "Cochin", 1e9f)).width, 0);

    // Malformed UTF-8, a NUL, an unknown family, and a box narrower than any letter still give a picture.
    for (const TextRequest& req : {request(std::string("ab\xff\xfe\xc3(cd\0ef", 11)), request("Hello", "NoSuchFamilyAnywhere"),
                                   request("narrow", "system", 1)}) {
        Surface s(layout.render(req));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, layout.measure(req).width);
        EXPECT_GT(inkIn(s.get()).total, 0);
    }
}

}  // namespace
