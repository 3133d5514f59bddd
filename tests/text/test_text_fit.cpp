// Every text of every language must fit the box the game draws it in. Measured at the HUD's
// u = 1, where design units are pixels: the HUD scales box and font alike, so one scale stands
// for all. A failure names the language, the id and what was measured, so it says what to shorten.
#include "engine/TextLayout.hpp"
#include "text/TextTables.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using qv::TextAlign;
using qv::TextLayout;
using qv::TextRequest;

// Other tests share the layout's language: each test here gives back the one it found.
struct KeepLanguage {
    std::string saved = TextLayout::instance().language();
    ~KeepLanguage() { TextLayout::instance().setLanguage(saved); }
};

// The core's font rule.
std::string fontOf(const std::string& code) { return code == "en" ? "Cochin" : "system"; }

const qv::TextTable& table(const std::string& kind, const std::string& code) {
    static std::map<std::string, qv::TextTable> cache;
    const std::string key = kind + "_" + code;
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto result = qv::loadTextTable(QV_SOURCE_DIR, kind, code);
        if (const auto* error = std::get_if<qv::LoadError>(&result)) {
            ADD_FAILURE() << qv::formatLoadError(*error);
            result = qv::TextTable{};
        }
        it = cache.emplace(key, std::get<qv::TextTable>(std::move(result))).first;
    }
    return it->second;
}

const std::string* textOf(const std::string& kind, const std::string& code, int id) {
    const auto& t = table(kind, code).t;
    return static_cast<size_t>(id) < t.size() && t[size_t(id)] ? &t[size_t(id)]->text : nullptr;
}

std::set<int> idRange(int first, int last) {
    std::set<int> ids;
    for (int id = first; id <= last; ++id) ids.insert(id);
    return ids;
}

const std::set<int> kCreatureSpeeches{53, 54, 94, 95, 127, 128};
const std::set<int> kFirstTalks{53, 94, 127};
const std::set<int> kCaptionCards{153, 154, 155, 156, 157, 161, 162, 163, 164, 165};

std::set<int> bannerIds() {
    std::set<int> ids;
    for (int id : idRange(1, 172))
        if (!kCreatureSpeeches.count(id) && !kCaptionCards.count(id)) ids.insert(id);
    return ids;
}

// How one kind of box sits and what it allows.
struct Box {
    float sizePx = 30;
    float wrapPx = 0;  // 0: a single line, never wrapped
    TextAlign align = TextAlign::Center;
    int maxLines = 1;      // 0: no limit on the count
    float maxWidthPx = 0;  // 0: the wrap width
    int topY = 0;          // where the text's top edge stands
    int bottomY = 0;       // the text must end at or above this; 0: no limit
};

struct Measured {
    qv::TextMetrics metrics;
    std::vector<std::string> lines;
};

// The request for a text of a language in a box, with the layout set to that language.
TextRequest requestFor(const std::string& code, const std::string& text, const Box& box) {
    TextLayout::instance().setLanguage(code);
    TextRequest req;
    req.text = text;
    req.font = fontOf(code);
    req.sizePx = box.sizePx;
    req.wrapWidthPx = box.wrapPx;
    req.align = box.align;
    return req;
}

Measured measure(const std::string& code, const std::string& text, const Box& box) {
    TextLayout& layout = TextLayout::instance();
    TextRequest req = requestFor(code, text, box);
    return {layout.measure(req), layout.wrapLines(req)};
}

// "" when the text fits, else what is wrong with it and how it broke.
std::string misfit(const Measured& m, const Box& box) {
    const float maxWidth = box.maxWidthPx > 0 ? box.maxWidthPx : box.wrapPx;
    std::ostringstream why;
    if (m.metrics.lineCount == 0) why << " measured as empty;";
    if (box.maxLines > 0 && m.metrics.lineCount > box.maxLines) why << " more than " << box.maxLines << " line(s);";
    if (m.metrics.widestLinePx > maxWidth) why << " wider than " << maxWidth << ";";
    if (box.bottomY > 0 && box.topY + m.metrics.height > box.bottomY)
        why << " ends at y " << box.topY + m.metrics.height << ", below " << box.bottomY << ";";
    if (why.str().empty()) return "";
    why << " " << m.metrics.lineCount << " line(s), widest " << m.metrics.widestLinePx << " px, height "
        << m.metrics.height << " px, size " << box.sizePx << ":";
    for (const auto& line : m.lines) why << "\n      | " << line;
    return why.str();
}

