#include "engine/Assets.hpp"

#include <SDL_image.h>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>

#include "engine/TextLayout.hpp"

namespace qv {

namespace {
std::filesystem::path g_root = ".";
// Empty means not yet looked up; placeholderMode() fills it in on demand.
std::optional<bool> g_placeholderMode;
std::map<std::string, Vec2> g_sizes;
}  // namespace

// The caches hold answers for the old root, so they are dropped together with it.
void Assets::setRoot(const std::filesystem::path& r) {
    g_root = r;
    clearCaches();
}

const std::filesystem::path& Assets::root() { return g_root; }

namespace {
std::map<std::string, std::filesystem::path> g_found;  // the renderer asks every frame
std::filesystem::path search(const std::string& name);
}  // namespace

// Misses are cached too, as an empty path: a file added later stays unseen until clearCaches()
// runs.
std::filesystem::path Assets::find(const std::string& name) {
    if (auto it = g_found.find(name); it != g_found.end()) return it->second;
    return g_found[name] = search(name);
}

namespace {
std::filesystem::path search(const std::string& name) {
    // An empty path means "not found" to the callers. Any ".." in the name is refused, even inside
    // a file name.
    if (name.empty() || name.find("..") != std::string::npos) return {};
    std::error_code ec;
    if (auto p = g_root / name; std::filesystem::is_regular_file(p, ec)) return p;
    // Another density of the same picture serves when the asked one is missing: callers
    // give the size to draw at, so only sharpness differs.
    std::string stem = name, ext;
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > name.rfind('/')) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    if (stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x') stem.resize(stem.size() - 3);
    for (const char* suffix : {"@4x", "@3x", "@2x", ""})
        if (auto p = g_root / (stem + suffix + ext); std::filesystem::is_regular_file(p, ec)) return p;
    return {};
}
}  // namespace

std::string Assets::withSuffix(const std::string& base, const std::string& suffix, const std::string& ext) {
    return base + suffix + ext;
}

// True when the images folder is absent or empty. The answer is kept, so the disk is not asked
// again before clearCaches().
bool Assets::placeholderMode() {
    if (!g_placeholderMode) {
        std::error_code ec;
        auto dir = g_root / "images";
        g_placeholderMode = !std::filesystem::is_directory(dir, ec) || std::filesystem::is_empty(dir, ec);
    }
    return *g_placeholderMode;
}

// Gives the size of the file that find() settled on, which may be of another density than the name
// says. A picture that is missing or unreadable counts as 100 by 100, and that answer is cached as
// well.
Vec2 Assets::imageSize(const std::string& name) {
    if (auto it = g_sizes.find(name); it != g_sizes.end()) return it->second;
    Vec2 size{100, 100};
    auto path = find(name);
    if (int w, h; !path.empty() && readImageHeaderSize(path, w, h)) {
        size = {float(w), float(h)};
    } else if (SDL_Surface* s = path.empty() ? nullptr : decodeFile(path)) {
        size = {float(s->w), float(s->h)};
        SDL_FreeSurface(s);
    }
    g_sizes[name] = size;
    return size;
}

SDL_Surface* Assets::loadSurface(const std::string& name) {
    auto path = find(name);
    return path.empty() ? nullptr : decodeFile(path);
}

// Converts whatever the file holds to RGBA32, whose bytes lie in memory as R, G, B, A on every
// platform. brightnessToAlpha() and allOpaque() index the bytes on that basis. The caller owns the
// result, which is null if loading or converting failed.
SDL_Surface* Assets::decodeFile(const std::filesystem::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

// Turns a mask picture into white pixels whose alpha is the old brightness times the old alpha.
// The weights add up to 1000, so the result stays within 0 to 255. Pure red at alpha 128: 255 *
// 299 / 1000 = 76, then 76 * 128 / 255 = 38. Needs a non-null RGBA32 surface.
void Assets::brightnessToAlpha(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            Uint8* p = row + x * 4;
            int lum = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
            lum = lum * p[3] / 255;
            p[0] = p[1] = p[2] = 255;
            p[3] = Uint8(lum);
        }
    }
    SDL_UnlockSurface(s);
}

