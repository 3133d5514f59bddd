// Draws the display list with SDL's renderer.
//
// Everything is drawn as triangles in device pixels, so rotation, non-uniform scale and
// displaced corners all take one path. A masked object is drawn into an offscreen layer,
// multiplied by its mask and composed back premultiplied; a snapshot draws its group into a
// picture of its own once and then draws that picture as a mesh.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Display.hpp"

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
    std::string driverName() const;

    void drawQuad(const std::string& image, const Vec2 corners[4], Color color, BlendMode blend) override;

private:
    struct Tex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool placeholder = false;  // drawn in place of a missing file
    };
    struct Layer {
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

    const Tex& image(const std::string& name, float w, float h);
    const Tex* maskTexture(const std::string& name);
    SDL_Texture* takeLayer(int w, int h);
    void giveLayer(SDL_Texture* t);
    void setTarget(SDL_Texture* t, int w, int h);
    void composite(SDL_Texture* layer, int w, int h, float alpha, BlendMode blend);
    void multiplyByMaskOnCpu(SDL_Texture* content, SDL_Texture* mask, int w, int h);
    void geometry(SDL_Texture* tex, const SDL_Vertex* v, int n, const int* idx, int ni, SDL_BlendMode mode);
    void sweepCaches();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
    bool customBlend_ = false, customBlendAvailable_ = false;
    SDL_BlendMode premultiplied_{}, premultipliedAdd_{}, maskMultiply_{};
    SDL_Texture* white_ = nullptr;  // shapes draw with it: untextured geometry ignores additive blending on some renderers
    std::map<std::string, Tex> images_;
    std::map<std::string, Tex> masks_;
    std::map<std::tuple<std::string, std::string, int, int, float>, Tex> labels_;  // text, kept tail, box, largest size
    std::map<const DisplayObject*, CachedPicture> pictures_;
    std::vector<Layer> freeLayers_;
    struct TargetState {
        SDL_Texture* texture;
        int w, h;
    };
    std::vector<TargetState> targets_;
    unsigned frame_ = 0;
};

}  // namespace qv
