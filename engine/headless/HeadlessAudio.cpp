// Audio with no device: the timeline alone, with lengths read from the files.
#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/Audio.hpp"

namespace qv {
namespace {

// About 268 million, which still fits 32 bits. fileLengthMs stops reading once it holds this much,
// so any sound past that point is not counted.
constexpr std::size_t kMaxFileBytes = 256u << 20;  // larger than any sound the game ships

// The readers below do not check bounds: the caller makes sure that every byte from `at` on lies
// inside the span.
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    // The top byte is widened to unsigned first. As a plain int, a byte of 128 or more shifted by
    // 24 would run into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
// Compares four bytes, so `tag` needs at least four characters; shorter chunk names are padded
// with a space, as in "fmt ".
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    for (int i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
    return true;
}

struct MpegFrame {
    std::size_t bytes = 0;  // 0: not a frame header
    int samples = 0;
    int sampleRate = 0;
};

// Decodes a four-byte MPEG audio header read big-endian. 0xFFFB9000 gives version 1, layer III,
// 128 kbps at 44100 Hz: 1152 samples in 144 * 128000 / 44100 = 417 bytes.
MpegFrame mpegFrame(std::uint32_t h) {
    if ((h >> 21) != 0x7FF) return {};
    const int version = (h >> 19) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = 4 - ((h >> 17) & 3);  // 4: reserved
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    // These tests also keep the lookups below in range: the bitrate rows stop at index 14 and the
    // rates at index 2. Bitrate index 0 names no bitrate, so no frame size could be worked out
    // from it.
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return {};

    static constexpr std::array<std::array<int, 15>, 5> kbps{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // 2 and 2.5, layers II, III
    }};
    static constexpr std::array<int, 3> rates{44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int bitrate = kbps[table][bitrateIndex] * 1000;
    // MPEG 2 halves the base rate and 2.5 quarters it: 44100 becomes 22050 or 11025.
    const int sampleRate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h >> 9) & 1;

    MpegFrame f;
    f.sampleRate = sampleRate;
    if (layer == 1) {
        f.samples = 384;
        f.bytes = static_cast<std::size_t>((12 * bitrate / sampleRate + padding) * 4);
    } else {
        f.samples = (layer == 3 && !mpeg1) ? 576 : 1152;
        // Samples / 8 * bitrate / rate is the frame's size in bytes, rounded down; the padding bit
        // adds one byte, making 418 of the 417 above.
        f.bytes = static_cast<std::size_t>(f.samples / 8 * bitrate / sampleRate + padding);
    }
    if (f.bytes < 4) return {};
    return f;
}

// The silent counterpart of a sound device. Each load gives id 0 and a length measured from the
// file, start has no newly decoded length to report (-1), and since no end is ever reported the
// timeline has to end plays by itself, with no latency to allow for.
class HeadlessOutput final : public AudioOutput {
public:
    Loaded load(const std::string& path, bool stream) override { return {0, fileLengthMs(path, stream)}; }
    double start(int, int, int, std::uint64_t) override { return -1; }
    void halt(int) override {}
    void setVolume(int, float) override {}
    std::vector<std::pair<int, std::uint64_t>> finished() override { return {}; }
    double latencyMs() const override { return 0; }
};

}  // namespace