bool allOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        // Rows are reached through the pitch, since a row may be longer than width * 4 bytes.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// ---- sizes from headers --------------------------------------------------------------------

namespace {

unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }
unsigned be32(const unsigned char* p) { return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3]; }

bool sane(long w, long h) { return w > 0 && h > 0 && w <= 65535 && h <= 65535; }

// The first frame's size: the start-of-frame segment, found by walking the segments before it.
bool jpegSize(std::istream& in, int& w, int& h) {
    // The bound ends the walk on a damaged file made of endless small segments.
    for (int segments = 0; segments < 4096; ++segments) {
        int c = in.get();
        if (c != 0xFF) return false;
        while (c == 0xFF) c = in.get();  // fill bytes
        if (c == EOF) return false;
        if (c == 0xD8 || c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // markers without a length
        if (c == 0xD9 || c == 0xDA) return false;  // the picture's end or its data, and no frame yet
        unsigned char len[2];
        if (!in.read(reinterpret_cast<char*>(len), 2) || be16(len) < 2) return false;
        // These codes start a frame, except C4, C8 and CC, which lie in the same range but carry
        // no frame size.
        bool frame = c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
        if (frame) {
            unsigned char f[5];
            // The length counts its own two bytes, so seven cover the five read here: one byte of
            // precision, then height, then width.
            if (be16(len) < 7 || !in.read(reinterpret_cast<char*>(f), 5)) return false;
            h = int(be16(f + 1));
            w = int(be16(f + 3));
            return sane(w, h);
        }
        // The two length bytes are already read: a length of 16 leaves 14 bytes to skip.
        in.seekg(be16(len) - 2, std::ios::cur);
        if (!in) return false;
    }
    return false;
}

}  // namespace

// Recognises JPEG and PNG; for any other format it returns false, and imageSize() falls back to a
// full decode. The outputs are to be used only after true.
bool readImageHeaderSize(const std::filesystem::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), 2)) return false;
    if (head[0] == 0xFF && head[1] == 0xD8) {
        in.seekg(0);
        return jpegSize(in, w, h);
    }
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature takes 8 bytes and the chunk length 4, so "IHDR" stands at 12, the width at 16
    // and the height at 20, 24 bytes in all.
    if (!in.read(reinterpret_cast<char*>(head) + 2, 22) || !std::equal(png, png + 8, head)) return false;
    if (std::string(reinterpret_cast<char*>(head) + 12, 4) != "IHDR") return false;
    // A value of 2^31 or more turns negative where long has 32 bits and stays huge where it has
    // 64; sane() rejects both before the cast to int.
    long pw = long(be32(head + 16)), ph = long(be32(head + 20));
    if (!sane(pw, ph)) return false;
    w = int(pw);
    h = int(ph);
    return true;
}

// ---- decoding on workers -------------------------------------------------------------------

ArtDecoder::ArtDecoder(int workers) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

// Workers must be joined before anything is freed, since one may still be storing its result. Jobs
// that never finished hold a null surface, which SDL_FreeSurface() ignores.
ArtDecoder::~ArtDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    for (auto& [key, job] : jobs_) SDL_FreeSurface(job.result.surface);
    for (SDL_Surface* d : discarded_) SDL_FreeSurface(d);
}

// Touches no shared state, so it runs without the lock on workers and in take() alike. A failed
// load gives a null surface.
ArtDecoder::Result ArtDecoder::decode(const std::filesystem::path& file, Kind kind) {
    Result r;
    r.surface = Assets::decodeFile(file);
    if (!r.surface) return r;
    if (kind == Kind::Mask) {
        Assets::brightnessToAlpha(r.surface);
        return r;
    }
    r.opaque = allOpaque(r.surface);
    return r;
}

