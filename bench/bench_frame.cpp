// The benchmark. First the game's own scenes with stand-in art (SceneBench), then one typical
// frame drawn by the engine and the same frame drawn with plain SDL calls on the same renderer,
// timed interleaved, so that the engine's own overhead shows as a ratio. The last lines give
// every ratio with its bound.
//
// The typical frame: a background scaled to the screen, 40 alpha-blended sprites, one masked
// image and one snapshot with displaced corners. Fixtures are made at run time in a temporary
// assets root; each frame ends with a 1x1 read-back so that the GPU has finished it.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/SceneBench.hpp"
#include "engine/Assets.hpp"
#include "engine/Display.hpp"
#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenW = 1136, kScreenH = 726;
constexpr int kSprites = 40, kSpriteImages = 4, kSpriteSize = 100;
// kFrames must be a multiple of kBlock, since timing runs in whole blocks: 300 / 20 gives 15
// rounds for each path.
constexpr int kWarmup = 30, kFrames = 300, kBlock = 20;

// Deterministic noise, so that every run draws the same pictures.
struct Noise {
    // The fixtures and the layout each start a generator of their own from this seed, so changing
    // how many numbers one draws leaves the other as it was.
    std::uint32_t s = 12345;
    int next(int range) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % std::uint32_t(range));
    }
};

// RGBA32 means the bytes R, G, B, A in memory on any byte order, which is what put writes.
SDL_Surface* newSurface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

// Values are clamped, so callers may add noise that runs past either end; x and y are not checked
// and must lie inside the surface.
void put(SDL_Surface* s, int x, int y, int r, int g, int b, int a) {
    auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = Uint8(std::clamp(r, 0, 255));
    p[1] = Uint8(std::clamp(g, 0, 255));
    p[2] = Uint8(std::clamp(b, 0, 255));
    p[3] = Uint8(std::clamp(a, 0, 255));
}

// The directory must already exist. A failed save clears ok without stopping the rest. One
// generator runs through all the pictures, so adding or reordering noisy ones changes those that
// follow.
bool saveFixtures(const fs::path& images) {
    Noise noise;
    bool ok = true;

    // A gradient with noise: flat pictures would compress and sample unrealistically cheaply.
    SDL_Surface* bg = newSurface(1440, 726);
    for (int y = 0; y < bg->h; ++y)
        for (int x = 0; x < bg->w; ++x)
            put(bg, x, y, x * 255 / bg->w + noise.next(40) - 20, y * 255 / bg->h + noise.next(40) - 20,
                128 + int(60 * std::sin(x * 0.01 + y * 0.02)) + noise.next(30), 255);
    ok &= IMG_SaveJPG(bg, (images / "bench_bg.jpg").string().c_str(), 85) == 0;
    SDL_FreeSurface(bg);

    // Sprites: coloured discs whose alpha fades towards the rim, with a light bar on one
    // side so that a wrong rotation shows in the comparison.
    for (int i = 0; i < kSpriteImages; ++i) {
        SDL_Surface* s = newSurface(kSpriteSize, kSpriteSize);
        for (int y = 0; y < kSpriteSize; ++y)
            for (int x = 0; x < kSpriteSize; ++x) {
                // 49.5 and 50 are the middle and radius of a 100 pixel sprite, so they have to
                // change together with kSpriteSize. Halfway to the rim the alpha is 255 * (1 -
                // 0.25) = 191.
                float dx = float(x) - 49.5f, dy = float(y) - 49.5f;
                float d = std::sqrt(dx * dx + dy * dy) / 50.0f;
                int a = d >= 1 ? 0 : int(255 * (1 - d * d));
                if (x > 20 && x < 45 && y > 10 && y < 30) a = 255;
                int light = x > 20 && x < 45 && y > 10 && y < 30 ? 255 : 0;
                // Adding 255 for the bar pushes all three channels to the clamp, so it comes out
                // pure white whatever the disc's colour.
                put(s, x, y, 60 * i + noise.next(60) + light, 200 - 40 * i + noise.next(50) + light, (x * 2 + y) % 256 + light, a);
            }
        ok &= IMG_SavePNG(s, (images / ("bench_sprite" + std::to_string(i) + ".png")).string().c_str()) == 0;
        SDL_FreeSurface(s);
    }

    // The masked picture (opaque) and its greyscale mask (a soft-edged ellipse).
    SDL_Surface* picture = newSurface(320, 240);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) put(picture, x, y, (x ^ y) & 255, noise.next(256), 255 - x * 255 / 320, 255);
    ok &= IMG_SavePNG(picture, (images / "bench_picture.png").string().c_str()) == 0;
    SDL_FreeSurface(picture);

    SDL_Surface* mask = newSurface(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The half axes are 128 and 100, so the ellipse touches the sides but leaves black
            // above and below. Brightness is full up to d = 0.75 and 0 from d = 1. Alpha stays 255
            // here because the mask's information is in its brightness until loadMask moves it.
            float dx = (float(x) - 127.5f) / 128, dy = (float(y) - 127.5f) / 100;
            float d = std::sqrt(dx * dx + dy * dy);
            int v = int(255 * std::clamp((1.0f - d) * 4.0f, 0.0f, 1.0f));
            put(mask, x, y, v, v, v, 255);
        }
    ok &= IMG_SavePNG(mask, (images / "bench_mask.png").string().c_str()) == 0;
    SDL_FreeSurface(mask);

    // Two pictures with partial alpha for the snapshot.
    for (int i = 0; i < 2; ++i) {
        SDL_Surface* s = newSurface(180, 140);
        // In each run of 40 columns the first 8 get alpha 255 - 160 = 95 and the others 255, so
        // the cards show partly through each other where they overlap.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                put(s, x, y, 255 * i + noise.next(64) - 32, x + y, 255 - 200 * i, 255 - (x % 40 < 8 ? 160 : 0));
        ok &= IMG_SavePNG(s, (images / ("bench_card" + std::to_string(i) + ".png")).string().c_str()) == 0;
        SDL_FreeSurface(s);
    }
    return ok;
}

