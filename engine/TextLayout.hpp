// Text layout: turns a UTF-8 string into an RGBA picture of its lines, for the renderer's text objects.
// Fonts come from fontconfig ("Cochin" or the system's serif face, or the system sans face of the
// language) with per-run fallback to a face that has the characters. The text is split into runs of
// one font, one script and one bidi level, broken into lines at UAX #14 opportunities (Korean only
// between words; characters only when a word is wider than the box), reordered per line with
// FriBidi and shaped run by run with HarfBuzz through SDL_ttf, so Arabic lines read right to left
// with Latin words kept in order.
// Font handles are cached; rendered pictures are not (the renderer caches its textures).
// Game thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {

enum class TextAlign { Left, Center, Right };

struct TextRequest {
    std::string text;          // UTF-8; "\n" forces a line break
    std::string font;          // "Cochin" (serif face when missing) or "system" (sans face of the language)
    float sizePx = 20;         // pixel size of the font
    float wrapWidthPx = 0;     // <= 0: no wrapping, as wide as the widest line; > 0: wrap, exactly this wide
    TextAlign align = TextAlign::Left;
    SDL_Color color{255, 255, 255, 255};
};

struct TextMetrics {
    int width = 0, height = 0;  // size of the picture render() makes
    int lineCount = 0;
    float widestLinePx = 0;     // advance width of the widest line, trailing spaces left out
};

class TextLayout {
public:
    static TextLayout& instance();

    // The game's language code ("en", "ja", "zh_Hans", "ko", "ar", ...): picks the faces for the
    // language and the paragraph direction (right to left for Arabic).
    void setLanguage(const std::string& code);
    const std::string& language() const;

    TextMetrics measure(const TextRequest&);
    // A new RGBA32 surface with straight alpha that the caller frees; nullptr on an empty text or a failure.
    SDL_Surface* render(const TextRequest&);
    // The lines the text breaks into, in logical order, without the spaces or newline that end them.
    std::vector<std::string> wrapLines(const TextRequest&);

    // Closes every cached font and gives back the module's SDL_ttf reference; the next call reopens.
    void releaseFonts();

    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

private:
    TextLayout();
    ~TextLayout();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
