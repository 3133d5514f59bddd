// Art, sound and music looked up by name under the assets root.
//
// A missing image is drawn as a placeholder of the requested size: a flat colour drawn from
// the name, a thin frame and a label, the file's base name, set in the box at the screen's own
// pixels. Whatever takes touches while invisible is outlined while its art is missing, with the
// same label, so that a person can still find it.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"

namespace qv {

class Assets {
public:
    static void setRoot(const std::filesystem::path& root);
    static const std::filesystem::path& root();
    // The file for a name ("images/vl_intro1_bg.jpg"), or empty when there is none.
    static std::filesystem::path find(const std::string& name);
    // The name with a density suffix before the extension: ("images/backbutton", "@2x", ".png").
    static std::string withSuffix(const std::string& base, const std::string& suffix, const std::string& ext);
    // True when the images folder is missing or empty: the game runs on placeholders.
    static bool placeholderMode();

    // The image's size in pixels, or 100x100 for a missing one.
    static Vec2 imageSize(const std::string& name);
    // A decoded RGBA32 surface (caller frees), or nullptr when the file is missing or unreadable.
    static SDL_Surface* loadSurface(const std::string& name);
    // A placeholder picture for a missing image of the given size in pixels (caller frees): its
    // colour and frame; the renderer sets the label over it.
    static SDL_Surface* placeholder(const std::string& name, int w, int h);
    static void clearCaches();
};

// A placeholder's label set in a box of pixels, this far from its edges.
constexpr int kLabelPadPx = 3;
struct LabelFit {
    std::vector<std::string> lines;  // empty: nothing fits
    float sizePx = 0;
    int width = 0, height = 0;       // of the picture renderLabel makes
};
// The label on one line at the largest size up to the one the box's height suggests, down to
// the smallest that stays legible; else wrapped, at the largest size that fits; else shortened
// from its end with an ellipsis. `keep` (a sheet frame's number) follows the text and always stays
// whole, alone if need be.
LabelFit fitLabel(const std::string& text, const std::string& keep, int boxW, int boxH, float largestPx = 28);
// The fitted lines in white, centred (caller frees), or nullptr when nothing fits.
SDL_Surface* renderLabel(const LabelFit& fit);

// A colour drawn from a name, the same on every run.
Color colorFromName(const std::string& name);

}  // namespace qv
