// A headless engine for one test: a fresh temp folder with a few test images as the assets
// root, another as the save folder, and the engine shut down again afterwards.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"

namespace qv::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// Images every engine test may use, under images/ of the assets root.
inline constexpr const char* kHalfMask = "images/halfmask.png";  // 100x100: left half white, right half black
inline constexpr const char* kGreyMask = "images/greymask.png";  // 100x100: mid grey all over
inline constexpr const char* kBlue = "images/blue.png";          // 60x40: opaque blue

class EngineFixture : public ::testing::Test {
protected:
    SystemInfo system;  // a derived fixture's constructor may change the screen
    std::filesystem::path root;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-engine-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::filesystem::create_directories(assets() / "images");
        writePng(kHalfMask, 100, 100, [](int x, int) { return x < 50 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}; });
        writePng(kGreyMask, 100, 100, [](int, int) { return Rgba{128, 128, 128, 255}; });
        writePng(kBlue, 60, 40, [](int, int) { return Rgba{0, 0, 255, 255}; });
        EngineConfig config{.headless = true, .system = system, .assetsRoot = assets(), .saveDir = root / "save", .seed = 7};
        ASSERT_TRUE(Engine::get().init(config));
    }

    void TearDown() override {
        Engine::get().shutdown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path assets() const { return root / "assets"; }
    static Group& stage() { return Engine::get().stage(); }
    static Renderer& renderer() { return Engine::get().renderer(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) Engine::get().step();
    }

    void writePng(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& colour) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = colour(x, y);
                auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = std::uint8_t(c.a);
            }
        EXPECT_EQ(IMG_SavePNG(s, (assets() / name).string().c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }

    // Draws the stage as a frame would and reads the screen back.
    void draw() {
        renderer().draw(stage(), false);
        pixels_ = renderer().readPixels(width_, height_);
    }
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
        const std::uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

}  // namespace qv::test