// The name and kind together identify a job, so one picture can be on its way both as a mask and
// as ordinary art. A second request for the same pair changes nothing, not even the file.
void ArtDecoder::request(const std::string& name, const std::filesystem::path& file, Kind kind) {
    if (file.empty()) return;
    {
        std::lock_guard lock(mutex_);
        Key key{name, kind};
        if (jobs_.count(key)) return;
        Job& job = jobs_[key];
        job.file = file;
        job.order = ++nextOrder_;
        if (workers_.empty()) return;  // decoded when taken
        queue_.push_back(key);
    }
    wake_.notify_one();
}

bool ArtDecoder::requested(const std::string& name, Kind kind) const {
    std::lock_guard lock(mutex_);
    return jobs_.count({name, kind}) > 0;
}

// Moves a waiting job to the front. One that is being decoded or is done is left alone.
void ArtDecoder::hurry(const std::string& name, Kind kind) {
    std::lock_guard lock(mutex_);
    Key key{name, kind};
    auto it = jobs_.find(key);
    if (it == jobs_.end() || it->second.state != State::Queued) return;
    queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
    queue_.push_front(key);
}

// Also true for a decode that failed: the job is done, with a null surface.
bool ArtDecoder::ready(const std::string& name, Kind kind) const {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find({name, kind});
    return it != jobs_.end() && it->second.state == State::Done;
}

// Passes ownership of the surface to the caller and forgets the job. A job still in the queue is
// decoded right here, which is quicker than waiting for its turn; one that a worker has begun is
// waited for.
ArtDecoder::Result ArtDecoder::take(const std::string& name, const std::filesystem::path& file, Kind kind) {
    std::unique_lock lock(mutex_);
    Key key{name, kind};
    auto it = jobs_.find(key);
    if (it == jobs_.end() || it->second.state == State::Queued) {
        std::filesystem::path source = it == jobs_.end() ? file : it->second.file;
        if (it != jobs_.end()) jobs_.erase(it);  // its place in the queue is skipped
        lock.unlock();
        return source.empty() ? Result{} : decode(source, kind);
    }
    // The job is looked up afresh on each wake-up, because keepOnly() may have erased it during
    // the wait and left the old iterator invalid.
    done_.wait(lock, [&] {
        auto j = jobs_.find(key);
        return j == jobs_.end() || j->second.state == State::Done;
    });
    it = jobs_.find(key);
    if (it == jobs_.end()) return decode(file, kind);  // dropped meanwhile (not by this thread)
    Result r = it->second.result;
    jobs_.erase(it);
    return r;
}

// Finished jobs in the order they were requested, not in the order they were finished.
std::vector<std::pair<std::string, ArtDecoder::Kind>> ArtDecoder::readyNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::uint64_t, Key>> done;
    for (const auto& [key, job] : jobs_)
        if (job.state == State::Done) done.push_back({job.order, key});
    std::sort(done.begin(), done.end());
    std::vector<Key> names;
    for (auto& d : done) names.push_back(d.second);
    return names;
}

// The callback runs with the lock held, so it must not call back into the decoder. Surfaces are
// collected first and freed after the lock is released, to keep the workers from waiting.
void ArtDecoder::keepOnly(const std::function<bool(const std::string&, Kind)>& keep) {
    std::vector<SDL_Surface*> freed;
    {
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (keep(it->first.first, it->first.second)) {
                ++it;
                continue;
            }
            freed.push_back(it->second.result.surface);  // nullptr unless done; a worker under way frees its own
            it = jobs_.erase(it);
        }
    }
    for (SDL_Surface* s : freed) SDL_FreeSurface(s);
    // A take() or drain() waiting for a dropped job would otherwise sleep on.
    done_.notify_all();
}

// Waits until no job is queued or under way. Without workers it returns at once, as nobody would
// finish the jobs.
void ArtDecoder::drain() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
        return std::all_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j.second.state == State::Done; }) ||
               workers_.empty();
    });
}

namespace {

// Art on its way yields to the frame being drawn, which a software driver draws on every core:
// a step below the game's threads, not so far that a frame waiting for it waits long.
void lowerPriority() {
#if defined(__linux__)
    // On Linux the nice value belongs to a single thread, so this has to be called by the worker
    // itself.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#else
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
#endif
}

}  // namespace