struct Case {
    std::string kind;
    int id;
    std::function<Box(const std::string& code)> box;
    std::function<std::string(const std::string&)> shown = [](const std::string& t) { return t; };
    bool shownInEnglish = true;  // false: English draws the picture's own words instead
};

// Every language, every case; one failure listing every text that does not fit.
void expectAllFit(const std::vector<Case>& cases) {
    KeepLanguage keep;
    std::string failures;
    int checked = 0;
    for (const auto& code : qv::supportedLanguages()) {
        for (const auto& c : cases) {
            if (code == "en" && !c.shownInEnglish) continue;
            const std::string* text = textOf(c.kind, code, c.id);
            if (!text) {
                failures += "\n  " + code + " " + c.kind + " " + std::to_string(c.id) + ": missing";
                continue;
            }
            const Box box = c.box(code);
            const std::string why = misfit(measure(code, c.shown(*text), box), box);
            if (!why.empty()) failures += "\n  " + code + " " + c.kind + " " + std::to_string(c.id) + ":" + why;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    if (!failures.empty()) ADD_FAILURE() << "texts that do not fit their box:" << failures;
}

std::vector<Case> gameCases(const std::set<int>& ids, const Box& box) {
    std::vector<Case> cases;
    for (int id : ids) cases.push_back({"game", id, [box](const std::string&) { return box; }});
    return cases;
}

// The banner's time steps at 50 and 80 units of height: four lines keep it a short message.
TEST(TextFit, BannerTexts) {
    expectAllFit(gameCases(bannerIds(), {.sizePx = 15, .wrapPx = 450, .maxLines = 4}));
}

// The speech must end above the Continue button; the second talk starts lower.
TEST(TextFit, CreatureSpeeches) {
    std::vector<Case> cases;
    for (int id : kCreatureSpeeches) {
        cases.push_back({"game", id, [id](const std::string& code) {
                             return Box{.sizePx = code == "en" ? 30.f : 28.f,
                                        .wrapPx = code == "de" && id == 94 ? 630.f : 600.f,
                                        .align = code == "ar" ? TextAlign::Right : TextAlign::Left,
                                        .maxLines = 0,
                                        .topY = kFirstTalks.count(id) ? 5 : 60,
                                        .bottomY = 540};
                         }});
    }
    expectAllFit(cases);
}

// Under the black bar the card's picture must stay visible.
TEST(TextFit, CaptionCards) {
    expectAllFit(gameCases(kCaptionCards, {.sizePx = 30, .wrapPx = 900, .maxLines = 5}));
}

// The Show Solution label stands at y 500.
TEST(TextFit, Hints) {
    std::vector<Case> cases;
    for (int id : idRange(1, 131))
        cases.push_back({"hints", id, [](const std::string&) {
                             return Box{.sizePx = 38, .wrapPx = 700, .maxLines = 0, .topY = 200, .bottomY = 490};
                         }});
    expectAllFit(cases);
}

TEST(TextFit, InterfaceTexts) {
    auto oneLine = [](float size, float width) {
        return [=](const std::string&) { return Box{.sizePx = size, .maxLines = 1, .maxWidthPx = width}; };
    };
    auto wrapped = [](float size, float width, int lines) {
        return [=](const std::string&) { return Box{.sizePx = size, .wrapPx = width, .maxLines = lines}; };
    };
    auto bracketed = [](const std::string& t) { return "(" + t + ")"; };
    auto countdown = [](std::string t) {
        for (size_t at = t.find("0000"); at != std::string::npos; at = t.find("0000", at + 5)) t.replace(at, 4, "10:00");
        return t;
    };
    auto same = [](const std::string& t) { return t; };

    std::vector<Case> cases{
        {"ui", 9, oneLine(60, 900)},   // hints screen heading
        {"ui", 7, oneLine(40, 900)},   // language screen heading
        {"ui", 6, oneLine(48, 900)},   // reset pop-up heading
        {"ui", 10, oneLine(30, 500)},  // Show Solution label
        {"ui", 11, oneLine(16, 260)},  // journal bubble
        {"ui", 12, oneLine(30, 600), same, false},  // slider labels, drawn only outside English
        {"ui", 14, oneLine(30, 600), same, false},
        {"ui", 16, oneLine(30, 250)},  // reset pop-up buttons
        {"ui", 17, oneLine(30, 250)},
        {"ui", 18, wrapped(30, 900, 3)},  // roster invitation, touch and desktop
        {"ui", 53, wrapped(30, 900, 3)},
        {"ui", 19, wrapped(38, 700, 3), countdown},
        {"ui", 1, oneLine(30, 900), bracketed, false},  // under the title logo
        {"ui", 8, oneLine(30, 400)},                     // Credits button
    };
    for (int id : {2, 3, 4, 5, 15, 29}) cases.push_back({"ui", id, oneLine(30, 400), bracketed, false});
    for (int id : idRange(32, 39)) cases.push_back({"ui", id, wrapped(30, 700, 4)});
    for (int id : idRange(41, 48)) cases.push_back({"ui", id, wrapped(30, 700, 4)});
    expectAllFit(cases);
}

// The countdown keeps its placeholder, or the time would never show.
TEST(TextFit, CountdownHoldsItsPlaceholderOnce) {
    for (const auto& code : qv::supportedLanguages()) {
        const std::string* text = textOf("ui", code, 19);
        ASSERT_NE(text, nullptr) << code;
        const size_t at = text->find("0000");
        EXPECT_NE(at, std::string::npos) << code;
        EXPECT_EQ(text->find("0000", at + 1), std::string::npos) << code;
    }
}

// ---- screenshots, for a person to look at: not run by default ---------------------------------

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// White text on black inside a grey frame that marks the box, so clipping at its edges shows.
void shoot(const std::string& code, const std::string& text, const Box& box, const std::filesystem::path& file) {
    TextLayout& layout = TextLayout::instance();
    TextRequest req = requestFor(code, text, box);
    Surface picture(layout.render(req));
    ASSERT_TRUE(picture) << file;
    constexpr int margin = 20;
    Surface canvas(SDL_CreateRGBSurfaceWithFormat(0, picture->w + 2 * margin, picture->h + 2 * margin, 32,
                                                  SDL_PIXELFORMAT_RGBA32));
    ASSERT_TRUE(canvas);
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 255));
    const Uint32 grey = SDL_MapRGBA(canvas->format, 90, 90, 90, 255);
    SDL_Rect frame{margin - 1, margin - 1, picture->w + 2, picture->h + 2};
    SDL_FillRect(canvas.get(), &frame, grey);
    SDL_Rect inside{margin, margin, picture->w, picture->h};
    SDL_FillRect(canvas.get(), &inside, SDL_MapRGBA(canvas->format, 0, 0, 0, 255));
    SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{margin, margin, 0, 0};
    ASSERT_EQ(SDL_BlitSurface(picture.get(), nullptr, canvas.get(), &at), 0) << SDL_GetError();
    ASSERT_EQ(IMG_SavePNG(canvas.get(), file.c_str()), 0) << IMG_GetError();
}

