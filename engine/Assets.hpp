// Art, sound and music looked up by name under the assets root.
//
// A missing image is drawn as a placeholder of the requested size: a flat colour drawn from
// the name, a thin frame and a label, the file's base name, set in the box at the screen's own
// pixels. Whatever takes touches while invisible is outlined while its art is missing, with the
// same label, so that a person can still find it.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

    // The image's size in pixels, or 100x100 for a missing one. PNG and JPEG files are sized
    // from their headers; other kinds are decoded.
    static Vec2 imageSize(const std::string& name);
    // A decoded RGBA32 surface (caller frees), or nullptr when the file is missing or unreadable.
    static SDL_Surface* loadSurface(const std::string& name);
    // The same for a file already found; safe on any thread.
    static SDL_Surface* decodeFile(const std::filesystem::path& file);
    // Turns a decoded RGBA32 picture into a mask in place: its brightness becomes its alpha,
    // its colour white.
    static void brightnessToAlpha(SDL_Surface* s);
    // A placeholder picture for a missing image of the given size in pixels (caller frees): its
    // colour and frame; the renderer sets the label over it.
    static SDL_Surface* placeholder(const std::string& name, int w, int h);
    static void clearCaches();
};

// Whether every pixel of an RGBA32 picture is fully opaque.
bool allOpaque(const SDL_Surface* s);

// The pixel size a PNG or JPEG file states in its header, without decoding it; false for
// other kinds of file and for a header that is cut short or makes no sense.
bool readImageHeaderSize(const std::filesystem::path& file, int& w, int& h);

// Decodes pictures on worker threads, so that the game thread only uploads them. The game
// thread asks for a name and later takes the surface; taking one that is not ready waits for
// it, and taking one never asked for decodes it there and then, so that what is drawn never
// depends on how far the workers got.
class ArtDecoder {
public:
    enum class Kind { Image, Mask };
    struct Result {
        SDL_Surface* surface = nullptr;  // RGBA32, the taker frees it; nullptr: unreadable
        bool opaque = false;             // every pixel fully opaque
    };

    explicit ArtDecoder(int workers);
    ~ArtDecoder();
    ArtDecoder(const ArtDecoder&) = delete;
    ArtDecoder& operator=(const ArtDecoder&) = delete;

    // Queues the file unless it is queued, under way or done already.
    void request(const std::string& name, const std::filesystem::path& file, Kind kind);
    bool requested(const std::string& name, Kind kind) const;
    // Moves a queued request to the front: a frame is waiting for it.
    void hurry(const std::string& name, Kind kind);
    // Decoded and waiting to be taken.
    bool ready(const std::string& name, Kind kind) const;
    // Waits for a request under way, takes over a queued one, or decodes one never made.
    Result take(const std::string& name, const std::filesystem::path& file, Kind kind);
    // The names decoded and not yet taken, oldest request first.
    std::vector<std::pair<std::string, Kind>> readyNames() const;
    // Drops requests and results whose name `keep` refuses.
    void keepOnly(const std::function<bool(const std::string&, Kind)>& keep);
    // Blocks until every queued request has been decoded (for tests and the benchmark).
    void drain();
    // Frees a surface on a worker: giving back the memory of a large picture takes a
    // millisecond or two, which the game thread need not spend. Freed at once without workers.
    void discard(SDL_Surface* s);

    static Result decode(const std::filesystem::path& file, Kind kind);

private:
    enum class State { Queued, Decoding, Done };
    struct Job {
        std::filesystem::path file;
        State state = State::Queued;
        Result result;
        std::uint64_t order = 0;  // a worker whose job was dropped meanwhile finds another order and frees its result
    };
    using Key = std::pair<std::string, Kind>;

    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::map<Key, Job> jobs_;
    std::deque<Key> queue_;
    std::vector<SDL_Surface*> discarded_;
    std::vector<std::thread> workers_;
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
};

// A placeholder's label set in a box of pixels, this far from its edges.
constexpr int kLabelPadPx = 3;
struct LabelFit {
    std::vector<std::string> lines;  // empty: nothing fits
    float sizePx = 0;
    int width = 0, height = 0;       // of the picture renderLabel makes
};
// The label on one line at the largest size up to the one the box's height suggests, down to
// the smallest that stays legible; else wrapped, at the largest size that fits; else shortened
// from its end with an ellipsis. `keep` (a sheet frame's number) follows the text and always stays
// whole, alone if need be.
LabelFit fitLabel(const std::string& text, const std::string& keep, int boxW, int boxH, float largestPx = 28);
// The fitted lines in white, centred (caller frees), or nullptr when nothing fits.
SDL_Surface* renderLabel(const LabelFit& fit);

// A colour drawn from a name, the same on every run.
Color colorFromName(const std::string& name);

}  // namespace qv