// Leaves the freeing to a worker, so that the caller does not spend time on it; without workers it
// frees at once.
void ArtDecoder::discard(SDL_Surface* s) {
    if (!s) return;
    {
        std::lock_guard lock(mutex_);
        if (!workers_.empty()) {
            discarded_.push_back(s);
            s = nullptr;
        }
    }
    if (s)
        SDL_FreeSurface(s);
    else
        wake_.notify_one();
}

void ArtDecoder::work() {
    lowerPriority();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || !discarded_.empty(); });
        // Leaves the queue and the discarded surfaces as they are; the destructor frees what
        // remains.
        if (stopping_) return;
        if (!discarded_.empty()) {
            std::vector<SDL_Surface*> freed;
            // The list is swapped out under the lock and freed outside it, so callers can go on
            // adding to it.
            freed.swap(discarded_);
            lock.unlock();
            for (SDL_Surface* d : freed) SDL_FreeSurface(d);
            lock.lock();
            continue;
        }
        Key key = queue_.front();
        queue_.pop_front();
        auto it = jobs_.find(key);
        if (it == jobs_.end() || it->second.state != State::Queued) continue;  // taken or dropped meanwhile
        // From here on take() waits for this job instead of decoding the file a second time.
        it->second.state = State::Decoding;
        std::filesystem::path file = it->second.file;
        std::uint64_t order = it->second.order;
        lock.unlock();
        Result r = decode(file, key.second);
        lock.lock();
        it = jobs_.find(key);
        // The job may have been dropped and requested again during the decode. If it began as
        // order 7 and the entry now says 8, this result belongs to the old request, and the new
        // one has its own place in the queue.
        if (it == jobs_.end() || it->second.order != order) {
            SDL_FreeSurface(r.surface);
            continue;
        }
        it->second.result = r;
        it->second.state = State::Done;
        done_.notify_all();
    }
}

// Hashes the name, so a picture keeps the same colour from run to run. Each channel lies between
// 0.25 and 0.75.
Color colorFromName(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Muted, mid-bright colours so that the label stays readable.
    auto channel = [&](int shift) { return 0.25f + 0.5f * float((h >> shift) & 0xff) / 255.0f; };
    return {channel(0), channel(8), channel(16), 1};
}

SDL_Surface* Assets::placeholder(const std::string& name, int w, int h) {
    w = std::clamp(w, 1, 8192);
    h = std::clamp(h, 1, 8192);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    Color c = colorFromName(name);
    // PNG art is mostly overlays with transparent parts: its stand-in lets what lies beneath show.
    bool overlay = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    // Scales the colour by k, capped at full brightness so that the cast to a byte cannot
    // overflow.
    auto rgb = [&](float k, Uint8 a = 255) {
        return SDL_MapRGBA(s->format, Uint8(255 * std::min(1.0f, c.r * k)), Uint8(255 * std::min(1.0f, c.g * k)),
                           Uint8(255 * std::min(1.0f, c.b * k)), a);
    };
    SDL_FillRect(s, nullptr, rgb(1.0f, overlay ? 96 : 255));
    // The border is a hundredth of the shorter side and at least one pixel: 6 for 960 by 640, 1
    // for a small icon.
    int t = std::max(1, std::min(w, h) / 100);
    SDL_Rect edges[4] = {{0, 0, w, t}, {0, h - t, w, t}, {0, 0, t, h}, {w - t, 0, t, h}};
    SDL_FillRects(s, edges, 4, rgb(0.5f));
    return s;
}

namespace {

constexpr float kLabelSmallestPx = 10;   // below this the dot of ".png" and the digits blur away
constexpr float kFrameNumberSmallestPx = 6;

TextRequest labelRequest(const std::string& text, float sizePx, int wrapPx) {
    TextRequest req;
    req.text = text;
    req.font = "system";
    req.sizePx = sizePx;
    req.wrapWidthPx = float(wrapPx);
    req.align = TextAlign::Center;
    return req;
}

// The first n characters (not bytes) of a UTF-8 string, and how many it holds.
size_t countChars(const std::string& s) {
    // Continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter counts
    // once.
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
// Stops at the lead byte of character n + 1, so a character is never cut in half. With n at or
// above the length the whole string comes back.
std::string firstChars(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t k = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && k++ == n) break;
    return s.substr(0, i);
}

}  // namespace

