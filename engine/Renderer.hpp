// Draws the display list with SDL's renderer.
//
// Everything is drawn as triangles in device pixels, so rotation, non-uniform scale and
// displaced corners all take one path. A masked object is drawn into an offscreen layer the
// size of what it covers, multiplied by its mask and composed back premultiplied; the layer is
// kept and composed again as long as the object, its content and its mask stay as they were. A
// snapshot draws its group into a picture of its own once and then draws that picture as a mesh.
// Whatever lies wholly beneath an opaque picture that fills the screen is not drawn at all.
//
// Art is decoded on worker threads as soon as an object names it; the game thread uploads it
// in strips within a time budget a frame (prepare), or all at once when a frame draws it first.
// Textures that nothing in the display list names are released, except those of the scene left
// last, so that a walk back costs nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/Display.hpp"
#include "engine/UnderlayMix.hpp"

namespace qv {

// What a custom object may draw with.
class Canvas {
public:
    virtual ~Canvas() = default;
    // A textured quad (texture by image name; empty: untextured) with corners TL, TR, BR, BL in device pixels.
    virtual void drawQuad(const std::string& image, const Vec2 corners[4], Color color, BlendMode blend) = 0;
};

class Renderer : public Canvas {
public:
    Renderer();
    ~Renderer() override;

    bool open(int width, int height, bool headless, bool vsync);
    void draw(DisplayObject& root, bool present = true);
    bool savePNG(const std::filesystem::path& path);
    // Reads the pixels drawn last, as RGBA bytes (for tests).
    std::vector<std::uint8_t> readPixels(int& w, int& h);

