#include "engine/Renderer.hpp"

#include <SDL_image.h>
#include <SDL_opengl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/Assets.hpp"
#include "engine/TextLayout.hpp"
#include "engine/UnderlayMix.hpp"

namespace qv {

namespace {

Uint8 byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color vertexColor(Color c, float alpha, bool premultiplied) {
    float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
    if (premultiplied) return {byte(std::min(c.r, 1.0f) * a), byte(std::min(c.g, 1.0f) * a), byte(std::min(c.b, 1.0f) * a), byte(a)};
    return {byte(c.r), byte(c.g), byte(c.b), byte(a)};
}

SDL_Vertex vtx(Vec2 p, SDL_Color c, float u = 0, float v = 0) { return SDL_Vertex{{p.x, p.y}, c, {u, v}}; }

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Pictures come and go in blocks of megabytes. The allocator would serve them from its heap
// after the first is freed (it raises its threshold for mapping blocks of their own to the
// size freed), where they fragment it and stay resident; mapped blocks go back when freed.
void mapLargeBlocks() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Keeps every library loaded so far (the GL driver among them) in memory until exit, so
// that the leak checker can name the library of what it finds instead of "unknown module".
static void pinLoadedLibraries() {
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
    }, nullptr);
}
#else
static void pinLoadedLibraries() {}
#endif

Renderer::Renderer() = default;

Renderer::~Renderer() {
    decoder_.reset();  // the workers decode with SDL_image, which closes below
    if (fence_) deleteSync_(fence_);
    for (auto& [k, t] : art_) release(t);
    for (auto& [k, t] : labels_) SDL_DestroyTexture(t.texture);
    for (auto& [k, p] : pictures_) SDL_DestroyTexture(p.texture);
    for (auto& [k, c] : maskCaches_)
        if (c.layer.texture != fadeLayer_.texture) SDL_DestroyTexture(c.layer.texture);
    if (fadeLayer_.texture) SDL_DestroyTexture(fadeLayer_.texture);
    for (auto& l : freeLayers_) SDL_DestroyTexture(l.texture);
    for (auto& l : spareArt_) SDL_DestroyTexture(l.texture);
    if (white_) SDL_DestroyTexture(white_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
}

bool Renderer::open(int w, int h, bool headless, bool vsync) {
    width_ = w;
    height_ = h;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    Uint32 flags = headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        std::fprintf(stderr, "quorvane: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | ((vsync && !headless) ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags | SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) {
        std::fprintf(stderr, "quorvane: cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);  // here, before any worker decodes
    mapLargeBlocks();
    // A few workers: decoding is the slow part of new art, and the game thread needs a core.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    decoder_ = std::make_unique<ArtDecoder>(int(std::clamp(cores / 2, 1u, 4u)));
    if (SDL_Surface* w = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32)) {
        SDL_FillRect(w, nullptr, SDL_MapRGBA(w->format, 255, 255, 255, 255));
        white_ = SDL_CreateTextureFromSurface(renderer_, w);
        SDL_FreeSurface(w);
    }
    pinLoadedLibraries();

    premultiplied_ = premultipliedMode();
    premultipliedAdd_ = premultipliedAddMode();
    maskMultiply_ = maskMultiplyMode();
    // The software renderer refuses custom modes and silently keeps the old one.
    SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
    customBlendAvailable_ = probe && SDL_SetTextureBlendMode(probe, maskMultiply_) == 0 &&
                            SDL_SetTextureBlendMode(probe, premultiplied_) == 0;
    if (probe) SDL_DestroyTexture(probe);
    customBlend_ = customBlendAvailable_;
    if (driverName().rfind("opengl", 0) == 0) {
        fenceSync_ = reinterpret_cast<void* (*)(unsigned, unsigned)>(SDL_GL_GetProcAddress("glFenceSync"));
        clientWaitSync_ = reinterpret_cast<unsigned (*)(void*, unsigned, std::uint64_t)>(SDL_GL_GetProcAddress("glClientWaitSync"));
        deleteSync_ = reinterpret_cast<void (*)(void*)>(SDL_GL_GetProcAddress("glDeleteSync"));
        if (!fenceSync_ || !clientWaitSync_ || !deleteSync_) fenceSync_ = nullptr;
        void* detach = SDL_GL_GetProcAddress("glFramebufferTexture2DEXT");
        if (!detach) detach = SDL_GL_GetProcAddress("glFramebufferTexture2D");
        detachTexture_ = reinterpret_cast<void (*)(unsigned, unsigned, unsigned, unsigned, int)>(detach);
    }
    // Made now, since making a layer this size can take longer than a frame.
    if (customBlend_) {
        fadeLayer_ = takeLayer(width_, height_);
        fadeLayerInUse_ = false;
    }
    warmDrawing();
    if (fadeLayer_.texture) {
        // Cleared whole now: the driver only takes the memory of a page once something is drawn
        // on it, and a screen's worth of pages takes longer than a frame.
        SDL_SetRenderTarget(renderer_, fadeLayer_.texture);
        clearRegion(fadeLayer_.w, fadeLayer_.h);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    openMix();
    return true;
}

// A driver may build its code for a kind of drawing (what it is drawn from, how it is
// blended, into what) when it first meets it, which on a software driver takes tens of
// milliseconds a kind: every kind the game draws is drawn once now, on a corner of a layer
// and of the screen (the layer is cleared next, the screen by the first frame).
void Renderer::warmDrawing() {
    auto make = [&](Uint32 format, int access, int side, SDL_ScaleMode scale) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, format, access, side, side);
        if (t) SDL_SetTextureScaleMode(t, scale);
        return t;
    };
    // Art of both kinds of size (a side a power of two or not), a layer and a label as sources.
    SDL_Texture* art = make(SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 3, SDL_ScaleModeLinear);
    SDL_Texture* square = make(SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, SDL_ScaleModeLinear);
    SDL_Texture* layer = make(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 3, SDL_ScaleModeNearest);
    SDL_Texture* label = make(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 3, SDL_ScaleModeLinear);
    SDL_Texture* into =
        fadeLayer_.texture ? fadeLayer_.texture : make(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 3, SDL_ScaleModeNearest);
    std::vector<SDL_Texture*> targets{nullptr};
    if (into) targets.insert(targets.begin(), into);
    std::vector<SDL_BlendMode> artModes{SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
    std::vector<SDL_BlendMode> layerModes{SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
    if (customBlend_) {
        artModes.push_back(maskMultiply_);
        for (SDL_BlendMode m : {premultiplied_, premultipliedAdd_, maskMultiply_}) layerModes.push_back(m);
    }
    const SDL_Color c{255, 255, 255, 255};
    const SDL_Vertex q[4] = {vtx({0, 0}, c, 0, 0), vtx({2, 0}, c, 1, 0), vtx({2, 2}, c, 1, 1), vtx({0, 2}, c, 0, 1)};
    for (SDL_Texture* target : targets) {
        SDL_SetRenderTarget(renderer_, target);
        for (SDL_Texture* t : {art, square, white_})
            for (SDL_BlendMode m : artModes)
                if (t) geometry(t, q, 4, kQuadIndices, 6, m);
        for (SDL_BlendMode m : layerModes)
            if (layer) geometry(layer, q, 4, kQuadIndices, 6, m);
        if (label) geometry(label, q, 4, kQuadIndices, 6, SDL_BLENDMODE_BLEND);
        for (SDL_BlendMode m : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) geometry(nullptr, q, 4, kQuadIndices, 6, m);
        clearRegion(2, 2);
        SDL_RenderFlush(renderer_);
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    for (SDL_Texture* t : {art, square, label})
        if (t) SDL_DestroyTexture(t);
    destroyTarget(layer);
    if (into != fadeLayer_.texture) destroyTarget(into);
}

// The one-pass blend over a whole-screen picture, drawn once now on a corner of the screen
// (the first frame clears it) with textures of the kinds it will meet: a software driver
// builds its code for a kind of drawing when it first meets it, which takes longer than a frame.
void Renderer::openMix() {
    int outW = 0, outH = 0;
    if (!customBlend_ || !fadeLayer_.texture || SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 ||
        outW != width_ || outH != height_)
        return;
    mix_ = std::make_unique<UnderlayMix>();
    SDL_Texture* art = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 3, 3);  // as art is made
    const SDL_Color c{255, 255, 255, 128};
    const UnderlayMix::Piece corner{art, {vtx({0, 0}, c, 0, 0), vtx({2, 0}, c, 1, 0), vtx({2, 2}, c, 1, 1), vtx({0, 2}, c, 0, 1)}};
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!art || !mix_->open(renderer_) || !mix_->draw(&corner, 1, fadeLayer_.texture, fadeLayer_.w, fadeLayer_.h, height_))
        mix_.reset();
    if (art) SDL_DestroyTexture(art);
    mixOn_ = mix_ != nullptr;
}

// SDL's OpenGL renderer draws into textures through one framebuffer for each size, which
// keeps the last texture of its size attached, and so alive, after SDL destroys it: layers of
// many sizes would leak. The texture is detached first.
void Renderer::destroyTarget(SDL_Texture* t) {
    if (!t) return;
    if (detachTexture_) {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, t) == 0) {
            detachTexture_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            SDL_SetRenderTarget(renderer_, previous == t ? nullptr : previous);
        }
    }
    SDL_DestroyTexture(t);
}