// The banner is shot at twice its size, box and font alike, so that it can be read.
TEST(TextFitScreenshots, DISABLED_HardScripts) {
    KeepLanguage keep;
    const std::filesystem::path dir = "/tmp/qv-fit-shots";
    std::filesystem::create_directories(dir);
    const Box banner{.sizePx = 30, .wrapPx = 900};
    for (const std::string code : {"ar", "ja", "ko", "zh_Hans", "ru", "el"}) {
        int longest = 0;
        std::pair<int, size_t> most{0, 0};  // lines, then bytes
        for (int id : bannerIds()) {
            const std::string* text = textOf("game", code, id);
            if (!text) continue;
            const std::pair<int, size_t> size{measure(code, *text, {.sizePx = 15, .wrapPx = 450}).metrics.lineCount,
                                              text->size()};
            if (size > most) {
                most = size;
                longest = id;
            }
        }
        ASSERT_GT(longest, 0) << code;
        std::printf("%s: longest banner text is game text %d\n", code.c_str(), longest);
        // Game text 15 names Vellora: a Latin word inside the language's own script.
        for (int id : {longest, 15})
            shoot(code, *textOf("game", code, id), banner, dir / (code + "_banner_" + std::to_string(id) + ".png"));
        shoot(code, *textOf("game", code, 53),
              {.sizePx = 28, .wrapPx = 600, .align = code == "ar" ? TextAlign::Right : TextAlign::Left},
              dir / (code + "_creature_53.png"));
        shoot(code, *textOf("game", code, 154), {.sizePx = 30, .wrapPx = 900}, dir / (code + "_caption_154.png"));
    }
}

}  // namespace