    SDL_Renderer* sdl() { return renderer_; }
    SDL_Window* window() { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool customBlendSupported() const { return customBlend_; }
    // Forces the path the software renderer takes (for tests).
    void setCustomBlendForTest(bool on) { customBlend_ = on && customBlendAvailable_; }
    // Pictures of more than twice this many bytes are held in bands of about this many.
    void setBandBytesForTest(size_t bytes) { bandBytes_ = bytes; }
    // Whether a picture can be drawn in one pass with a whole-screen picture beneath it, and
    // turning that off (for tests).
    bool underlayMixSupported() const { return mix_ != nullptr; }
    void setUnderlayMixForTest(bool on) { mixOn_ = on && mix_ != nullptr; }
    std::string driverName() const;
    // The blend modes layers are drawn and composed with: premultiplied colour over (or added
    // to) what lies beneath, and a mask's alpha scaling colour and alpha alike.
    static SDL_BlendMode premultipliedMode();
    static SDL_BlendMode premultipliedAddMode();
    static SDL_BlendMode maskMultiplyMode();

    void drawQuad(const std::string& image, const Vec2 corners[4], Color color, BlendMode blend) override;

    using ArtKind = ArtDecoder::Kind;
    // Starts decoding the named art on a worker, unless it is loaded or missing.
    void prefetch(const std::string& name, ArtKind kind);
    // Uploads decoded art within the frame's budget (a larger one while `holding`, when nothing
    // else is drawn) and tells whether everything the stage shows now is ready to draw.
    bool prepare(DisplayObject& root, bool holding);
    // A group at opacity 0 that is about to be shown (a scene fading in): its masked objects'
    // layers are made and drawn ahead, in the frames before.
    void showSoon(const GroupPtr& group);
    // A scene is leaving: the art it names is kept through the next sweep.
    void noteLeaving(DisplayObject& scene);
    // Releases textures, decoded art and cached layers that nothing under root needs any more.
    void sweep(DisplayObject& root);

    // What the caches hold (for tests and the benchmark).
    bool holdsTexture(const std::string& name) const;
    size_t textureCount() const { return art_.size(); }
    // Masked objects drawn afresh into their layer since the renderer opened.
    std::uint64_t maskLayersDrawn() const { return maskLayersDrawn_; }
    // Picture textures made since the renderer opened (a spare one taken is not made).
    std::uint64_t picturesMade() const { return picturesMade_; }
    // Offscreen layers made since the renderer opened.
    std::uint64_t layersMade() const { return layersMade_; }
    // Groups drawn afresh into the picture they are composed from.
    std::uint64_t cachedGroupsDrawn() const { return cachedGroupsDrawn_; }
    // Pictures drawn in one pass with the whole-screen picture beneath them.
    std::uint64_t underlaysMixed() const { return underlaysMixed_; }
    // Objects left out of the last frame because an opaque picture covered them.
    int coveredLastFrame() const { return coveredLastFrame_; }
    ArtDecoder& decoder() { return *decoder_; }

private:
    struct Tex {
        SDL_Texture* texture = nullptr;  // a banded picture's first band
        int w = 0, h = 0;
        // A large picture is held in bands of bandRows rows, each with its neighbours' edge rows
        // above and below so that filtering across a seam reads what one texture would: making
        // a texture the size of a whole background can take longer than a frame, a band does not.
        std::vector<SDL_Texture*> bands;
        int bandRows = 0;
        bool placeholder = false;  // drawn in place of a missing file
        bool opaque = false;       // every pixel opaque: what lies beneath may be left undrawn
        SDL_Surface* pending = nullptr;  // decoded rows still to upload
        int rowsDone = 0;
        unsigned lastUsed = 0;           // the frame that drew it last (labels)
    };
    struct Layer {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // its capacity; a region of it from the top-left corner is used
    };
    // A masked object's last result: its region of the target and what it was drawn from.
    struct MaskCache {
        std::weak_ptr<DisplayObject> owner;
        Layer layer;
        SDL_Rect region{};
        std::uint64_t signature = 0;
        bool valid = false;
        bool opaque = false;  // every pixel of the region opaque: composed without blending
        unsigned lastDrawn = 0;
        // A cached group: what it showed when last looked at, and whether its picture is used.
        std::uint64_t seen = 0;
        unsigned lastLooked = 0;
        bool use = false;
    };
    struct TargetState {
        SDL_Texture* texture;
        int w, h;
    };
    struct CachedPicture {
        std::weak_ptr<DisplayObject> owner;
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
        int w = 0, h = 0;
    };

    void drawObject(DisplayObject& o, const Affine& parent, float alpha);
    void drawContent(DisplayObject& o, const Affine& m, float alpha);
    void drawImage(DisplayObject& o, const Tex& tex, float sx, float sy, float sw, float sh, const Affine& m, float alpha);
    void drawShape(Shape& s, const Affine& m, float alpha);
    void drawText(Text& t, const Affine& m, float alpha);
    void drawSnapshot(Snapshot& s, const Affine& m, float alpha);
    void outlineHidden(DisplayObject& o, const Affine& m);
    void drawOutline(DisplayObject& o, const Affine& m);
    void drawLabel(DisplayObject& o, const Affine& m, float alpha, bool atTop = false);
    const Tex& label(const std::string& text, const std::string& keep, int w, int h, float largestPx);
    void drawMasked(DisplayObject& o, const Affine& m, float alpha, const Tex& mask);
    MaskCache& cacheOf(DisplayObject& o);
    bool drawsFromCache(DisplayObject& o, const Affine& m, float alpha);
    void drawCached(DisplayObject& o, const Affine& m, float alpha);
    bool fitLayer(MaskCache& cache, const SDL_Rect& r, const TargetState& outer);
    void warmLayers(DisplayObject& o, const Affine& parent, std::uint64_t made, std::uint64_t drawn);
    bool refreshMasked(DisplayObject& o, const Affine& m, const Tex& mask, const SDL_Rect& r, const Vec2 mq[4]);
    bool artUp(DisplayObject& o);
    SDL_Rect maskedRegion(DisplayObject& o, const Affine& m, Vec2 maskSize, int w, int h, Vec2 mq[4]);

    const Tex& image(const std::string& name, float w, float h);
    const Tex* maskTexture(const std::string& name);
    Tex& adopt(const std::string& name, ArtKind kind, ArtDecoder::Result decoded);
    bool upload(Tex& t, std::uint64_t deadline, bool atLeastOneStrip);
    bool uploadBands(Tex& t, std::uint64_t deadline, bool atLeastOne);
    // Draws the picture's source rectangle with its corners at q (top left, top right, bottom right, bottom left).
    void drawPicture(const Tex& t, const Vec2 q[4], float sx, float sy, float sw, float sh, SDL_Color c, SDL_BlendMode mode);
    void pictureQuads(const Tex& t, const Vec2 q[4], float sx, float sy, float sw, float sh, SDL_Color c);
    void collectNeeds(DisplayObject& o, float alpha, std::vector<std::pair<std::string, ArtKind>>& out);
    void collectNames(DisplayObject& o, std::set<std::pair<std::string, ArtKind>>& out);
    void release(Tex& t);
    void spare(SDL_Texture* texture, int w, int h);
    SDL_Texture* spareTexture(int w, int h);

    Layer takeLayer(int w, int h);
    void giveLayer(Layer l);
    void trimPool(std::vector<Layer>& pool, size_t most, size_t bytesBound, bool targets);
    void clearRegion(int w, int h);
    void composite(const Layer& layer, const SDL_Rect& region, float alpha, BlendMode blend, bool opaque = false);
    void multiplyByMaskOnCpu(SDL_Texture* content, SDL_Texture* mask, int w, int h);
    static bool coversRegion(const Vec2 mq[4], const SDL_Rect& r);
    void geometry(SDL_Texture* tex, const SDL_Vertex* v, int n, const int* idx, int ni, SDL_BlendMode mode);
    void sweepCaches();

    bool covered();
    void findCover(DisplayObject& o, const Affine& parent, float alpha, int& ordinal, int& cover);
    bool coversView(DisplayObject& o, const Affine& m, float alpha);
    bool quadCoversView(const Vec2 q[4]) const;
    void openMix();
    void warmDrawing();
    void dropSurface(SDL_Surface* s);
    void settleUnderlay();
    void setTarget(SDL_Texture* t);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
    bool customBlend_ = false, customBlendAvailable_ = false;
    SDL_BlendMode premultiplied_{}, premultipliedAdd_{}, maskMultiply_{};
    SDL_Texture* white_ = nullptr;  // shapes draw with it: untextured geometry ignores additive blending on some renderers
    std::unique_ptr<ArtDecoder> decoder_;
    std::map<std::pair<std::string, ArtKind>, Tex> art_;
    std::set<std::pair<std::string, ArtKind>> leaving_;  // named by the scene left last
    std::weak_ptr<DisplayObject> showSoon_;  // a group about to fade in, and the frame it was told of
    unsigned showSoonFrame_ = 0;
    std::map<std::tuple<std::string, std::string, int, int, float>, Tex> labels_;  // text, kept tail, box, largest size
    std::map<const DisplayObject*, CachedPicture> pictures_;
    std::map<const DisplayObject*, MaskCache> maskCaches_;
    std::vector<Layer> freeLayers_;
    // The layer a whole scene held still under a fade is drawn into, kept from the start.
    Layer fadeLayer_;
    bool fadeLayerInUse_ = false;
    // Textures of large pictures let go, for the next picture of their size: making one costs a
    // frame on some drivers, and a new scene's background is mostly the size of the last one's.
    std::vector<Layer> spareArt_;
    std::uint64_t picturesMade_ = 0, layersMade_ = 0;
    std::uint64_t maskLayersDrawn_ = 0, cachedGroupsDrawn_ = 0, underlaysMixed_ = 0;
    std::unique_ptr<UnderlayMix> mix_;
    bool mixOn_ = false;
    Layer underlay_;  // a whole-screen picture not drawn yet
    std::vector<UnderlayMix::Piece> quads_;  // the quads of the picture being drawn
    int ordinal_ = 0, cover_ = -1, coveredLastFrame_ = 0;
    size_t coverDepth_ = 1;  // the depth of targets the cover found applies to
    double drawMs_ = 0;             // how long a frame takes to draw, smoothed
    // OpenGL fences: a frame waits until the one before it is done, so that frames queued in
    // the driver (which a software renderer may let grow without end) stay one deep.
    void* fence_ = nullptr;
    void* (*fenceSync_)(unsigned, unsigned) = nullptr;
    unsigned (*clientWaitSync_)(void*, unsigned, std::uint64_t) = nullptr;
    void (*deleteSync_)(void*) = nullptr;
    void throttle();
    void (*detachTexture_)(unsigned, unsigned, unsigned, unsigned, int) = nullptr;
    void destroyTarget(SDL_Texture* t);
    std::uint64_t stripTicks_ = 0;  // how long a strip takes to upload, smoothed
    std::uint64_t bandTicks_ = 0;   // and a band to make and fill
    size_t bandBytes_ = size_t(1) << 20;
    std::vector<TargetState> targets_;
    unsigned frame_ = 0;
};

}  // namespace qv