// Where everything stands, shared by the engine scene and the plain drawing.
struct SpritePlace {
    // Indexes the sprite pictures, 0 to kSpriteImages - 1. x and y are the sprite's centre, and
    // rotation is in degrees.
    int image;
    float x, y, rotation, alpha;
};

// Positions are centres in pixels. The mask's is relative to the picture's centre and the cards'
// to the snapshot's centre. Both drawing paths read their numbers from here, so a change made here
// reaches both.
struct Layout {
    std::array<SpritePlace, kSprites> sprites{};
    // The masked picture.
    float pictureX = 300, pictureY = 480, pictureW = 320, pictureH = 240;
    float maskX = 20, maskY = -10, maskRotation = 15, maskW = 280, maskH = 220;
    // The snapshot, its two cards and its corner offsets (TL, BL, BR, TR).
    float snapX = 850, snapY = 250, snapW = 320, snapH = 240;
    float cardX[2] = {-60, 60}, cardY[2] = {-40, 40}, cardW = 180, cardH = 140;
    // Pairs of x and y, added to the corner before displacement: the first pair moves the top left
    // 30 left and 10 down.
    std::array<float, 8> corners{-30, 10, 15, 25, 40, -20, -10, -35};

    // Ten columns by four rows, shifted a little by noise: sprite 23 starts from column 3, row 2,
    // at (396, 410). Every third sprite draws a rotation and every fourth gets alpha 0.6, so
    // sprite 12 has both and the frame covers plain, turned and translucent copies.
    Layout() {
        Noise noise;
        for (int i = 0; i < kSprites; ++i) {
            auto& s = sprites[size_t(i)];
            s.image = i % kSpriteImages;
            s.x = float(60 + (i % 10) * 112 + noise.next(30));
            s.y = float(70 + (i / 10) * 170 + noise.next(40));
            s.rotation = i % 3 == 0 ? float(noise.next(360)) : 0;
            s.alpha = i % 4 == 0 ? 0.6f : 1;
        }
    }
};

// saveFixtures spells the same file names without the directory, so a change of name has to be
// made in both places.
std::string spriteName(int i) { return "images/bench_sprite" + std::to_string(i) + ".png"; }
std::string cardName(int i) { return "images/bench_card" + std::to_string(i) + ".png"; }

