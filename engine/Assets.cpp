#include "engine/Assets.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "engine/TextLayout.hpp"

namespace qv {

namespace {
std::filesystem::path g_root = ".";
std::optional<bool> g_placeholderMode;
std::map<std::string, Vec2> g_sizes;
}  // namespace

void Assets::setRoot(const std::filesystem::path& r) {
    g_root = r;
    clearCaches();
}

const std::filesystem::path& Assets::root() { return g_root; }

namespace {
std::map<std::string, std::filesystem::path> g_found;  // the renderer asks every frame
std::filesystem::path search(const std::string& name);
}  // namespace

std::filesystem::path Assets::find(const std::string& name) {
    if (auto it = g_found.find(name); it != g_found.end()) return it->second;
    return g_found[name] = search(name);
}

namespace {
std::filesystem::path search(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return {};
    std::error_code ec;
    if (auto p = g_root / name; std::filesystem::is_regular_file(p, ec)) return p;
    // Another density of the same picture serves when the asked one is missing: callers
    // give the size to draw at, so only sharpness differs.
    std::string stem = name, ext;
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > name.rfind('/')) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    if (stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x') stem.resize(stem.size() - 3);
    for (const char* suffix : {"@4x", "@3x", "@2x", ""})
        if (auto p = g_root / (stem + suffix + ext); std::filesystem::is_regular_file(p, ec)) return p;
    return {};
}
}  // namespace

std::string Assets::withSuffix(const std::string& base, const std::string& suffix, const std::string& ext) {
    return base + suffix + ext;
}

bool Assets::placeholderMode() {
    if (!g_placeholderMode) {
        std::error_code ec;
        auto dir = g_root / "images";
        g_placeholderMode = !std::filesystem::is_directory(dir, ec) || std::filesystem::is_empty(dir, ec);
    }
    return *g_placeholderMode;
}

Vec2 Assets::imageSize(const std::string& name) {
    if (auto it = g_sizes.find(name); it != g_sizes.end()) return it->second;
    Vec2 size{100, 100};
    if (SDL_Surface* s = loadSurface(name)) {
        size = {float(s->w), float(s->h)};
        SDL_FreeSurface(s);
    }
    g_sizes[name] = size;
    return size;
}

SDL_Surface* Assets::loadSurface(const std::string& name) {
    auto path = find(name);
    if (path.empty()) return nullptr;
    SDL_Surface* raw = IMG_Load(path.string().c_str());
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

Color colorFromName(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Muted, mid-bright colours so that the label stays readable.
    auto channel = [&](int shift) { return 0.25f + 0.5f * float((h >> shift) & 0xff) / 255.0f; };
    return {channel(0), channel(8), channel(16), 1};
}

SDL_Surface* Assets::placeholder(const std::string& name, int w, int h) {
    w = std::clamp(w, 1, 8192);
    h = std::clamp(h, 1, 8192);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    Color c = colorFromName(name);
    // PNG art is mostly overlays with transparent parts: its stand-in lets what lies beneath show.
    bool overlay = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    auto rgb = [&](float k, Uint8 a = 255) {
        return SDL_MapRGBA(s->format, Uint8(255 * std::min(1.0f, c.r * k)), Uint8(255 * std::min(1.0f, c.g * k)),
                           Uint8(255 * std::min(1.0f, c.b * k)), a);
    };
    SDL_FillRect(s, nullptr, rgb(1.0f, overlay ? 96 : 255));
    int t = std::max(1, std::min(w, h) / 100);
    SDL_Rect edges[4] = {{0, 0, w, t}, {0, h - t, w, t}, {0, 0, t, h}, {w - t, 0, t, h}};
    SDL_FillRects(s, edges, 4, rgb(0.5f));
    return s;
}

namespace {

constexpr float kLabelSmallestPx = 10;   // below this the dot of ".png" and the digits blur away
constexpr float kFrameNumberSmallestPx = 6;

TextRequest labelRequest(const std::string& text, float sizePx, int wrapPx) {
    TextRequest req;
    req.text = text;
    req.font = "system";
    req.sizePx = sizePx;
    req.wrapWidthPx = float(wrapPx);
    req.align = TextAlign::Center;
    return req;
}

// The first n characters (not bytes) of a UTF-8 string, and how many it holds.
size_t countChars(const std::string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
std::string firstChars(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && k++ == n) break;
    return s.substr(0, i);
}

}  // namespace

LabelFit fitLabel(const std::string& text, const std::string& keep, int boxW, int boxH, float largestPx) {
    const int w = boxW - 2 * kLabelPadPx, h = boxH - 2 * kLabelPadPx;
    if (w < 4 || h < 4) return {};
    TextLayout& layout = TextLayout::instance();
    // On one line (wrap 0) or wrapped to the box; nothing when it is too wide or too tall.
    auto attempt = [&](const std::string& s, float size, bool wrap) -> LabelFit {
        TextRequest req = labelRequest(s, size, wrap ? w : 0);
        TextMetrics m = layout.measure(req);
        if (m.lineCount == 0 || m.height > h || m.widestLinePx > float(w) + 0.5f) return {};
        return {layout.wrapLines(req), size, int(std::ceil(m.widestLinePx)), m.height};
    };
    const float preferred = std::clamp(std::floor(float(boxH) / 4), kLabelSmallestPx, std::max(largestPx, kLabelSmallestPx));
    auto settle = [&](const std::string& s) -> LabelFit {
        // Shrinks first: the width a line takes grows with its size.
        if (LabelFit f = attempt(s, preferred, false); !f.lines.empty()) return f;
        float one = layout.measure(labelRequest(s, preferred, 0)).widestLinePx;
        if (one > 0) {
            for (float size = std::floor(preferred * float(w) / one); size >= kLabelSmallestPx; --size)
                if (LabelFit f = attempt(s, std::min(size, preferred), false); !f.lines.empty()) return f;
        }
        // Then wraps, at the largest size whose lines all fit.
        for (float size = preferred; size >= kLabelSmallestPx; size = std::floor(size * 0.9f))
            if (LabelFit f = attempt(s, size, true); !f.lines.empty()) return f;
        return {};
    };

    const std::string tail = keep.empty() ? "" : " " + keep;
    if (LabelFit f = settle(text + tail); !f.lines.empty()) return f;
    // Shortened: the longest head of the text that still fits with the ellipsis and the tail.
    size_t lo = 0, hi = countChars(text);
    LabelFit best;
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        LabelFit f = attempt(firstChars(text, mid) + "\u2026" + tail, kLabelSmallestPx, true);
        if (f.lines.empty()) {
            hi = mid - 1;
        } else {
            lo = mid;
            best = f;
        }
    }
    if (lo > 0 && !best.lines.empty()) return best;
    for (float size = kLabelSmallestPx; !keep.empty() && size >= kFrameNumberSmallestPx; --size)
        if (LabelFit f = attempt(keep, size, false); !f.lines.empty()) return f;
    return {};
}

SDL_Surface* renderLabel(const LabelFit& fit) {
    if (fit.lines.empty()) return nullptr;
    std::string text;
    for (const auto& line : fit.lines) text += (text.empty() ? "" : "\n") + line;
    return TextLayout::instance().render(labelRequest(text, fit.sizePx, 0));
}

void Assets::clearCaches() {
    g_sizes.clear();
    g_found.clear();
    g_placeholderMode.reset();
}

}  // namespace qv
