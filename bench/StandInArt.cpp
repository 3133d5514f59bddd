/*
 * Turns a tree of display objects into a list of picture names with pixel sizes, then writes a
 * synthetic picture for each name. Collecting recurses through groups and snapshots and merges
 * repeated names into the caller's list, so several trees can be gathered before anything is
 * written. Writing first compares the list with a manifest kept beside the pictures and draws only
 * when they differ. The new manifest goes out last, once each picture has been saved, so a run
 * that fails never records its list as done.
 */
#include "bench/StandInArt.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace bench {

namespace {

constexpr int kLargest = 4096;

// A name used in several places keeps the largest width and the largest height, each on its own:
// 100x50 and 60x80 give 100x80. An object without a size still gets one pixel. Names with ".." are
// skipped because they could lead the writer out of its root, and a name once used as a mask stays
// one.
void add(ArtList& out, const std::string& name, float w, float h, bool mask) {
    if (name.empty() || name.find("..") != std::string::npos) return;
    ArtPiece& p = out[name];
    p.w = std::clamp(std::max(p.w, int(std::ceil(w))), 1, kLargest);
    p.h = std::clamp(std::max(p.h, int(std::ceil(h))), 1, kLargest);
    p.mask = p.mask || mask;
}

// The scale k is replaced, not multiplied, on reaching scenes, and is passed by value, so siblings
// outside that subtree keep theirs. An image 100 units wide under scenes at density 2 asks for 200
// pixels.
void walk(qv::DisplayObject& o, const qv::DisplayObject* scenes, float k, float density, ArtList& out) {
    if (&o == scenes) k = density;
    using Kind = qv::DisplayObject::Kind;
    if (const qv::MaskState* mk = o.mask()) {
        // A mask without a size of its own is drawn at its picture's: as large as what it masks,
        // or the whole scene for a group.
        float w = mk->width > 0 ? mk->width : (o.width > 0 ? o.width : 1440);
        float h = mk->height > 0 ? mk->height : (o.height > 0 ? o.height : 726);
        add(out, mk->image, w * k, h * k, true);
    }
    if (o.kind == Kind::Image) {
        const auto& img = static_cast<const qv::Image&>(o);
        // A frame at x 200, 100 wide, at density 2 asks for (200 + 100 + 1) * 2 = 602 pixels; add
        // keeps the maximum, so the farthest frame seen decides.
        if (img.srcW > 0)  // a frame of a sheet: the sheet reaches at least past it
            add(out, img.path, (img.srcX + img.srcW + 1) * k, (img.srcY + img.srcH + 1) * k, false);
        else
            add(out, img.path, o.width * k, o.height * k, false);
    } else if (o.kind == Kind::Sprite) {
        const auto& sp = static_cast<const qv::Sprite&>(o);
        if (sp.sheet) {
            float w = float(sp.sheet->sheetWidth), h = float(sp.sheet->sheetHeight);
            // Without a stated sheet size, the far edge of the frame numbered numFrames plus the
            // border stands in for it.
            if (w <= 0 || h <= 0) {
                float fx, fy, fw, fh;
                sp.sheet->frameRect(sp.sheet->numFrames, fx, fy, fw, fh);
                w = fx + fw + float(sp.sheet->border);
                h = fy + fh + float(sp.sheet->border);
            }
            add(out, sp.sheet->path, w * k, h * k, false);
        }
    } else if (o.kind == Kind::Group) {
        for (const auto& c : static_cast<qv::Group&>(o).children()) walk(*c, scenes, k, density, out);
    } else if (o.kind == Kind::Snapshot) {
        walk(*static_cast<qv::Snapshot&>(o).group, scenes, k, density, out);
    }
}

// Deterministic noise, so that every run writes the same pictures.
struct Noise {
    std::uint32_t s;
    // Gives 0 to range - 1; range must be positive. The low eight bits are dropped because in a
    // generator that wraps at a power of two they repeat soonest.
    int next(int range) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % std::uint32_t(range));
    }
};

Uint8 clampByte(int v) { return Uint8(std::clamp(v, 0, 255)); }

bool ends(const std::string& s, const char* tail) {
    std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A gradient with noise (flat pictures would compress and sample unrealistically cheaply); a
// PNG that is not a mask is an overlay: opaque in a soft-edged middle, clear about it. A mask is
// a soft light ellipse on black.
bool writePiece(const std::filesystem::path& file, const std::string& name, const ArtPiece& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Seeding from the name makes a picture independent of which thread writes it and when.
    Noise noise{std::uint32_t(std::hash<std::string>{}(name))};
    bool png = ends(name, ".png");
    for (int y = 0; y < p.h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < p.w; ++x) {
            float dx = (float(x) + 0.5f) / float(p.w) * 2 - 1, dy = (float(y) + 0.5f) / float(p.h) * 2 - 1;
            // Full up to three quarters of the way out, then falling to 0 at the rim of the
            // ellipse: at 0.875 it is (1 - 0.875) * 4 = 0.5.
            float edge = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 4.0f, 0.0f, 1.0f);
            Uint8* px = row + x * 4;
            if (p.mask) {
                px[0] = px[1] = px[2] = clampByte(int(255 * edge) + noise.next(9) - 4);
                px[3] = 255;
                continue;
            }
            px[0] = clampByte(x * 255 / p.w + noise.next(40) - 20);
            px[1] = clampByte(y * 255 / p.h + noise.next(40) - 20);
            px[2] = clampByte(128 + int(60 * std::sin(float(x) * 0.01f + float(y) * 0.02f)) + noise.next(30));
            px[3] = png ? Uint8(255 * edge) : 255;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = png ? IMG_SavePNG(s, file.string().c_str()) == 0 : IMG_SaveJPG(s, file.string().c_str(), 85) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace

// If scenes is null or lies outside root, nothing matches it and everything is sized at one pixel
// a unit.
void collectArt(qv::DisplayObject& root, const qv::DisplayObject* scenes, float density, ArtList& out) {
    walk(root, scenes, 1, density, out);
}

bool writeStandIns(const std::filesystem::path& root, const ArtList& art) {
    std::ostringstream list;
    // The map is ordered by name, so equal lists give equal text, one line a piece, such as
    // "images/x.jpg 1440 726 0".
    for (const auto& [name, p] : art) list << name << ' ' << p.w << ' ' << p.h << ' ' << p.mask << '\n';
    const auto manifest = root / "stand-in-art.txt";
    {
        std::ifstream in(manifest);
        std::stringstream was;
        was << in.rdbuf();
        // Only the manifest is compared, not the pictures: after deleting pictures by hand, delete
        // it too.
        if (in && was.str() == list.str()) return true;
    }
    std::error_code ec;
    std::filesystem::remove_all(root / "images", ec);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    std::vector<std::pair<std::string, ArtPiece>> pieces(art.begin(), art.end());
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0, which the clamp turns into one worker; 12 gives 6.
    for (unsigned i = 0; i < std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u); ++i)
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker. A failure clears ok but lets
            // the other pieces go on.
            for (size_t k; (k = next++) < pieces.size();)
                if (!writePiece(root / pieces[k].first, pieces[k].first, pieces[k].second)) ok = false;
        });
    for (auto& t : workers) t.join();
    if (!ok) return false;
    std::ofstream(manifest) << list.str();
    return true;
}

}  // namespace bench