// Adds the objects in the order PlainFrame::draw paints them: background, sprites, masked picture,
// snapshot. They overlap, so a different order on one side would give a different picture.
void buildStage(qv::Group& stage, const Layout& l) {
    auto bg = qv::newImage(&stage, "images/bench_bg.jpg", kScreenW, kScreenH);
    bg->x = kScreenW / 2.0f;
    bg->y = kScreenH / 2.0f;
    for (const auto& p : l.sprites) {
        auto s = qv::newImage(&stage, spriteName(p.image), kSpriteSize, kSpriteSize);
        s->x = p.x;
        s->y = p.y;
        s->rotation = p.rotation;
        s->alpha = p.alpha;
    }
    auto pic = qv::newImage(&stage, "images/bench_picture.png", l.pictureW, l.pictureH);
    pic->x = l.pictureX;
    pic->y = l.pictureY;
    pic->setMask("images/bench_mask.png", l.maskW, l.maskH);
    pic->setMaskPosition(l.maskX, l.maskY);
    pic->setMaskRotation(l.maskRotation);

    auto snap = qv::newSnapshot(&stage, l.snapW, l.snapH);
    snap->x = l.snapX;
    snap->y = l.snapY;
    for (int i = 0; i < 2; ++i) {
        // The cards go into the snapshot's inner group, whose origin is its centre, so -60 means
        // 60 left of the middle.
        auto card = qv::newImage(snap->group.get(), cardName(i), l.cardW, l.cardH);
        card->x = l.cardX[i];
        card->y = l.cardY[i];
    }
    snap->path.v = l.corners;
}