// Walks the RIFF chunks until "data" and turns its size into time. 88200 bytes in 4-byte blocks at
// 44100 Hz are 22050 blocks, or 500 ms. Without a usable "fmt " chunk before the data there is no
// answer.
std::optional<double> wavLengthMs(std::span<const std::uint8_t> b) {
    if (b.size() < 12 || !tagIs(b, 0, "RIFF") || !tagIs(b, 8, "WAVE")) return std::nullopt;
    std::uint32_t format = 0, rate = 0, byteRate = 0, blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        // Held in 64 bits so that the sums with a size near 4 GB below cannot wrap.
        const std::uint64_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        if (tagIs(b, at, "fmt ") && size >= 16 && body + 16 <= b.size()) {
            format = le16(b, body);
            rate = le32(b, body + 4);
            byteRate = le32(b, body + 8);
            blockAlign = le16(b, body + 12);
            haveFormat = true;
        } else if (tagIs(b, at, "data")) {
            if (!haveFormat) return std::nullopt;
            // A file cut short plays what it holds.
            const std::uint64_t bytes = std::min<std::uint64_t>(size, b.size() - body);
            // Integer, float and extensible formats are counted in whole blocks, dropping a
            // partial one at the end; others fall back on the header's average byte rate.
            const bool pcm = format == 1 || format == 3 || format == 0xFFFE;
            if (pcm && rate > 0 && blockAlign > 0) return double(bytes / blockAlign) * 1000.0 / rate;
            if (byteRate > 0) return double(bytes) * 1000.0 / byteRate;
            return std::nullopt;
        }
        // Chunks are padded to an even length, so one of 5 bytes takes 6. Clamping to the end of
        // the file makes an oversized chunk finish the loop.
        at = static_cast<std::size_t>(std::min<std::uint64_t>(body + size + (size & 1), b.size()));
    }
    return std::nullopt;
}

// Adds up the frames one by one, so a variable bitrate needs no special care. Empty when no frame
// is accepted.
std::optional<double> mp3LengthMs(std::span<const std::uint8_t> b) {
    std::size_t at = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        // The ID3v2 size has seven bits to a byte: 0, 0, 2, 1 means 257, so audio is sought from
        // byte 267. It leaves out the 10-byte header and the optional footer, both added below.
        const std::size_t tag = (std::size_t(b[6] & 0x7F) << 21) | ((b[7] & 0x7F) << 14) |
                                ((b[8] & 0x7F) << 7) | (b[9] & 0x7F);
        at = 10 + tag + ((b[5] & 0x10) ? 10 : 0);
    }
    // Whole samples are summed per run of one sample rate, so long files add up exactly.
    double ms = 0;
    std::uint64_t samples = 0;
    int rate = 0;
    bool found = false, inChain = false;
    while (at + 4 <= b.size()) {
        const MpegFrame f = mpegFrame(be32(b, at));
        // A last frame cut short by the end of the file is not counted.
        bool accept = f.bytes != 0 && at + f.bytes <= b.size();
        if (accept && !inChain) {
            // Out of step, a frame counts only when the next one follows it (or the file ends),
            // so stray sync bits in a tag or in garbage are not taken for audio.
            const std::size_t next = at + f.bytes;
            // Bytes that are no header decode to rate 0, which never equals the rate of a real
            // frame, so one comparison tests both.
            accept = next == b.size() ||
                     (next + 4 <= b.size() && mpegFrame(be32(b, next)).sampleRate == f.sampleRate);
        }
        // Loses step and searches on byte by byte, so audio after a damaged stretch is still
        // found.
        if (!accept) {
            inChain = false;
            ++at;
            continue;
        }
        // Closes the run at the old rate before counting at the new one; the last run is added at
        // the return.
        if (f.sampleRate != rate) {
            if (rate) ms += samples * 1000.0 / rate;
            samples = 0;
            rate = f.sampleRate;
        }
        samples += static_cast<std::uint64_t>(f.samples);
        found = true;
        inChain = true;
        at += f.bytes;
    }
    if (!found) return std::nullopt;
    return ms + samples * 1000.0 / rate;
}

// Tells the format by content, not by the file's extension. The fallback serves for files that
// cannot be opened or recognised; a recognised WAV with no data gives 0, even for a stream.
double fileLengthMs(const std::string& path, bool stream) {
    const double fallback = stream ? kMissingStreamMs : 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return fallback;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk;
    std::size_t got = 0;
    while (bytes.size() < kMaxFileBytes && (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    std::fclose(file);

    // WAV goes first because its signature is definite, while the MP3 search scans any bytes for
    // frames.
    if (auto ms = wavLengthMs(bytes)) return *ms;
    if (auto ms = mp3LengthMs(bytes)) return *ms;
    return fallback;
}

std::unique_ptr<Audio> makeHeadlessAudio() {
    return makeTimelineAudio(std::make_unique<HeadlessOutput>());
}

}  // namespace qv
