// Art as the engine reads it: sizes from file headers, and decoding on worker threads.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "EngineFixture.hpp"
#include "engine/Assets.hpp"

namespace qv {
namespace {

using test::Rgba;

class ArtTest : public test::EngineFixture {
protected:
    std::filesystem::path file(const std::string& name) const { return assets() / name; }
    void writeJpg(const std::string& name, int w, int h) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        EXPECT_EQ(IMG_SaveJPG(s, file(name).string().c_str(), 90), 0);
        SDL_FreeSurface(s);
    }
    void writeBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string readBytes(const std::string& name, size_t n) const {
        std::ifstream in(file(name), std::ios::binary);
        std::string s(n, '\0');
        in.read(s.data(), std::streamsize(n));
        s.resize(size_t(in.gcount()));
        return s;
    }
};

TEST_F(ArtTest, SizesComeFromTheHeadersOfPngAndJpegAndNothingElse) {
    writePng("images/a.png", 37, 21, [](int, int) { return Rgba{1, 2, 3, 255}; });
    writeJpg("images/b.jpg", 50, 30);
    writeBytes("images/cut.png", readBytes("images/a.png", 20));   // the signature, but no whole header
    writeBytes("images/cut.jpg", readBytes("images/b.jpg", 30));   // segments, but no frame
    writeBytes("images/text.png", "not a picture at all, only words");
    struct Case {
        const char* name;
        bool known;
        int w, h;
    };
    for (const Case& c : {Case{"images/a.png", true, 37, 21}, Case{"images/b.jpg", true, 50, 30}, Case{"images/cut.png", false, 0, 0},
                          Case{"images/cut.jpg", false, 0, 0}, Case{"images/text.png", false, 0, 0}}) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        EXPECT_EQ(readImageHeaderSize(file(c.name), w, h), c.known);
        if (c.known) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
    EXPECT_EQ(Assets::imageSize("images/b.jpg").x, 50);
    EXPECT_EQ(Assets::imageSize("images/b.jpg").y, 30);
    // A file that is no picture decodes to nothing either: the stand-in size.
    EXPECT_EQ(Assets::imageSize("images/text.png").x, 100);
}

TEST_F(ArtTest, WorkersDecodeWhatIsAskedAndTakingWaitsOrDecodesInPlace) {
    writePng("images/clear.png", 8, 6, [](int x, int) { return x == 0 ? Rgba{0, 0, 0, 0} : Rgba{255, 0, 0, 255}; });
    writeJpg("images/solid.jpg", 20, 10);
    using Kind = ArtDecoder::Kind;
    ArtDecoder decoder(2);
    decoder.request("images/clear.png", file("images/clear.png"), Kind::Image);
    decoder.request("images/solid.jpg", file("images/solid.jpg"), Kind::Image);
    decoder.request("images/halfmask.png", file("images/halfmask.png"), Kind::Mask);
    decoder.drain();
    EXPECT_TRUE(decoder.ready("images/solid.jpg", Kind::Image));
    EXPECT_EQ(decoder.readyNames().size(), 3u);

    ArtDecoder::Result solid = decoder.take("images/solid.jpg", file("images/solid.jpg"), Kind::Image);
    ASSERT_NE(solid.surface, nullptr);
    EXPECT_EQ(solid.surface->w, 20);
    EXPECT_EQ(solid.surface->format->format, Uint32(SDL_PIXELFORMAT_RGBA32));
    EXPECT_TRUE(solid.opaque);
    EXPECT_FALSE(decoder.requested("images/solid.jpg", Kind::Image));  // taken: gone from the decoder
    SDL_FreeSurface(solid.surface);

    ArtDecoder::Result clear = decoder.take("images/clear.png", file("images/clear.png"), Kind::Image);
    ASSERT_NE(clear.surface, nullptr);
    EXPECT_FALSE(clear.opaque);
    SDL_FreeSurface(clear.surface);

    // A mask: white, its brightness as alpha.
    ArtDecoder::Result mask = decoder.take("images/halfmask.png", file("images/halfmask.png"), Kind::Mask);
    ASSERT_NE(mask.surface, nullptr);
    const auto* px = static_cast<const Uint8*>(mask.surface->pixels);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 255);                    // the light half
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[99 * 4 + 3], 0);             // the dark half
    SDL_FreeSurface(mask.surface);

    // Never asked for: decoded there and then; a file that is no picture gives nothing.
    ArtDecoder::Result blue = decoder.take("images/blue.png", file("images/blue.png"), Kind::Image);
    ASSERT_NE(blue.surface, nullptr);
    EXPECT_EQ(blue.surface->h, 40);
    SDL_FreeSurface(blue.surface);
    writeBytes("images/broken.png", "broken");
    EXPECT_EQ(decoder.take("images/broken.png", file("images/broken.png"), Kind::Image).surface, nullptr);
}

// Dropped requests free their pictures, even those a worker is decoding at the moment (the
// leak checker holds this), and what is kept stays; so do pictures handed back.
TEST_F(ArtTest, DroppedRequestsAndPicturesHandedBackAreFreed) {
    using Kind = ArtDecoder::Kind;
    for (int i = 0; i < 12; ++i)
        writePng("images/p" + std::to_string(i) + ".png", 300, 200, [i](int x, int y) { return Rgba{x & 255, y & 255, i, 255}; });
    {
        ArtDecoder decoder(3);
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 12; ++i) {
                std::string name = "images/p" + std::to_string(i) + ".png";
                decoder.request(name, file(name), Kind::Image);
            }
            decoder.keepOnly([](const std::string& name, Kind) { return name == "images/p0.png"; });
        }
        decoder.drain();
        EXPECT_TRUE(decoder.requested("images/p0.png", Kind::Image));
        EXPECT_FALSE(decoder.requested("images/p5.png", Kind::Image));
        for (int i = 1; i < 12; ++i) {
            std::string name = "images/p" + std::to_string(i) + ".png";
            decoder.request(name, file(name), Kind::Image);
        }
    }  // destroyed with requests queued, under way and done

    // Pictures handed back are freed by a worker, or at once where there is none, or at the
    // latest with the decoder.
    for (int workers : {0, 2}) {
        ArtDecoder decoder(workers);
        for (int i = 0; i < 8; ++i) decoder.discard(SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32));
        decoder.discard(nullptr);
    }
}

}  // namespace
}  // namespace qv