void Renderer::throttle() {
    if (!fenceSync_) return;
    SDL_RenderFlush(renderer_);
    if (fence_) {
        clientWaitSync_(fence_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);  // a second at most
        deleteSync_(fence_);
    }
    fence_ = fenceSync_(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

SDL_BlendMode Renderer::premultipliedMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode Renderer::premultipliedAddMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// Layers hold premultiplied colour, so the mask scales colour and alpha alike.
SDL_BlendMode Renderer::maskMultiplyMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

std::string Renderer::driverName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "";
}

// ---- targets -------------------------------------------------------------------------------

namespace {
// Layers are made in steps of an eighth of the screen, so that regions of changing size and the
// masks of the next scene reuse a few of them: making one can cost a whole frame.
int layerStep(int n, int screen) {
    const int step = std::max(64, screen / 8);
    if (n > screen) return (n + 63) / 64 * 64;
    return std::min(screen, (n + step - 1) / step * step);
}
constexpr size_t kFreeLayersKept = 4;
constexpr unsigned kIdleFrames = 120;  // a label or masked object's layer unused this long is released
// Spare layers are kept up to two screens' worth, spare pictures up to three (backgrounds are
// wider than the screen they fill): enough for the next scene's masks and background without
// a new texture, and a bound on what they hold.
constexpr size_t kSpareScreens = 2, kSparePictureScreens = 3;
constexpr size_t kSparePictureLeast = size_t(1) << 20;  // smaller textures are quick to make
size_t bytesOf(int w, int h) { return size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4; }
}  // namespace

Renderer::Layer Renderer::takeLayer(int w, int h) {
    size_t best = freeLayers_.size();
    for (size_t i = 0; i < freeLayers_.size(); ++i) {
        const Layer& l = freeLayers_[i];
        if (l.w >= w && l.h >= h && (best == freeLayers_.size() || l.w * l.h < freeLayers_[best].w * freeLayers_[best].h))
            best = i;
    }
    if (best < freeLayers_.size()) {
        Layer l = freeLayers_[best];
        freeLayers_.erase(freeLayers_.begin() + std::ptrdiff_t(best));
        return l;
    }
    Layer l{nullptr, layerStep(w, width_), layerStep(h, height_)};
    ++layersMade_;
    l.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, l.w, l.h);
    // A layer is only ever drawn a texel to a pixel: filtering would cost and change nothing.
    if (l.texture) SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeNearest);
    return l;
}

void Renderer::giveLayer(Layer l) {
    if (!l.texture) return;
    if (l.texture == fadeLayer_.texture) {
        fadeLayerInUse_ = false;
        return;
    }
    freeLayers_.push_back(l);
    trimPool(freeLayers_, kFreeLayersKept, kSpareScreens * bytesOf(width_, height_), true);
}

// Over its bounds a pool lets its smallest go first (always keeping one): the time a texture
// takes to make grows with its size.
void Renderer::trimPool(std::vector<Layer>& pool, size_t most, size_t bytesBound, bool targets) {
    auto held = [&] {
        size_t bytes = 0;
        for (const Layer& l : pool) bytes += bytesOf(l.w, l.h);
        return bytes;
    };
    while (pool.size() > most || (pool.size() > 1 && held() > bytesBound)) {
        auto smallest = std::min_element(pool.begin(), pool.end(),
                                         [](const Layer& a, const Layer& b) { return bytesOf(a.w, a.h) < bytesOf(b.w, b.h); });
        if (targets)
            destroyTarget(smallest->texture);
        else
            SDL_DestroyTexture(smallest->texture);
        pool.erase(smallest);
    }
}

// Clears the top-left w x h of the current target to transparent (SDL_RenderClear would clear
// all of it, whatever the clip).
void Renderer::clearRegion(int w, int h) {
    settleUnderlay();
    SDL_Rect r{0, 0, w, h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &r);
}

void Renderer::geometry(SDL_Texture* tex, const SDL_Vertex* v, int n, const int* idx, int ni, SDL_BlendMode mode) {
    settleUnderlay();
    if (tex)
        SDL_SetTextureBlendMode(tex, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, tex, v, n, idx, ni);
}

void Renderer::composite(const Layer& layer, const SDL_Rect& r, float alpha, BlendMode blend, bool opaque) {
    // Without custom modes the plain blend multiplies by alpha itself, so the vertex colour stays straight
    // (and multiplyByMaskOnCpu leaves its layer straight too).
    SDL_Color c = vertexColor({1, 1, 1, 1}, alpha, customBlend_);
    float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.w), y1 = float(r.y + r.h);
    float u = float(r.w) / float(layer.w), v = float(r.h) / float(layer.h);
    SDL_Vertex q[4] = {vtx({x0, y0}, c, 0, 0), vtx({x1, y0}, c, u, 0), vtx({x1, y1}, c, u, v), vtx({x0, y1}, c, 0, v)};
    SDL_BlendMode mode = customBlend_ ? (blend == BlendMode::Add ? premultipliedAdd_ : premultiplied_)
                                      : (blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    if (opaque && blend == BlendMode::Normal && c.a == 255) mode = SDL_BLENDMODE_NONE;
    geometry(layer.texture, q, 4, kQuadIndices, 6, mode);
}

// An opaque picture of the whole screen held back, in case what comes next can be drawn over
// it in the same pass; anything else drawn, or a change of target, draws it first.
void Renderer::settleUnderlay() {
    if (!underlay_.texture) return;
    const Layer l = underlay_;
    underlay_ = {};
    composite(l, {0, 0, width_, height_}, 1, BlendMode::Normal, true);
}

void Renderer::setTarget(SDL_Texture* t) {
    settleUnderlay();
    SDL_SetRenderTarget(renderer_, t);
}

// ---- art -----------------------------------------------------------------------------------

namespace {

constexpr int kStripPixels = 1 << 18;  // about a megabyte of upload a strip
constexpr std::uint64_t kNoDeadline = UINT64_MAX;
// Of the time a frame takes to draw, the share a drawn frame may spend uploading, and the
// least it may spend; a frame held for art draws nothing else and may spend a whole frame's.
constexpr double kUploadShare = 0.25, kUploadLeastMs = 1.0, kHeldUploadLeastMs = 4.0;

std::uint64_t ticksNow() { return SDL_GetPerformanceCounter(); }
std::uint64_t ticksIn(double ms) { return std::uint64_t(ms * double(SDL_GetPerformanceFrequency()) / 1000.0); }
double msOf(std::uint64_t ticks) { return double(ticks) * 1000.0 / double(SDL_GetPerformanceFrequency()); }

void trimHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);  // released pictures leave free blocks that the allocator would keep
#endif
}


}  // namespace

// A decoded picture no longer needed goes back through a worker (the renderer's own
// teardown frees its last ones itself).
void Renderer::dropSurface(SDL_Surface* s) {
    if (decoder_)
        decoder_->discard(s);
    else
        SDL_FreeSurface(s);
}

void Renderer::release(Tex& t) {
    for (SDL_Texture* band : t.bands) spare(band, t.w, t.bandRows + 2);  // the first is t.texture too
    if (t.bands.empty() && t.texture) {
        if (t.placeholder)
            SDL_DestroyTexture(t.texture);
        else
            spare(t.texture, t.w, t.h);
    }
    dropSurface(t.pending);
    t = {};
}

void Renderer::spare(SDL_Texture* texture, int w, int h) {
    if (bytesOf(w, h) < kSparePictureLeast) {
        SDL_DestroyTexture(texture);
        return;
    }
    spareArt_.push_back({texture, w, h});
    trimPool(spareArt_, SIZE_MAX, kSparePictureScreens * bytesOf(width_, height_), false);
}

// A spare texture of exactly this size, or a new one; its old pixels are all overwritten
// before it is drawn.
SDL_Texture* Renderer::spareTexture(int w, int h) {
    for (auto it = spareArt_.begin(); it != spareArt_.end(); ++it)
        if (it->w == w && it->h == h) {
            SDL_Texture* t = it->texture;
            spareArt_.erase(it);
            return t;
        }
    ++picturesMade_;
    return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
}

Renderer::Tex& Renderer::adopt(const std::string& name, ArtKind kind, ArtDecoder::Result decoded) {
    Tex& t = art_[{name, kind}];
    release(t);
    if (!decoded.surface) return t;  // unreadable: a mask is left out, an image gets a placeholder
    t.w = decoded.surface->w;
    t.h = decoded.surface->h;
    t.opaque = decoded.opaque;
    if (bytesOf(t.w, t.h) > 2 * bandBytes_) {
        t.bandRows = std::max(1, int(bandBytes_ / bytesOf(t.w, 1)));  // its bands are made as it is uploaded
        t.pending = decoded.surface;
        return t;
    }
    t.texture = spareTexture(t.w, t.h);
    if (t.texture)
        t.pending = decoded.surface;
    else
        dropSurface(decoded.surface);
    return t;
}

