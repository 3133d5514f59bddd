// Stand-in art at the sizes the game asks for: the names every scene's objects give, each
// written as a picture of noise and gradients (or a soft mask) of that many pixels, so that
// decoding, uploading and drawing cost what real art would.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/Display.hpp"

namespace bench {

struct ArtPiece {
    int w = 0, h = 0;
    bool mask = false;
};
using ArtList = std::map<std::string, ArtPiece>;

// Adds the art every object under root names, at the size in pixels it is drawn at: what
// lies under `scenes` at `density` pixels a unit, the rest (the heads-up display, which sizes
// its own art for the screen) at one.
void collectArt(qv::DisplayObject& root, const qv::DisplayObject* scenes, float density, ArtList& out);

// Writes every piece under root (names are paths such as "images/x.jpg") on a few threads,
// unless root already holds this very list; false when a file cannot be written.
bool writeStandIns(const std::filesystem::path& root, const ArtList& art);

}  // namespace bench
