// Draws a picture blended over an opaque underlay in one pass, on SDL's OpenGL renderer.
//
// A crossfade draws the scene left (one opaque picture over the whole screen) and then the new
// scene's background over it at partial opacity: two full-screen passes where a still scene
// takes one. Here the background's pass reads the underlay itself and writes what the blend
// would have made, so the underlay's own pass goes. Pixels are those of SDL's blend, to rounding.
//
// It works inside SDL's renderer: SDL's queued drawing is flushed first, a texture's OpenGL
// name is learnt from SDL's own binding of it, and every piece of OpenGL state touched is put
// back as SDL left it, since SDL goes on from what it believes it set. Elsewhere (other renderers, no shaders) it is not ready
// and the two passes are drawn as before.
#pragma once

#include <SDL.h>

#include <memory>

namespace qv {

class UnderlayMix {
public:
    UnderlayMix();
    UnderlayMix(const UnderlayMix&) = delete;
    UnderlayMix& operator=(const UnderlayMix&) = delete;
    ~UnderlayMix();

    // Builds the shader on the renderer's context; false where it cannot be used.
    bool open(SDL_Renderer* renderer);
    bool ready() const { return program_ != 0; }
    // A quad of a picture: its corners, top left, top right, bottom right, bottom left.
    struct Piece {
        SDL_Texture* texture;
        SDL_Vertex corners[4];
    };
    // Draws the pieces as SDL_BLENDMODE_BLEND would over `under`, a picture of the whole target
    // laid a texel to a pixel from the top-left corner (`underW` x `underH` texels, the target
    // `targetH` pixels high). The target must be the screen. False if nothing was drawn.
    bool draw(const Piece* pieces, int count, SDL_Texture* under, int underW, int underH, int targetH);

private:
    unsigned nameOf(SDL_Texture* t);

    SDL_Renderer* renderer_ = nullptr;
    unsigned program_ = 0;
    int topAt_ = -1, underAt_ = -1, scaleAt_ = -1, heightAt_ = -1;
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

}  // namespace qv