// Looks for the largest readable way to put the text and the part to keep into the box. It tries
// one line, then wrapped lines, then a shortened text, and last the kept part alone. No lines in
// the result means that nothing fits.
LabelFit fitLabel(const std::string& text, const std::string& keep, int boxW, int boxH, float largestPx) {
    const int w = boxW - 2 * kLabelPadPx, h = boxH - 2 * kLabelPadPx;
    if (w < 4 || h < 4) return {};
    TextLayout& layout = TextLayout::instance();
    // On one line (wrap 0) or wrapped to the box; nothing when it is too wide or too tall.
    auto attempt = [&](const std::string& s, float size, bool wrap) -> LabelFit {
        TextRequest req = labelRequest(s, size, wrap ? w : 0);
        TextMetrics m = layout.measure(req);
        if (m.lineCount == 0 || m.height > h || m.widestLinePx > float(w) + 0.5f) return {};
        // The lines are stored as they were broken here, so that renderLabel() need not wrap
        // again.
        return {layout.wrapLines(req), size, int(std::ceil(m.widestLinePx)), m.height};
    };
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp()
    // does not allow.
    const float preferred = std::clamp(std::floor(float(boxH) / 4), kLabelSmallestPx, std::max(largestPx, kLabelSmallestPx));
    auto settle = [&](const std::string& s) -> LabelFit {
        // Shrinks first: the width a line takes grows with its size.
        if (LabelFit f = attempt(s, preferred, false); !f.lines.empty()) return f;
        float one = layout.measure(labelRequest(s, preferred, 0)).widestLinePx;
        if (one > 0) {
            for (float size = std::floor(preferred * float(w) / one); size >= kLabelSmallestPx; --size)
                if (LabelFit f = attempt(s, std::min(size, preferred), false); !f.lines.empty()) return f;
        }
        // Then wraps, at the largest size whose lines all fit.
        for (float size = preferred; size >= kLabelSmallestPx; size = std::floor(size * 0.9f))
            if (LabelFit f = attempt(s, size, true); !f.lines.empty()) return f;
        return {};
    };

    const std::string tail = keep.empty() ? "" : " " + keep;
    if (LabelFit f = settle(text + tail); !f.lines.empty()) return f;
    // Shortened: the longest head of the text that still fits with the ellipsis and the tail.
    size_t lo = 0, hi = countChars(text);
    LabelFit best;
    // A binary search over the number of characters kept. The middle is rounded up so that lo =
    // mid always advances; with lo 2 and hi 3, rounding down would try 2 for ever.
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        LabelFit f = attempt(firstChars(text, mid) + "\u2026" + tail, kLabelSmallestPx, true);
        if (f.lines.empty()) {
            hi = mid - 1;
        } else {
            lo = mid;
            best = f;
        }
    }
    if (lo > 0 && !best.lines.empty()) return best;
    // The kept part alone may shrink below the usual smallest size.
    for (float size = kLabelSmallestPx; !keep.empty() && size >= kFrameNumberSmallestPx; --size)
        if (LabelFit f = attempt(keep, size, false); !f.lines.empty()) return f;
    return {};
}

// Joins the stored lines with line breaks and turns wrapping off, so the picture has the same
// lines that fitLabel() measured. The caller owns the surface.
SDL_Surface* renderLabel(const LabelFit& fit) {
    if (fit.lines.empty()) return nullptr;
    std::string text;
    for (const auto& line : fit.lines) text += (text.empty() ? "" : "\n") + line;
    return TextLayout::instance().render(labelRequest(text, fit.sizePx, 0));
}

// Covers the name lookups only; jobs in an ArtDecoder keep the paths they were given.
void Assets::clearCaches() {
    g_sizes.clear();
    g_found.clear();
    g_placeholderMode.reset();
}

}  // namespace qv