// Loads through the engine's own asset code, so both paths start from the same decoded pixels. The
// caller owns the texture. A failed load gives null, which PlainFrame::ready catches.
SDL_Texture* loadTexture(SDL_Renderer* r, const std::string& name) {
    SDL_Surface* s = qv::Assets::loadSurface(name);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

// The mask as the engine keeps it: brightness as alpha on white.
SDL_Texture* loadMask(SDL_Renderer* r, const std::string& name) {
    SDL_Surface* s = qv::Assets::loadSurface(name);
    if (!s) return nullptr;
    qv::Assets::brightnessToAlpha(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

// Turns a centre into SDL's top left corner: the masked picture, 320x240 at (300, 480), starts at
// (140, 360).
SDL_FRect centred(float x, float y, float w, float h) { return {x - w / 2, y - h / 2, w, h}; }

// The same frame with plain SDL calls: copies for pictures, render targets and custom blend
// modes for the mask and the snapshot.
class PlainFrame {
public:
    // Loads and creates everything up front, so draw pays for drawing alone. A failure only leaves
    // a null pointer, so ready must be asked before draw is called.
    PlainFrame(SDL_Renderer* r, const Layout& l) : r_(r), l_(l) {
        bg_ = loadTexture(r, "images/bench_bg.jpg");
        for (int i = 0; i < kSpriteImages; ++i) sprites_[size_t(i)] = loadTexture(r, spriteName(i));
        picture_ = loadTexture(r, "images/bench_picture.png");
        mask_ = loadMask(r, "images/bench_mask.png");
        // Both layers are as large as the screen, so screen positions serve in them unchanged and
        // the final copy needs no scaling.
        content_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenW, kScreenH);
        maskLayer_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenW, kScreenH);
        snapshot_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(l.snapW), int(l.snapH));
        // The engine's own blend modes are used so that both paths combine pixels by the same
        // formula.
        premultiplied_ = qv::Renderer::premultipliedMode();
        maskMultiply_ = qv::Renderer::maskMultiplyMode();
        if (snapshot_) {
            // The snapshot's picture is drawn once, as the engine keeps it until it changes.
            SDL_SetRenderTarget(r, snapshot_);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
            for (int i = 0; i < 2; ++i) {
                SDL_Texture* card = loadTexture(r, cardName(i));
                // Moves the origin from the snapshot's centre to the texture's corner: the first
                // card's centre lands at (160 - 60, 120 - 40) = (100, 80).
                SDL_FRect dst = centred(l.snapW / 2 + l.cardX[i], l.snapH / 2 + l.cardY[i], l.cardW, l.cardH);
                // Blending onto a clear target leaves colours already multiplied by their alpha,
                // which is why the snapshot is later drawn with the premultiplied mode and not
                // with SDL_BLENDMODE_BLEND.
                SDL_SetTextureBlendMode(card, SDL_BLENDMODE_BLEND);
                SDL_RenderCopyF(r, card, nullptr, &dst);
                // SDL may only have queued the copy; the flush issues it before the card's texture
                // is destroyed.
                SDL_RenderFlush(r);
                SDL_DestroyTexture(card);
            }
            SDL_SetRenderTarget(r, nullptr);
        }
    }
    ~PlainFrame() {
        for (SDL_Texture* t : {bg_, picture_, mask_, content_, maskLayer_, snapshot_}) SDL_DestroyTexture(t);
        for (SDL_Texture* t : sprites_) SDL_DestroyTexture(t);
    }
    // The destructor frees the textures, so a copy would free them a second time.
    PlainFrame(const PlainFrame&) = delete;
    PlainFrame& operator=(const PlainFrame&) = delete;

    bool ready() const {
        return bg_ && picture_ && mask_ && content_ && maskLayer_ && snapshot_ &&
               std::all_of(sprites_.begin(), sprites_.end(), [](SDL_Texture* t) { return t != nullptr; });
    }

    // Paints in the order of buildStage and leaves the window as the render target. It does not
    // present; the caller's read-back ends the frame.
    void draw() {
        SDL_SetRenderTarget(r_, nullptr);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);

        SDL_FRect screen{0, 0, float(kScreenW), float(kScreenH)};
        SDL_SetTextureBlendMode(bg_, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r_, bg_, nullptr, &screen);

        for (const auto& p : l_.sprites) {
            SDL_Texture* t = sprites_[size_t(p.image)];
            SDL_FRect dst = centred(p.x, p.y, kSpriteSize, kSpriteSize);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            // Alpha belongs to the texture, not to the copy, and ten sprites share each texture,
            // so it is set before each one. 0.6 becomes 153.
            SDL_SetTextureAlphaMod(t, Uint8(std::lround(p.alpha * 255)));
            // A null centre turns the sprite about the middle of dst.
            if (p.rotation != 0)
                SDL_RenderCopyExF(r_, t, nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(r_, t, nullptr, &dst);
        }

        drawMasked();
        drawSnapshot();
    }

private:
    // Three passes: the picture into content_, the mask into maskLayer_, then the layer multiplied
    // into content_ and the result laid on the window. The mask is smaller than the picture and
    // turned, so multiplying by its rectangle alone would leave the picture untouched outside it.
    // In a full layer those pixels are transparent and cut the picture away.
    void drawMasked() {
        SDL_SetRenderTarget(r_, content_);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        SDL_FRect dst = centred(l_.pictureX, l_.pictureY, l_.pictureW, l_.pictureH);
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r_, picture_, nullptr, &dst);

        SDL_SetRenderTarget(r_, maskLayer_);
        // Clears with the transparent colour set above, since the draw colour stays with the
        // renderer when the target changes.
        SDL_RenderClear(r_);
        // The offset counts from the picture's centre, so the mask's centre is (320, 470).
        SDL_FRect mdst = centred(l_.pictureX + l_.maskX, l_.pictureY + l_.maskY, l_.maskW, l_.maskH);
        // Without blending, the mask's alpha replaces the cleared pixels as it is.
        SDL_SetTextureBlendMode(mask_, SDL_BLENDMODE_NONE);
        SDL_RenderCopyExF(r_, mask_, nullptr, &mdst, l_.maskRotation, nullptr, SDL_FLIP_NONE);

        // Back to the picture drawn in the first pass. There must be no clear here, or it would be
        // lost.
        SDL_SetRenderTarget(r_, content_);
        SDL_SetTextureBlendMode(maskLayer_, maskMultiply_);
        SDL_RenderCopy(r_, maskLayer_, nullptr, nullptr);

        SDL_SetRenderTarget(r_, nullptr);
        // The picture was blended onto a clear target, so its colours already carry their alpha;
        // plain blending would apply it twice and darken the soft edges.
        SDL_SetTextureBlendMode(content_, premultiplied_);
        SDL_RenderCopy(r_, content_, nullptr, nullptr);
    }

    // The picture as a grid between the displaced corners, so that it bends smoothly.
    void drawSnapshot() {
        // 8 by 8 cells make 81 vertices and 128 triangles. With just two triangles the picture
        // would kink along the diagonal once the corners are displaced.
        constexpr int n = 8;
        const auto& c = l_.corners;
        float x0 = l_.snapX - l_.snapW / 2, y0 = l_.snapY - l_.snapH / 2;
        // The undisplaced corner is (690, 130), so the top left ends at (660, 140) and the bottom
        // left at (705, 395).
        SDL_FPoint tl{x0 + c[0], y0 + c[1]}, bl{x0 + c[2], y0 + l_.snapH + c[3]};
        SDL_FPoint br{x0 + l_.snapW + c[4], y0 + l_.snapH + c[5]}, tr{x0 + l_.snapW + c[6], y0 + c[7]};
        std::array<SDL_Vertex, (n + 1) * (n + 1)> v;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // u runs along the top and bottom edges and w between the two points found there,
                // so the middle vertex is the mean of the four corners. The same pair serves as
                // the texture coordinate.
                float u = float(i) / n, w = float(j) / n;
                SDL_FPoint top{tl.x + (tr.x - tl.x) * u, tl.y + (tr.y - tl.y) * u};
                SDL_FPoint bottom{bl.x + (br.x - bl.x) * u, bl.y + (br.y - bl.y) * u};
                v[size_t(j * (n + 1) + i)] = {{top.x + (bottom.x - top.x) * w, top.y + (bottom.y - top.y) * w}, {255, 255, 255, 255}, {u, w}};
            }
        std::array<int, n * n * 6> idx;
        size_t k = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // q is the cell's top left vertex, and the row below lies n + 1 = 9 further on.
                // For i = 1, j = 0 the triangles are 1, 2, 11 and 1, 11, 10.
                int q = j * (n + 1) + i;
                for (int d : {q, q + 1, q + n + 2, q, q + n + 2, q + n + 1}) idx[k++] = d;
            }
        SDL_SetTextureBlendMode(snapshot_, premultiplied_);
        SDL_RenderGeometry(r_, snapshot_, v.data(), int(v.size()), idx.data(), int(idx.size()));
    }

    SDL_Renderer* r_;
    // Held by reference, so the layout has to outlive this object.
    const Layout& l_;
    SDL_Texture* bg_ = nullptr;
    std::array<SDL_Texture*, kSpriteImages> sprites_{};
    SDL_Texture *picture_ = nullptr, *mask_ = nullptr;
    SDL_Texture *content_ = nullptr, *maskLayer_ = nullptr, *snapshot_ = nullptr;
    SDL_BlendMode premultiplied_{}, maskMultiply_{};
};