// Makes and fills bands until the deadline; true once the whole picture is up. A band that
// cannot be made leaves the picture unloaded, to be drawn as a missing one.
bool Renderer::uploadBands(Tex& t, std::uint64_t deadline, bool atLeastOne) {
    const int rows = t.bandRows, count = (t.h + rows - 1) / rows;
    const auto* pixels = static_cast<const Uint8*>(t.pending->pixels);
    const int pitch = t.pending->pitch;
    auto row = [&](int y) { return pixels + std::ptrdiff_t(std::clamp(y, 0, t.h - 1)) * pitch; };
    for (bool first = true; int(t.bands.size()) < count; first = false) {
        std::uint64_t start = ticksNow();
        if (!(first && atLeastOne) && (start >= deadline || deadline - start < bandTicks_)) return false;
        SDL_Texture* band = spareTexture(t.w, rows + 2);
        if (!band) {
            release(t);
            return true;
        }
        const int top = int(t.bands.size()) * rows, n = std::min(rows, t.h - top);
        SDL_Rect above{0, 0, t.w, 1}, inner{0, 1, t.w, n}, below{0, n + 1, t.w, 1};
        SDL_UpdateTexture(band, &above, row(top - 1), pitch);
        SDL_UpdateTexture(band, &inner, row(top), pitch);
        SDL_UpdateTexture(band, &below, row(top + n), pitch);
        t.bands.push_back(band);
        std::uint64_t took = ticksNow() - start;
        bandTicks_ = bandTicks_ == 0 ? took : (bandTicks_ * 7 + took) / 8;
    }
    t.texture = t.bands.front();
    dropSurface(t.pending);
    t.pending = nullptr;
    return true;
}

// Uploads strips of rows until the deadline; true once the whole picture is up.
bool Renderer::upload(Tex& t, std::uint64_t deadline, bool atLeastOneStrip) {
    if (!t.pending) return true;
    if (t.bandRows > 0) return uploadBands(t, deadline, atLeastOneStrip);
    const int rows = std::max(1, kStripPixels / std::max(1, t.w));
    const auto* pixels = static_cast<const Uint8*>(t.pending->pixels);
    for (bool first = true; t.rowsDone < t.h; first = false) {
        std::uint64_t start = ticksNow();
        if (!(first && atLeastOneStrip) && (start >= deadline || deadline - start < stripTicks_)) return false;
        int n = std::min(rows, t.h - t.rowsDone);
        SDL_Rect r{0, t.rowsDone, t.w, n};
        SDL_UpdateTexture(t.texture, &r, pixels + std::ptrdiff_t(t.rowsDone) * t.pending->pitch, t.pending->pitch);
        t.rowsDone += n;
        std::uint64_t took = ticksNow() - start;
        stripTicks_ = stripTicks_ == 0 ? took : (stripTicks_ * 7 + took) / 8;
    }
    dropSurface(t.pending);
    t.pending = nullptr;
    return true;
}

const Renderer::Tex& Renderer::image(const std::string& name, float w, float h) {
    auto it = art_.find({name, ArtKind::Image});
    if (it == art_.end()) {
        auto file = Assets::find(name);
        adopt(name, ArtKind::Image, file.empty() ? ArtDecoder::Result{} : decoder_->take(name, file, ArtKind::Image));
        it = art_.find({name, ArtKind::Image});
    }
    Tex& t = it->second;
    upload(t, kNoDeadline, true);
    if (!t.texture && !t.placeholder) {
        // One placeholder per name, at the size it was first asked for.
        t.placeholder = true;
        if (SDL_Surface* s = Assets::placeholder(name, int(std::ceil(std::max(w, 1.0f))), int(std::ceil(std::max(h, 1.0f))))) {
            t.texture = SDL_CreateTextureFromSurface(renderer_, s);
            t.w = s->w;
            t.h = s->h;
            t.opaque = allOpaque(s);
            SDL_FreeSurface(s);
        }
    }
    return t;
}

const Renderer::Tex* Renderer::maskTexture(const std::string& name) {
    auto it = art_.find({name, ArtKind::Mask});
    if (it == art_.end()) {
        auto file = Assets::find(name);
        adopt(name, ArtKind::Mask, file.empty() ? ArtDecoder::Result{} : decoder_->take(name, file, ArtKind::Mask));
        it = art_.find({name, ArtKind::Mask});
    }
    upload(it->second, kNoDeadline, true);
    return it->second.texture ? &it->second : nullptr;
}

void Renderer::prefetch(const std::string& name, ArtKind kind) {
    if (!decoder_ || art_.count({name, kind})) return;
    decoder_->request(name, Assets::find(name), kind);
}

bool Renderer::holdsTexture(const std::string& name) const {
    for (ArtKind kind : {ArtKind::Image, ArtKind::Mask})
        if (auto it = art_.find({name, kind}); it != art_.end() && it->second.texture) return true;
    return false;
}

// The art a frame drawn now would use: what is shown, with its masks.
void Renderer::collectNeeds(DisplayObject& o, float alpha, std::vector<std::pair<std::string, ArtKind>>& out) {
    if (o.removed()) return;
    float a = alpha * o.alpha;
    if (!o.isVisible || a <= 0) return;
    auto need = [&](const std::string& name, ArtKind kind) {
        if (!Assets::find(name).empty()) out.push_back({name, kind});
    };
    if (MaskState* mk = o.mask()) need(mk->image, ArtKind::Mask);
    switch (o.kind) {
        case DisplayObject::Kind::Group:
            for (const auto& c : static_cast<Group&>(o).children()) collectNeeds(*c, a, out);
            break;
        case DisplayObject::Kind::Image: need(static_cast<Image&>(o).path, ArtKind::Image); break;
        case DisplayObject::Kind::Sprite:
            if (const auto& sheet = static_cast<Sprite&>(o).sheet) need(sheet->path, ArtKind::Image);
            break;
        case DisplayObject::Kind::Snapshot: collectNeeds(*static_cast<Snapshot&>(o).group, 1, out); break;
        default: break;
    }
}

// Every piece of art an object and what it holds name, shown or not.
void Renderer::collectNames(DisplayObject& o, std::set<std::pair<std::string, ArtKind>>& out) {
    if (o.removed()) return;
    if (MaskState* mk = o.mask()) out.insert({mk->image, ArtKind::Mask});
    switch (o.kind) {
        case DisplayObject::Kind::Group:
            for (const auto& c : static_cast<Group&>(o).children()) collectNames(*c, out);
            break;
        case DisplayObject::Kind::Image: out.insert({static_cast<Image&>(o).path, ArtKind::Image}); break;
        case DisplayObject::Kind::Sprite:
            if (const auto& sheet = static_cast<Sprite&>(o).sheet) out.insert({sheet->path, ArtKind::Image});
            break;
        case DisplayObject::Kind::Snapshot: collectNames(*static_cast<Snapshot&>(o).group, out); break;
        default: break;
    }
}

bool Renderer::prepare(DisplayObject& root, bool holding) {
    const std::uint64_t start = ticksNow();
    const double budget = holding ? std::max(kHeldUploadLeastMs, drawMs_) : std::max(kUploadLeastMs, kUploadShare * drawMs_);
    const std::uint64_t deadline = start + ticksIn(budget);
    std::vector<std::pair<std::string, ArtKind>> needs;
    collectNeeds(root, 1, needs);
    bool ready = true, first = holding;  // a held frame always gets on by a strip
    for (const auto& [name, kind] : needs) {
        auto it = art_.find({name, kind});
        if (it == art_.end()) {
            if (!decoder_->ready(name, kind)) {
                decoder_->request(name, Assets::find(name), kind);
                decoder_->hurry(name, kind);
                ready = false;
                continue;
            }
            if (!first && ticksNow() >= deadline) {
                ready = false;
                continue;
            }
            adopt(name, kind, decoder_->take(name, Assets::find(name), kind));
            it = art_.find({name, kind});
        }
        // A held frame that still had to upload what is shown holds once more, so that the
        // frame that shows it has only drawing to do.
        const bool was = it->second.pending != nullptr;
        if (!upload(it->second, deadline, first) || (holding && was)) ready = false;
        first = false;
    }
    // Then, ahead of need, what the workers finished for objects not shown yet, and strips of
    // pictures begun earlier: at least a strip or a band a frame, which a short budget would
    // otherwise never fit.
    bool onePiece = true;
    for (const auto& [name, kind] : decoder_->readyNames()) {
        if (!onePiece && ticksNow() >= deadline) break;
        if (!art_.count({name, kind})) {
            upload(adopt(name, kind, decoder_->take(name, Assets::find(name), kind)), deadline, onePiece);
            onePiece = false;
        }
    }
    for (auto& [key, t] : art_) {
        if (!t.pending) continue;
        if (!upload(t, deadline, onePiece)) break;
        onePiece = false;
    }
    if (auto soon = showSoon_.lock(); soon && !soon->removed() && soon->alpha <= 0) {
        // Not in the frames that build the scene and picture the one it replaces; and a layer a frame.
        if (frame_ < showSoonFrame_ + 3) return ready;
        Affine m;
        for (DisplayObject* o = soon.get(); o; o = o->parent()) m = o->localTransform() * m;
        for (const auto& c : static_cast<Group&>(*soon).children()) warmLayers(*c, m, layersMade_, maskLayersDrawn_);
    } else {
        showSoon_.reset();
    }
    return ready;
}

void Renderer::noteLeaving(DisplayObject& scene) {
    leaving_.clear();
    collectNames(scene, leaving_);
}

void Renderer::sweep(DisplayObject& root) {
    sweepCaches();
    std::set<std::pair<std::string, ArtKind>> keep = leaving_;
    collectNames(root, keep);
    auto kept = [&](const std::string& name, ArtKind kind) {
        if (keep.count({name, kind})) return true;
        // A frame of a missing sheet has a placeholder of its own, named after the sheet.
        auto mark = name.rfind(" #");
        return mark != std::string::npos && keep.count({name.substr(0, mark), kind});
    };
    bool freed = false;
    for (auto it = art_.begin(); it != art_.end();) {
        if (kept(it->first.first, it->first.second)) {
            ++it;
            continue;
        }
        freed = freed || it->second.texture;
        release(it->second);
        it = art_.erase(it);
    }
    decoder_->keepOnly(kept);
    if (freed) trimHeap();
}

