// Art, sound and music looked up by name under the assets root.
//
// A missing image is drawn as a placeholder of the requested size: a flat colour drawn from
// the name, a thin frame and the file's base name. When the game runs without its art,
// hotspots show a faint outline so that a person can still find them.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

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
    // A placeholder picture for a missing image of the given size in pixels (caller frees).
    static SDL_Surface* placeholder(const std::string& name, int w, int h);
    static void clearCaches();
};

// A colour drawn from a name, the same on every run.
Color colorFromName(const std::string& name);

}  // namespace qv