// Makes the GPU finish the frame.
void finish(SDL_Renderer* r) {
    // SDL queues its commands, so without the read-back a timer could stop while the drawing is
    // still to be done.
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// Switches to the window first, so that the pixels never come from a layer left as the target.
// Four bytes a pixel, rows without padding.
std::vector<Uint8> screenPixels(SDL_Renderer* r) {
    std::vector<Uint8> px(size_t(kScreenW) * kScreenH * 4);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kScreenW * 4);
    return px;
}

// Takes a copy because it sorts. The list must not be empty. For 300 times the result is the mean
// of the 150th and 151st, so a few slow frames hardly move it.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Milliseconds on a clock that never steps back. The callable must include finish for the GPU's
// work to count.
template <typename Fn>
double timeFrame(Fn&& fn) {
    auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The typical frame; false when it could not be drawn.
bool syntheticFrame(double& ratio) {
    // Writes fixtures, starts the engine on them, builds both versions of the frame, compares them
    // once and then times them. ratio is set only when the timing has run.
    std::error_code ec;
    // The process id keeps two benchmarks running at once out of each other's files.
    fs::path root = fs::temp_directory_path() / ("quorvane-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "images", ec);
    if (ec || !saveFixtures(root / "images")) {
        std::fprintf(stderr, "bench: cannot write fixtures under %s\n", root.string().c_str());
        return false;
    }

    qv::EngineConfig config;
    config.headless = true;
    config.assetsRoot = root;
    config.saveDir = root / "saves";
    config.seed = 1;
    // Waiting for the display would stretch both paths to the refresh interval and hide the
    // difference.
    config.vsync = false;
    config.system.screenWidth = kScreenW;
    config.system.screenHeight = kScreenH;
    qv::Engine& engine = qv::Engine::get();
    if (!engine.init(config)) return false;
    qv::Renderer& renderer = engine.renderer();
    SDL_Renderer* sdl = renderer.sdl();
    std::printf("renderer: %s, custom blend modes: %s\n", renderer.driverName().c_str(),
                renderer.customBlendSupported() ? "yes" : "no");
    if (!renderer.customBlendSupported()) std::printf("note: the engine masks on the CPU here; the plain path does not\n");

    Layout layout;
    buildStage(engine.stage(), layout);
    bool ok = true;
    {
        // The inner block destroys the plain textures before the engine is shut down, and the
        // layout, declared outside it, outlives them.
        PlainFrame plain(sdl, layout);
        if (!plain.ready()) {
            std::fprintf(stderr, "bench: cannot make the plain SDL textures: %s\n", SDL_GetError());
            ok = false;
        } else {
            auto engineFrame = [&] {
                renderer.draw(engine.stage(), false);
                finish(sdl);
            };
            auto plainFrame = [&] {
                plain.draw();
                finish(sdl);
            };

            // Both must draw the same picture, or the comparison means nothing.
            engineFrame();
            auto a = screenPixels(sdl);
            plainFrame();
            auto b = screenPixels(sdl);
            long off = 0;
            // Counts single channels, so one wrong pixel can add up to four. Differences up to 8
            // pass as rounding. The share is only printed; a large one does not fail the run.
            for (size_t i = 0; i < a.size(); ++i) off += std::abs(int(a[i]) - int(b[i])) > 8;
            std::printf("frames differ in %.3f%% of channels (tolerance 8)\n", 100.0 * double(off) / double(a.size()));

            // Untimed frames keep first-use costs out of the figures.
            for (int i = 0; i < kWarmup; ++i) {
                engineFrame();
                plainFrame();
            }
            std::vector<double> engineMs, plainMs;
            // Alternating blocks spread slow drift, such as a changing clock speed, over both
            // paths, while only the first frame of a block follows a frame of the other path.
            for (int done = 0; done < kFrames; done += kBlock) {
                for (int i = 0; i < kBlock; ++i) engineMs.push_back(timeFrame(engineFrame));
                for (int i = 0; i < kBlock; ++i) plainMs.push_back(timeFrame(plainFrame));
            }
            double e = median(engineMs), p = median(plainMs);
            std::printf("frames timed: %d each, in blocks of %d\n", kFrames, kBlock);
            std::printf("engine median frame: %.3f ms\n", e);
            std::printf("plain SDL median frame: %.3f ms\n", p);
            // 1.2 means that the engine's median frame takes a fifth longer than the plain one.
            ratio = e / p;
        }
    }
    engine.shutdown();
    fs::remove_all(root, ec);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a value already in the environment, so another driver can be chosen from
    // outside. This has to come before SDL starts its video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // the window's loop, with no display
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Returns before any other benchmark has run, so the walk's memory figures hold nothing left
    // over from them.
    if (argc > 1 && std::string(argv[1]) == "--memory-walk") return bench::memoryWalk();
    std::error_code ec;
    // The link names the running binary whatever the working directory; argv[0] is used only when
    // it cannot be read.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = argv[0];

    bench::SceneFigures f;
    bool scenes = bench::sceneBenchmarks(self.string(), f);
    double frame = 0;
    // Runs even if the scenes failed, so one broken part does not hide the other's figure.
    bool typical = syntheticFrame(frame);
    if (scenes) {
        std::printf("masked/plain-SDL idle frame ratio: %.2f at 1136x726 with @1x art (bound 1.2)\n", f.idleRatio1x);
        std::printf("masked/plain-SDL idle frame ratio: %.2f at 2272x1452 with @2x art (bound 1.2)\n", f.idleRatio2x);
        std::printf("scene-change worst/median frame ratio: %.2f with @2x art (bound 1.5)\n", f.changeRatio);
        std::printf("memory all-scenes/two-scenes ratio: %.2f (bound 1.3)\n", f.memoryRatio);
        std::printf("paced loop frames/refreshes: %.2f, CPU time over wall time %.2f (bound 1.05)\n", f.pacedRatio, f.cpuShare);
    }
    if (typical) std::printf("engine/plain-SDL frame time ratio: %.2f (bound 1.2)\n", frame);
    // The exit code says whether both parts ran, not whether the ratios kept to the bounds, which
    // are only printed.
    return scenes && typical ? 0 : 1;
}