void Renderer::sweepCaches() {
    // Labels are kept per box size; boxes that grow or shrink in an animation leave many behind.
    for (auto it = labels_.begin(); it != labels_.end();) {
        if (labels_.size() > 256 || frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        auto owner = it->second.owner.lock();
        if (!owner || owner->removed()) {
            destroyTarget(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = maskCaches_.begin(); it != maskCaches_.end();) {
        auto owner = it->second.owner.lock();
        if (!owner || owner->removed() || frame_ - it->second.lastDrawn > kIdleFrames) {
            giveLayer(it->second.layer);
            it = maskCaches_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- drawing -------------------------------------------------------------------------------

void Renderer::draw(DisplayObject& root, bool present) {
    const std::uint64_t start = ticksNow();
    ++frame_;
    if ((frame_ & 63) == 0) sweepCaches();
    targets_.clear();
    targets_.push_back({nullptr, width_, height_});
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int ordinal = 0;
    cover_ = -1;
    findCover(root, Affine{}, 1, ordinal, cover_);
    ordinal_ = 0;
    coveredLastFrame_ = 0;
    drawObject(root, Affine{}, 1);
    settleUnderlay();
    if (present) SDL_RenderPresent(renderer_);
    throttle();
    double ms = msOf(ticksNow() - start);
    drawMs_ = drawMs_ == 0 ? ms : drawMs_ * 0.9 + ms * 0.1;
}

// Each object drawn on the screen as a whole (a masked one, a hidden one's outlines, anything
// but a group) takes the next number; those numbered below the cover are hidden by it.
bool Renderer::covered() {
    if (targets_.size() != coverDepth_) return false;
    if (ordinal_++ >= cover_) return false;
    ++coveredLastFrame_;
    return true;
}

// Numbers objects as drawObject does and finds the last one that covers the whole screen.
void Renderer::findCover(DisplayObject& o, const Affine& parent, float alpha, int& ordinal, int& cover) {
    if (o.removed()) return;
    Affine m = parent * o.localTransform();
    float a = alpha * o.alpha;
    if (!o.isVisible || a <= 0) {
        ++ordinal;
        return;
    }
    if (MaskState* mk = o.mask(); mk && maskTexture(mk->image)) {
        ++ordinal;
        return;
    }
    if (drawsFromCache(o, m, a)) {
        // Drawn whole from its picture, which is opaque where something inside covers the view.
        int mine = ordinal++, inner = 0, within = -1;
        for (const auto& c : static_cast<Group&>(o).children()) findCover(*c, m, a, inner, within);
        if (within >= 0) cover = mine;
        return;
    }
    if (o.kind == DisplayObject::Kind::Group) {
        for (const auto& c : static_cast<Group&>(o).children()) findCover(*c, m, a, ordinal, cover);
        return;
    }
    int mine = ordinal++;
    if (coversView(o, m, a)) cover = mine;
}

// An opaque picture drawn at full opacity over every pixel of the screen: what lies beneath
// shows nowhere.
bool Renderer::coversView(DisplayObject& o, const Affine& m, float a) {
    if (o.kind != DisplayObject::Kind::Image || o.blendMode != BlendMode::Normal) return false;
    if (std::clamp(o.fill.a, 0.0f, 1.0f) * a < 254.5f / 255.0f) return false;
    auto it = art_.find({static_cast<Image&>(o).path, ArtKind::Image});
    if (it == art_.end() || !it->second.texture || it->second.pending || !it->second.opaque) return false;
    Vec2 b = o.boxOrigin();
    const Vec2 q[4] = {m.apply({b.x, b.y}), m.apply({b.x + o.width, b.y}), m.apply({b.x + o.width, b.y + o.height}),
                       m.apply({b.x, b.y + o.height})};
    return quadCoversView(q);
}

// Whether a quad (corners in order, either winding) holds the centre of every pixel of the screen.
bool Renderer::quadCoversView(const Vec2 q[4]) const {
    auto cross = [](Vec2 p, Vec2 q1, Vec2 r) { return (q1.x - p.x) * (r.y - p.y) - (q1.y - p.y) * (r.x - p.x); };
    float turn = cross(q[0], q[1], q[2]) >= 0 ? 1.0f : -1.0f;  // a mirrored picture winds the other way
    float w = float(width_), h = float(height_);
    const Vec2 centres[4] = {{0.5f, 0.5f}, {w - 0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, {0.5f, h - 0.5f}};
    for (int i = 0; i < 4; ++i)
        for (Vec2 p : centres)
            if (turn * cross(q[i], q[(i + 1) % 4], p) < 0.01f) return false;
    return true;
}

void Renderer::drawObject(DisplayObject& o, const Affine& parent, float alpha) {
    if (o.removed()) return;
    Affine m = parent * o.localTransform();
    float a = alpha * o.alpha;
    if (!o.isVisible || a <= 0) {
        if (!covered()) outlineHidden(o, m);
        return;
    }
    if (MaskState* mk = o.mask()) {
        if (const Tex* mt = maskTexture(mk->image)) {
            if (!covered()) drawMasked(o, m, a, *mt);
            return;
        }
    }
    if (drawsFromCache(o, m, a)) {
        if (!covered()) drawCached(o, m, a);
        return;
    }
    if (o.kind != DisplayObject::Kind::Group && covered()) return;
    drawContent(o, m, a);
}

void Renderer::drawContent(DisplayObject& o, const Affine& m, float a) {
    switch (o.kind) {
        case DisplayObject::Kind::Group:
            for (size_t i = 0; i < static_cast<Group&>(o).numChildren(); ++i) {
                ObjectPtr c = static_cast<Group&>(o).child(i);
                drawObject(*c, m, a);
            }
            break;
        case DisplayObject::Kind::Image: {
            auto& img = static_cast<Image&>(o);
            const Tex& t = image(img.path, img.srcW > 0 ? float(Assets::imageSize(img.path).x) : img.width,
                                 img.srcW > 0 ? float(Assets::imageSize(img.path).y) : img.height);
            if (img.srcW > 0)
                drawImage(o, t, img.srcX, img.srcY, img.srcW, img.srcH, m, a);
            else
                drawImage(o, t, 0, 0, float(t.w), float(t.h), m, a);
            if (t.placeholder) drawLabel(o, m, a);
            break;
        }
        case DisplayObject::Kind::Sprite: {
            auto& sp = static_cast<Sprite&>(o);
            if (!sp.sheet) break;
            if (Assets::find(sp.sheet->path).empty()) {
                // Without the sheet each frame gets a placeholder of its own, labelled with its number.
                const Tex& t = image(sp.sheet->path + " #" + std::to_string(sp.sheetFrame()), sp.width, sp.height);
                drawImage(o, t, 0, 0, float(t.w), float(t.h), m, a);
                drawLabel(o, m, a);
                break;
            }
            Vec2 natural = Assets::imageSize(sp.sheet->path);
            float sw = sp.sheet->sheetWidth > 0 ? float(sp.sheet->sheetWidth) : natural.x;
            float sh = sp.sheet->sheetHeight > 0 ? float(sp.sheet->sheetHeight) : natural.y;
            const Tex& t = image(sp.sheet->path, sw, sh);
            float fx, fy, fw, fh;
            sp.sheet->frameRect(sp.sheetFrame(), fx, fy, fw, fh);
            // The sheet's geometry may be given for another density than the file's.
            float kx = sw > 0 ? float(t.w) / sw : 1, ky = sh > 0 ? float(t.h) / sh : 1;
            drawImage(o, t, fx * kx, fy * ky, fw * kx, fh * ky, m, a);
            break;
        }
        case DisplayObject::Kind::Rect:
        case DisplayObject::Kind::RoundedRect:
        case DisplayObject::Kind::Circle: drawShape(static_cast<Shape&>(o), m, a); break;
        case DisplayObject::Kind::Text: drawText(static_cast<Text&>(o), m, a); break;
        case DisplayObject::Kind::Snapshot: drawSnapshot(static_cast<Snapshot&>(o), m, a); break;
        case DisplayObject::Kind::Custom: {
            auto& c = static_cast<CustomObject&>(o);
            if (c.draw) c.draw(*this, m, a);
            break;
        }
    }
}

void Renderer::drawImage(DisplayObject& o, const Tex& t, float sx, float sy, float sw, float sh, const Affine& m, float a) {
    if (!t.texture || t.w <= 0 || t.h <= 0) return;
    Vec2 b = o.boxOrigin();
    SDL_Color c = vertexColor(o.fill, a, false);
    const Vec2 q[4] = {m.apply({b.x, b.y}), m.apply({b.x + o.width, b.y}), m.apply({b.x + o.width, b.y + o.height}),
                       m.apply({b.x, b.y + o.height})};
    // An opaque picture at full opacity replaces what it covers: blending would read the target
    // for nothing, and a software renderer pays for every pixel read.
    SDL_BlendMode mode = o.blendMode == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (o.blendMode == BlendMode::Normal && t.opaque && c.a == 255) mode = SDL_BLENDMODE_NONE;
    // Over a whole-screen picture held back (the scene a fade leaves), a picture that covers the
    // screen is blended with it in one pass: the picture beneath shows nowhere else.
    pictureQuads(t, q, sx, sy, sw, sh, c);
    if (underlay_.texture && mixOn_ && mode == SDL_BLENDMODE_BLEND && targets_.size() == 1 && quadCoversView(q)) {
        if (mix_->draw(quads_.data(), int(quads_.size()), underlay_.texture, underlay_.w, underlay_.h, height_)) {
            underlay_ = {};
            ++underlaysMixed_;
            return;
        }
        mixOn_ = false;  // refused once, the two passes serve from then on
    }
    for (const auto& p : quads_) geometry(p.texture, p.corners, 4, kQuadIndices, 6, mode);
}

void Renderer::drawPicture(const Tex& t, const Vec2 q[4], float sx, float sy, float sw, float sh, SDL_Color c, SDL_BlendMode mode) {
    pictureQuads(t, q, sx, sy, sw, sh, c);
    for (const auto& p : quads_) geometry(p.texture, p.corners, 4, kQuadIndices, 6, mode);
}

// Into quads_: one quad, or one a band.
void Renderer::pictureQuads(const Tex& t, const Vec2 q[4], float sx, float sy, float sw, float sh, SDL_Color c) {
    quads_.clear();
    const float u0 = sx / float(t.w), u1 = (sx + sw) / float(t.w);
    if (t.bands.empty()) {
        const float v0 = sy / float(t.h), v1 = (sy + sh) / float(t.h);
        quads_.push_back({t.texture, {vtx(q[0], c, u0, v0), vtx(q[1], c, u1, v0), vtx(q[2], c, u1, v1), vtx(q[3], c, u0, v1)}});
        return;
    }
    // Each band draws the rows of the source it holds, between edges shared with its neighbours.
    auto edge = [&](float y, Vec2& left, Vec2& right) {
        if (y <= sy) {
            left = q[0], right = q[1];
        } else if (y >= sy + sh) {
            left = q[3], right = q[2];
        } else {
            float f = (y - sy) / sh;
            left = {q[0].x + (q[3].x - q[0].x) * f, q[0].y + (q[3].y - q[0].y) * f};
            right = {q[1].x + (q[2].x - q[1].x) * f, q[1].y + (q[2].y - q[1].y) * f};
        }
    };
    const float rows = float(t.bandRows), texRows = rows + 2;
    for (size_t k = 0; k < t.bands.size(); ++k) {
        const float top = float(k) * rows, y0 = std::max(sy, top), y1 = std::min(sy + sh, top + rows);
        if (y1 <= y0) continue;
        Vec2 l0, r0, l1, r1;
        edge(y0, l0, r0);
        edge(y1, l1, r1);
        const float v0 = (y0 - top + 1) / texRows, v1 = (y1 - top + 1) / texRows;
        quads_.push_back({t.bands[k], {vtx(l0, c, u0, v0), vtx(r0, c, u1, v0), vtx(r1, c, u1, v1), vtx(l1, c, u0, v1)}});
    }
}

void Renderer::drawShape(Shape& s, const Affine& m, float a) {
    Vec2 b = s.boxOrigin();
    SDL_BlendMode mode = s.blendMode == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    std::vector<Vec2> outline;
    if (s.kind == DisplayObject::Kind::Rect) {
        outline = {{b.x, b.y}, {b.x + s.width, b.y}, {b.x + s.width, b.y + s.height}, {b.x, b.y + s.height}};
    } else {
        float r = s.kind == DisplayObject::Kind::Circle ? s.cornerRadius
                                                        : std::clamp(s.cornerRadius, 0.0f, std::min(s.width, s.height) / 2);
        float cx[4] = {b.x + s.width - r, b.x + s.width - r, b.x + r, b.x + r};
        float cy[4] = {b.y + r, b.y + s.height - r, b.y + s.height - r, b.y + r};
        if (s.kind == DisplayObject::Kind::Circle) {
            for (int i = 0; i < 4; ++i) {
                cx[i] = b.x + s.width / 2;
                cy[i] = b.y + s.height / 2;
            }
        }
        float px = r * m.scale();
        int steps = std::clamp(int(px / 2), 3, 32);
        float start[4] = {-90, 0, 90, 180};
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i <= steps; ++i) {
                float ang = (start[q] + 90.0f * float(i) / float(steps)) * float(M_PI) / 180.0f;
                outline.push_back({cx[q] + r * std::cos(ang), cy[q] + r * std::sin(ang)});
            }
    }
    if (s.fill.a > 0) {
        SDL_Color c = vertexColor(s.fill, a, false);
        std::vector<SDL_Vertex> v;
        for (auto& p : outline) v.push_back(vtx(m.apply(p), c));
        std::vector<int> idx;
        for (int i = 1; i + 1 < int(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
        geometry(white_, v.data(), int(v.size()), idx.data(), int(idx.size()), mode);
    }
    if (s.strokeWidth > 0 && s.stroke.a > 0) {
        SDL_Color c = vertexColor(s.stroke, a, false);
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        size_t n = outline.size();
        for (size_t i = 0; i < n; ++i) {
            Vec2 p = outline[i], q = outline[(i + 1) % n];
            float dx = q.x - p.x, dy = q.y - p.y, len = std::sqrt(dx * dx + dy * dy);
            if (len <= 0) continue;
            float nx = -dy / len * s.strokeWidth / 2, ny = dx / len * s.strokeWidth / 2;
            int base = int(v.size());
            v.push_back(vtx(m.apply({p.x - nx, p.y - ny}), c));
            v.push_back(vtx(m.apply({q.x - nx, q.y - ny}), c));
            v.push_back(vtx(m.apply({q.x + nx, q.y + ny}), c));
            v.push_back(vtx(m.apply({p.x + nx, p.y + ny}), c));
            for (int k : kQuadIndices) idx.push_back(base + k);
        }
        geometry(white_, v.data(), int(v.size()), idx.data(), int(idx.size()), mode);
    }
}

void Renderer::drawText(Text& t, const Affine& m, float a) {
    t.layout(m.scale());
    if (t.text().empty()) return;
    CachedPicture& pic = pictures_[&t];
    if (pic.owner.expired() || pic.owner.lock().get() != &t) {
        if (pic.texture) SDL_DestroyTexture(pic.texture);
        pic = {};
        pic.owner = t.shared_from_this();
    }
    if (!pic.texture || pic.version != t.version()) {
        if (pic.texture) SDL_DestroyTexture(pic.texture);
        pic.texture = nullptr;
        TextRequest req;
        req.text = t.text();
        req.font = t.options().font;
        req.sizePx = t.options().size * t.rasterScale();
        req.wrapWidthPx = t.options().width * t.rasterScale();
        req.align = t.options().align;
        if (SDL_Surface* s = TextLayout::instance().render(req)) {
            pic.texture = SDL_CreateTextureFromSurface(renderer_, s);
            pic.w = s->w;
            pic.h = s->h;
            SDL_FreeSurface(s);
        }
        pic.version = t.version();
    }
    if (!pic.texture) return;
    Tex tex;
    tex.texture = pic.texture;
    tex.w = pic.w;
    tex.h = pic.h;
    drawImage(t, tex, 0, 0, float(pic.w), float(pic.h), m, a);
}

void Renderer::drawSnapshot(Snapshot& s, const Affine& m, float a) {
    float scale = std::max(m.scale(), 0.05f);
    int pw = std::clamp(int(std::ceil(s.width * scale)), 1, 4096), ph = std::clamp(int(std::ceil(s.height * scale)), 1, 4096);
    CachedPicture& pic = pictures_[&s];
    if (pic.owner.expired() || pic.owner.lock().get() != &s) {
        if (pic.texture) destroyTarget(pic.texture);
        pic = {};
        pic.owner = s.shared_from_this();
    }
    if (!pic.texture || pic.w != pw || pic.h != ph || s.dirty) {
        if (!pic.texture || pic.w != pw || pic.h != ph) {
            if (pic.texture) destroyTarget(pic.texture);
            pic.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pw, ph);
            pic.w = pw;
            pic.h = ph;
        }
        if (!pic.texture) return;
        SDL_Texture* previous = targets_.back().texture;
        int prevW = targets_.back().w, prevH = targets_.back().h;
        targets_.push_back({pic.texture, pw, ph});
        setTarget(pic.texture);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        Affine inner = Affine::scaling(float(pw) / s.width, float(ph) / s.height) * Affine::translate(s.width / 2, s.height / 2);
        drawObject(*s.group, inner, 1);
        targets_.pop_back();
        setTarget(previous);
        (void)prevW;
        (void)prevH;
        s.dirty = false;
    }
    // A grid, so that displaced corners bend the picture smoothly rather than along one diagonal.
    Vec2 b = s.boxOrigin();
    Corners& c = s.path;
    Vec2 tl{b.x + c.v[0], b.y + c.v[1]}, bl{b.x + c.v[2], b.y + s.height + c.v[3]};
    Vec2 br{b.x + s.width + c.v[4], b.y + s.height + c.v[5]}, tr{b.x + s.width + c.v[6], b.y + c.v[7]};
    const int n = 8;
    SDL_Color col = vertexColor(s.fill, a, customBlend_);
    std::vector<SDL_Vertex> v;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = float(i) / n, w = float(j) / n;
            Vec2 top{tl.x + (tr.x - tl.x) * u, tl.y + (tr.y - tl.y) * u};
            Vec2 bottom{bl.x + (br.x - bl.x) * u, bl.y + (br.y - bl.y) * u};
            Vec2 p{top.x + (bottom.x - top.x) * w, top.y + (bottom.y - top.y) * w};
            v.push_back(vtx(m.apply(p), col, u, w));
        }
    std::vector<int> idx;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int k = j * (n + 1) + i;
            idx.insert(idx.end(), {k, k + 1, k + n + 2, k, k + n + 2, k + n + 1});
        }
    SDL_BlendMode mode = customBlend_ ? (s.blendMode == BlendMode::Add ? premultipliedAdd_ : premultiplied_)
                                      : (s.blendMode == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    geometry(pic.texture, v.data(), int(v.size()), idx.data(), int(idx.size()), mode);
}

namespace {

// A box in a target's pixels.
struct Box {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    void addQuad(const Affine& m, float left, float top, float right, float bottom) {
        add(m.apply({left, top})), add(m.apply({right, top})), add(m.apply({right, bottom})), add(m.apply({left, bottom}));
    }
};

// Extends the box by what o draws under m (its own transform included); false when that
// cannot be told (an object that draws itself).
bool extendBounds(DisplayObject& o, const Affine& m, Box& box) {
    if (o.removed()) return true;
    Vec2 b = o.boxOrigin();
    switch (o.kind) {
        case DisplayObject::Kind::Group:
            for (const auto& c : static_cast<Group&>(o).children())
                if (!extendBounds(*c, m * c->localTransform(), box)) return false;
            return true;
        case DisplayObject::Kind::Custom: return false;
        case DisplayObject::Kind::Snapshot: {
            const auto& v = static_cast<Snapshot&>(o).path.v;
            box.add(m.apply({b.x + v[0], b.y + v[1]}));
            box.add(m.apply({b.x + v[2], b.y + o.height + v[3]}));
            box.add(m.apply({b.x + o.width + v[4], b.y + o.height + v[5]}));
            box.add(m.apply({b.x + o.width + v[6], b.y + v[7]}));
            return true;
        }
        case DisplayObject::Kind::Text:
            static_cast<Text&>(o).layout(m.scale());  // as drawing it will: its box follows its size in pixels
            b = o.boxOrigin();
            break;
        default: break;
    }
    float s = o.kind == DisplayObject::Kind::Rect || o.kind == DisplayObject::Kind::RoundedRect ||
                      o.kind == DisplayObject::Kind::Circle
                  ? std::max(o.strokeWidth, 0.0f) / 2
                  : 0;
    box.addQuad(m, b.x - s, b.y - s, b.x + o.width + s, b.y + o.height + s);
    return true;
}

// The whole pixels of a w x h target that a box touches, with a pixel's margin.
SDL_Rect regionOf(const Box& box, int w, int h) {
    auto clampTo = [](float v, int hi) { return std::isfinite(v) ? std::clamp(int(v), 0, hi) : 0; };
    SDL_Rect r;
    r.x = clampTo(std::floor(box.x0) - 1, w);
    r.y = clampTo(std::floor(box.y0) - 1, h);
    r.w = clampTo(std::ceil(box.x1) + 1, w) - r.x;
    r.h = clampTo(std::ceil(box.y1) + 1, h) - r.y;
    return r;
}

// FNV-1a over what decides a masked object's picture.
struct Hasher {
    std::uint64_t value = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) value = (value ^ c[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const Affine& m) { add(m.a), add(m.b), add(m.c), add(m.d), add(m.tx), add(m.ty); }
};

// Adds everything that decides what o draws to h (the root's own placement and opacity are
// the caller's); false when that cannot be told: an object that draws itself, a snapshot that
// will draw its picture afresh.
bool hashContent(DisplayObject& o, Hasher& h, bool root) {
    h.add(int(o.kind));
    h.add(o.removed());
    if (o.removed()) return true;
    if (!root) {
        h.add(o.x), h.add(o.y), h.add(o.xScale), h.add(o.yScale), h.add(o.rotation), h.add(o.alpha);
        h.add(o.isVisible);
        if (const MaskState* mk = o.mask()) {
            h.add(mk->image);
            h.add(mk->width), h.add(mk->height), h.add(mk->x), h.add(mk->y), h.add(mk->rotation), h.add(mk->xScale), h.add(mk->yScale);
        }
    }
    h.add(o.isHitTestable), h.add(o.hasTouchHandler()), h.add(o.artLabel);
    h.add(o.anchorX), h.add(o.anchorY), h.add(o.width), h.add(o.height), h.add(int(o.blendMode));
    h.add(o.fill), h.add(o.stroke), h.add(o.strokeWidth);
    switch (o.kind) {
        case DisplayObject::Kind::Group: {
            const auto& children = static_cast<Group&>(o).children();
            h.add(children.size());
            for (const auto& c : children)
                if (!hashContent(*c, h, false)) return false;
            return true;
        }
        case DisplayObject::Kind::Image: {
            const auto& img = static_cast<Image&>(o);
            h.add(img.path), h.add(img.srcX), h.add(img.srcY), h.add(img.srcW), h.add(img.srcH);
            return true;
        }
        case DisplayObject::Kind::Sprite: {
            const auto& sp = static_cast<Sprite&>(o);
            h.add(sp.sheet ? sp.sheet->path : std::string());
            h.add(sp.sheetFrame());
            return true;
        }
        case DisplayObject::Kind::Rect:
        case DisplayObject::Kind::RoundedRect:
        case DisplayObject::Kind::Circle: h.add(static_cast<Shape&>(o).cornerRadius); return true;
        case DisplayObject::Kind::Text: {
            const auto& t = static_cast<Text&>(o);
            h.add(t.text()), h.add(t.version()), h.add(t.rasterScale()), h.add(t.options().font), h.add(t.options().size);
            h.add(t.options().width), h.add(int(t.options().align));
            return true;
        }
        case DisplayObject::Kind::Snapshot: {
            auto& s = static_cast<Snapshot&>(o);
            h.bytes(s.path.v.data(), sizeof(float) * s.path.v.size());
            return !s.dirty;
        }
        case DisplayObject::Kind::Custom: return false;
    }
    return false;
}

}  // namespace

Renderer::MaskCache& Renderer::cacheOf(DisplayObject& o) {
    MaskCache& cache = maskCaches_[&o];
    if (cache.owner.expired() || cache.owner.lock().get() != &o) {
        giveLayer(cache.layer);
        cache = {};
        cache.owner = o.shared_from_this();
    }
    cache.lastDrawn = frame_;
    return cache;
}

// Makes the cache's layer hold r; false when no layer can be had.
bool Renderer::fitLayer(MaskCache& cache, const SDL_Rect& r, const TargetState& outer) {
    if (cache.layer.w < r.w || cache.layer.h < r.h) {
        // A region that grows (a cloud drifting in) grows its layer by half at a time.
        auto grown = [](int has, int needs, int most) { return has >= needs ? has : std::max(needs, std::min(most, has * 3 / 2)); };
        int w = grown(cache.layer.w, r.w, outer.w), h = grown(cache.layer.h, r.h, outer.h);
        giveLayer(cache.layer);
        cache.layer = takeLayer(w, h);
    }
    return cache.layer.texture != nullptr;
}

// Composing a layer premultiplied needs the custom blend modes; a group at partial opacity
// drawn whole would show less of its overlapping parts than drawn piece by piece. A group
// is drawn from its picture once what it shows has stood still for a frame: drawn piece by
// piece until then, so that content that changes every frame costs no more than it did, and
// the frame that asks for the picture first does not also make it.
bool Renderer::drawsFromCache(DisplayObject& o, const Affine& m, float a) {
    if (!o.drawFromCache || o.kind != DisplayObject::Kind::Group || !customBlend_ || a < 254.5f / 255.0f) return false;
    MaskCache& cache = cacheOf(o);
    if (cache.lastLooked != frame_) {
        Box box;
        const TargetState outer = targets_.back();
        cache.region = extendBounds(o, m, box) ? regionOf(box, outer.w, outer.h) : SDL_Rect{0, 0, outer.w, outer.h};
        Hasher h;
        h.add(m);
        h.add(cache.region.x), h.add(cache.region.y), h.add(cache.region.w), h.add(cache.region.h);
        bool stable = hashContent(o, h, true);
        cache.use = stable && cache.seen == h.value && cache.region.w > 0 && cache.region.h > 0;
        cache.seen = h.value;
        cache.lastLooked = frame_;
    }
    return cache.use;
}

void Renderer::drawCached(DisplayObject& o, const Affine& m, float a) {
    const TargetState outer = targets_.back();
    MaskCache& cache = cacheOf(o);
    const SDL_Rect r = cache.region;
    if (!cache.valid || cache.signature != cache.seen) {
        const bool whole = targets_.size() == 1 && r.x == 0 && r.y == 0 && r.w == width_ && r.h == height_;
        if (whole && fadeLayer_.texture && !fadeLayerInUse_ && cache.layer.texture != fadeLayer_.texture) {
            giveLayer(cache.layer);
            cache.layer = fadeLayer_;
            fadeLayerInUse_ = true;
        }
        if (!fitLayer(cache, r, outer)) {
            cache.valid = false;
            drawContent(o, m, a);
            return;
        }
        // What a cover inside hides is left out here too: it may never have been drawn, and
        // its art never loaded.
        int inner = 0, within = -1;
        for (const auto& c : static_cast<Group&>(o).children()) findCover(*c, m, 1, inner, within);
        const int ordinal = ordinal_, cover = cover_;
        const size_t depth = coverDepth_;
        targets_.push_back({cache.layer.texture, r.w, r.h});
        ordinal_ = 0, cover_ = within, coverDepth_ = targets_.size();
        setTarget(cache.layer.texture);
        clearRegion(r.w, r.h);
        drawContent(o, Affine::translate(-float(r.x), -float(r.y)) * m, 1);
        targets_.pop_back();
        ordinal_ = ordinal, cover_ = cover, coverDepth_ = depth;
        cache.opaque = within >= 0 && whole;
        cache.signature = cache.seen;
        cache.valid = true;
        ++cachedGroupsDrawn_;
    }
    setTarget(outer.texture);
    if (mixOn_ && cache.opaque && o.blendMode == BlendMode::Normal && targets_.size() == 1)
        underlay_ = cache.layer;
    else
        composite(cache.layer, r, a, o.blendMode, cache.opaque);
}

// The mask's corners and the region of the target a masked object's layer covers: where both
// the mask and the content lie.
SDL_Rect Renderer::maskedRegion(DisplayObject& o, const Affine& m, Vec2 maskSize, int w, int h, Vec2 mq[4]) {
    // The mask stands about the object's centre (a group's origin); nothing shows outside it.
    MaskState& ms = *o.mask();
    Vec2 b = o.boxOrigin();
    Vec2 centre = o.kind == DisplayObject::Kind::Group ? Vec2{0, 0} : Vec2{b.x + o.width / 2, b.y + o.height / 2};
    float mw = ms.width > 0 ? ms.width : maskSize.x, mh = ms.height > 0 ? ms.height : maskSize.y;
    Affine mm = m * Affine::translate(centre.x + ms.x, centre.y + ms.y) * Affine::rotation(ms.rotation) *
                Affine::scaling(ms.xScale, ms.yScale);
    mq[0] = mm.apply({-mw / 2, -mh / 2}), mq[1] = mm.apply({mw / 2, -mh / 2});
    mq[2] = mm.apply({mw / 2, mh / 2}), mq[3] = mm.apply({-mw / 2, mh / 2});
    Box maskBox, contentBox;
    for (int i = 0; i < 4; ++i) maskBox.add(mq[i]);
    Box box = maskBox;
    if (extendBounds(o, m, contentBox)) {
        box.x0 = std::max(box.x0, contentBox.x0), box.y0 = std::max(box.y0, contentBox.y0);
        box.x1 = std::min(box.x1, contentBox.x1), box.y1 = std::min(box.y1, contentBox.y1);
    }
    return regionOf(box, w, h);
}

void Renderer::showSoon(const GroupPtr& group) {
    showSoon_ = group;
    showSoonFrame_ = frame_;
}

// The masked objects of a group about to be shown get their layers now, so that the first
// frame showing them makes none (making a layer can take longer than a frame), and then their
// pictures. At most one layer is made or drawn a frame: `made` and `drawn` are the counts when
// the frame's warming began.
void Renderer::warmLayers(DisplayObject& o, const Affine& parent, std::uint64_t made, std::uint64_t drawn) {
    if (layersMade_ != made || maskLayersDrawn_ != drawn || o.removed() || !o.isVisible || o.alpha <= 0) return;
    Affine m = parent * o.localTransform();
    if (MaskState* mk = o.mask()) {
        // The mask's size is enough: its picture may still be on its way.
        if (!Assets::find(mk->image).empty()) {
            Vec2 mq[4];
            SDL_Rect r = maskedRegion(o, m, Assets::imageSize(mk->image), width_, height_, mq);
            MaskCache& cache = cacheOf(o);
            if (r.w > 0 && r.h > 0 && (cache.layer.w < r.w || cache.layer.h < r.h)) {
                // Cleared once, so that the driver has its memory in place before it is drawn in.
                auto touch = [&](const Layer& l) {
                    if (!l.texture) return;
                    setTarget(l.texture);
                    clearRegion(l.w, l.h);
                };
                fitLayer(cache, r, {nullptr, width_, height_});
                touch(cache.layer);
                if (!customBlend_ || !coversRegion(mq, r)) {
                    Layer forMask = takeLayer(r.w, r.h);  // and one its mask will be drawn in
                    touch(forMask);
                    giveLayer(forMask);
                }
                setTarget(nullptr);
            } else if (const Tex* mt = !cache.valid && artUp(o) ? maskTexture(mk->image) : nullptr) {
                // Then drawn, once, when all it shows is up: the first frame showing an object
                // that stands still only composes it.
                targets_.assign(1, {nullptr, width_, height_});
                SDL_Rect at = maskedRegion(o, m, {float(mt->w), float(mt->h)}, width_, height_, mq);
                if (at.w > 0 && at.h > 0) refreshMasked(o, m, *mt, at, mq);
                setTarget(nullptr);
            }
        }
        return;
    }
    if (o.kind == DisplayObject::Kind::Group)
        for (const auto& c : static_cast<Group&>(o).children()) warmLayers(*c, m, made, drawn);
}

// Whether every picture the object shows is uploaded: drawing one that is not would load it
// on the spot.
bool Renderer::artUp(DisplayObject& o) {
    std::vector<std::pair<std::string, ArtKind>> needs;
    collectNeeds(o, 1, needs);
    for (const auto& key : needs) {
        auto it = art_.find(key);
        if (it == art_.end() || !it->second.texture || it->second.pending) return false;
    }
    return true;
}

void Renderer::drawMasked(DisplayObject& o, const Affine& m, float a, const Tex& mask) {
    const TargetState outer = targets_.back();
    Vec2 mq[4];
    SDL_Rect r = maskedRegion(o, m, {float(mask.w), float(mask.h)}, outer.w, outer.h, mq);
    if (r.w <= 0 || r.h <= 0) return;
    if (!refreshMasked(o, m, mask, r, mq)) {
        drawContent(o, m, a);
        return;
    }
    setTarget(outer.texture);
    composite(cacheOf(o).layer, r, a, o.blendMode);
}

// Brings a masked object's layer up to what it shows now, on the current target's region r;
// false if it can have no layer (its content is then drawn as it is).
bool Renderer::refreshMasked(DisplayObject& o, const Affine& m, const Tex& mask, const SDL_Rect& r, const Vec2 mq[4]) {
    const TargetState outer = targets_.back();
    MaskCache& cache = cacheOf(o);
    Hasher h;
    h.add(m);
    for (int i = 0; i < 4; ++i) h.add(mq[i].x), h.add(mq[i].y);
    h.add(r.x), h.add(r.y), h.add(r.w), h.add(r.h), h.add(mask.texture), h.add(customBlend_);
    bool stable = hashContent(o, h, true);
    bool same = cache.valid && stable && cache.signature == h.value;
    if (!same) {
        if (!fitLayer(cache, r, outer)) {
            cache.valid = false;
            return false;
        }
        // The content, at full opacity, moved so that the region's corner is the layer's.
        Affine shift = Affine::translate(-float(r.x), -float(r.y));
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = shift.apply(mq[i]);
        const SDL_Color white{255, 255, 255, 255};
        // A mask that covers the whole region multiplies the content straight from its picture;
        // one that does not is drawn into a layer first, which is clear where the mask is not.
        const bool direct = customBlend_ && coversRegion(mq, r);
        Layer maskLayer;
        if (!direct) {
            maskLayer = takeLayer(r.w, r.h);
            if (!maskLayer.texture) {
                cache.valid = false;
                return false;
            }
        }
        targets_.push_back({cache.layer.texture, r.w, r.h});
        setTarget(cache.layer.texture);
        clearRegion(r.w, r.h);
        drawContent(o, shift * m, 1);

        if (direct) {
            setTarget(cache.layer.texture);
            drawPicture(mask, corners, 0, 0, float(mask.w), float(mask.h), white, maskMultiply_);
        } else {
            setTarget(maskLayer.texture);
            clearRegion(r.w, r.h);
            drawPicture(mask, corners, 0, 0, float(mask.w), float(mask.h), white, SDL_BLENDMODE_NONE);
            if (customBlend_) {
                setTarget(cache.layer.texture);
                float w = float(r.w), hh = float(r.h), mu = w / float(maskLayer.w), mvv = hh / float(maskLayer.h);
                SDL_Vertex q[4] = {vtx({0, 0}, white, 0, 0), vtx({w, 0}, white, mu, 0), vtx({w, hh}, white, mu, mvv),
                                   vtx({0, hh}, white, 0, mvv)};
                geometry(maskLayer.texture, q, 4, kQuadIndices, 6, maskMultiply_);
            } else {
                multiplyByMaskOnCpu(cache.layer.texture, maskLayer.texture, r.w, r.h);
            }
            giveLayer(maskLayer);
        }
        targets_.pop_back();
        cache.signature = h.value;
        cache.valid = stable;
        ++maskLayersDrawn_;
    }
    return true;
}

// Whether every pixel of the region lies inside the mask's quad (its corners within the quad's
// four edges, which turn one way round a convex quad).
bool Renderer::coversRegion(const Vec2 mq[4], const SDL_Rect& r) {
    const Vec2 pts[4] = {{float(r.x), float(r.y)}, {float(r.x + r.w), float(r.y)}, {float(r.x + r.w), float(r.y + r.h)},
                         {float(r.x), float(r.y + r.h)}};
    float turn = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = mq[i], b = mq[(i + 1) % 4];
        for (const Vec2& p : pts) {
            const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            if (turn == 0) turn = cross > 0 ? 1.0f : cross < 0 ? -1.0f : 0.0f;
            if (cross * turn < 0) return false;
        }
    }
    return turn != 0;
}

void Renderer::multiplyByMaskOnCpu(SDL_Texture* content, SDL_Texture* mask, int w, int h) {
    std::vector<Uint32> px(size_t(w) * size_t(h)), mk(size_t(w) * size_t(h));
    SDL_Rect region{0, 0, w, h};
    setTarget(mask);
    SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_ARGB8888, mk.data(), w * 4);
    setTarget(content);
    SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    // The layer holds premultiplied colour; the mask scales only its alpha, and the colour is
    // stored straight, since the plain blend mode that composes it multiplies by alpha again.
    for (size_t i = 0; i < px.size(); ++i) {
        Uint32 k = mk[i] >> 24, p = px[i], a = (p >> 24) & 0xff;
        if (a == 0 || k == 0) {
            px[i] = 0;
            continue;
        }
        auto straight = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
        Uint32 ca = a * k / 255, cr = straight((p >> 16) & 0xff), cg = straight((p >> 8) & 0xff), cb = straight(p & 0xff);
        px[i] = (ca << 24) | (cr << 16) | (cg << 8) | cb;
    }
    SDL_Texture* upload = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!upload) return;
    SDL_UpdateTexture(upload, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, upload, nullptr, &region);
    SDL_DestroyTexture(upload);
}

// ---- what stands in for missing art -------------------------------------------------------

namespace {

bool artMissing(const DisplayObject& o) {
    if (o.kind == DisplayObject::Kind::Image) return Assets::find(static_cast<const Image&>(o).path).empty();
    if (o.kind == DisplayObject::Kind::Sprite) {
        const auto& sp = static_cast<const Sprite&>(o);
        return !sp.sheet || Assets::find(sp.sheet->path).empty();
    }
    return Assets::placeholderMode();  // a plain touch area: the scene's art is missing
}

// The object's own label, else its file's base name; a sheet frame keeps its number apart.
void labelOf(const DisplayObject& o, std::string& text, std::string& keep) {
    text = o.artLabel;
    keep.clear();
    if (o.kind == DisplayObject::Kind::Image) {
        if (text.empty()) text = std::filesystem::path(static_cast<const Image&>(o).path).filename().string();
    } else if (o.kind == DisplayObject::Kind::Sprite) {
        const auto& sp = static_cast<const Sprite&>(o);
        if (text.empty() && sp.sheet) text = std::filesystem::path(sp.sheet->path).filename().string();
        keep = "#" + std::to_string(sp.sheetFrame());
    }
}

// Box sizes in steps of about 3 %, never above the size itself, so that an animated box
// reuses a few labels instead of setting one every frame.
int sizeStep(float px) {
    if (px <= 48) return int(px);
    return std::max(48, int(std::exp2(std::floor(std::log2(px) * 24) / 24)));
}

}  // namespace

// Mirrors what touch finds: an invisible group is searched unless it is both hidden and not
// hit-testable, and an object in it takes touches when it is hit-testable and has a handler.
void Renderer::outlineHidden(DisplayObject& o, const Affine& m) {
    if (o.removed() || m.a * m.d - m.b * m.c == 0) return;
    if (o.kind == DisplayObject::Kind::Group) {
        if (!o.isVisible && !o.isHitTestable) return;
        auto& g = static_cast<Group&>(o);
        for (size_t i = 0; i < g.numChildren(); ++i) {
            ObjectPtr c = g.child(i);
            outlineHidden(*c, m * c->localTransform());
        }
        return;
    }
    if (o.isHitTestable && o.hasTouchHandler() && artMissing(o)) drawOutline(o, m);
}

// A light line and a dark one side by side inside the box, so that one of them shows on any
// colour, and the label along the top.
void Renderer::drawOutline(DisplayObject& o, const Affine& m) {
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (sx <= 0 || sy <= 0 || o.width <= 0 || o.height <= 0) return;
    Vec2 b = o.boxOrigin();
    auto ring = [&](float from, float to, SDL_Color c) {
        // Insets in device pixels, as local units along each axis, never past the middle.
        float ox = std::min(from / sx, o.width / 2), oy = std::min(from / sy, o.height / 2);
        float ix = std::min(to / sx, o.width / 2), iy = std::min(to / sy, o.height / 2);
        float l0 = b.x + ox, r0 = b.x + o.width - ox, t0 = b.y + oy, b0 = b.y + o.height - oy;
        float l1 = b.x + ix, r1 = b.x + o.width - ix, t1 = b.y + iy, b1 = b.y + o.height - iy;
        const float strips[4][4] = {{l0, t0, r0, t1}, {l0, b1, r0, b0}, {l0, t1, l1, b1}, {r1, t1, r0, b1}};
        SDL_Vertex v[16];
        int idx[24];
        for (int k = 0; k < 4; ++k) {
            const float* q = strips[k];
            v[k * 4 + 0] = vtx(m.apply({q[0], q[1]}), c);
            v[k * 4 + 1] = vtx(m.apply({q[2], q[1]}), c);
            v[k * 4 + 2] = vtx(m.apply({q[2], q[3]}), c);
            v[k * 4 + 3] = vtx(m.apply({q[0], q[3]}), c);
            for (int j = 0; j < 6; ++j) idx[k * 6 + j] = k * 4 + kQuadIndices[j];
        }
        geometry(white_, v, 16, idx, 24, SDL_BLENDMODE_BLEND);
    };
    ring(0, 1, {255, 255, 255, 230});
    ring(1, 2, {0, 0, 0, 190});
    // At the top, clear of the captions such areas often lie over.
    drawLabel(o, m, 1, true);
}

const Renderer::Tex& Renderer::label(const std::string& text, const std::string& keep, int w, int h, float largestPx) {
    auto key = std::make_tuple(text, keep, w, h, largestPx);
    if (auto it = labels_.find(key); it != labels_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Tex t;
    if (SDL_Surface* s = renderLabel(fitLabel(text, keep, w, h, largestPx))) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
    }
    t.lastUsed = frame_;
    return labels_[key] = t;
}

// The label stands upright at the screen's own pixels, centred on the box (or along its top),
// whatever the box's turn or mirroring; a dark copy one pixel down and right keeps it legible
// on light colours.
void Renderer::drawLabel(DisplayObject& o, const Affine& m, float a, bool atTop) {
    std::string text, keep;
    labelOf(o, text, keep);
    if (text.empty() && keep.empty()) return;
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    float bw = o.width * sx, bh = o.height * sy;
    if (std::fabs(m.b) > std::fabs(m.a)) std::swap(bw, bh);  // turned more than half way to upright
    if (!(bw >= 1 && bh >= 1) || bw > 16384 || bh > 16384) return;
    // An outline's label is a note at the top, smaller than a placeholder's name.
    const Tex& t = label(text, keep, sizeStep(bw), sizeStep(bh), atTop ? 16 : 28);
    if (!t.texture) return;
    Vec2 b = o.boxOrigin();
    Vec2 c = m.apply({b.x + o.width / 2, b.y + o.height / 2});
    float x0 = std::round(c.x - float(t.w) / 2);
    float y0 = std::round(atTop ? c.y - bh / 2 + float(kLabelPadPx) : c.y - float(t.h) / 2);
    for (int pass = 0; pass < 2; ++pass) {
        float d = pass == 0 ? 1.0f : 0.0f;
        SDL_Color col = pass == 0 ? vertexColor({0, 0, 0, 0.8f}, a, false) : vertexColor({1, 1, 1, 0.95f}, a, false);
        SDL_Vertex v[4] = {vtx({x0 + d, y0 + d}, col, 0, 0), vtx({x0 + d + float(t.w), y0 + d}, col, 1, 0),
                           vtx({x0 + d + float(t.w), y0 + d + float(t.h)}, col, 1, 1),
                           vtx({x0 + d, y0 + d + float(t.h)}, col, 0, 1)};
        geometry(t.texture, v, 4, kQuadIndices, 6, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::drawQuad(const std::string& name, const Vec2 corners[4], Color color, BlendMode blend) {
    SDL_Color c = vertexColor(color, 1, false);
    const SDL_BlendMode mode = blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (!name.empty()) {
        const Tex& t = image(name, 32, 32);
        if (t.texture) drawPicture(t, corners, 0, 0, float(t.w), float(t.h), c, mode);
        return;
    }
    SDL_Vertex v[4] = {vtx(corners[0], c, 0, 0), vtx(corners[1], c, 1, 0), vtx(corners[2], c, 1, 1), vtx(corners[3], c, 0, 1)};
    geometry(nullptr, v, 4, kQuadIndices, 6, mode);
}

// ---- reading back --------------------------------------------------------------------------

std::vector<std::uint8_t> Renderer::readPixels(int& w, int& h) {
    w = width_;
    h = height_;
    std::vector<std::uint8_t> px(size_t(w) * size_t(h) * 4);
    setTarget(nullptr);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    return px;
}

bool Renderer::savePNG(const std::filesystem::path& path) {
    int w, h;
    auto px = readPixels(w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // The screen is opaque; keep the file so.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace qv
