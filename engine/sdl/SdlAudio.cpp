// Audio through SDL_mixer. The shared timeline decides what plays; this only makes it heard.
// Music is decoded whole like an effect so that every track is a chunk on a numbered channel.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/Audio.hpp"

namespace qv {
namespace {

// Mix_ChannelFinished takes a plain function, so its reports for the one open device land
// here. It runs on the audio thread, or inside Mix_HaltChannel on the game thread.
struct FinishedReports {
    std::array<std::atomic<std::uint64_t>, kAudioChannels> playing{};  // playId per SDL channel, 0: none
    std::mutex mutex;
    std::vector<std::pair<int, std::uint64_t>> done;
};
FinishedReports reports;
std::atomic<bool> deviceTaken{false};

void onChannelFinished(int sdlChannel) {
    if (sdlChannel < 0 || sdlChannel >= kAudioChannels) return;
    const std::uint64_t playId = reports.playing[sdlChannel].exchange(0);
    if (playId == 0) return;
    std::lock_guard lock(reports.mutex);
    reports.done.emplace_back(sdlChannel + 1, playId);
}

class SdlOutput final : public AudioOutput {
public:
    // Null when no device opens (or another SdlOutput holds it).
    static std::unique_ptr<SdlOutput> open() {
        if (deviceTaken.exchange(true)) return nullptr;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
            deviceTaken = false;
            return nullptr;
        }
        Mix_Init(MIX_INIT_MP3);  // without it MP3 files simply do not load
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            deviceTaken = false;
            return nullptr;
        }
        return std::unique_ptr<SdlOutput>(new SdlOutput());
    }

    ~SdlOutput() override {
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        for (Entry& e : entries_)
            if (e.chunk) Mix_FreeChunk(e.chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceTaken = false;
    }

    // Effects are decoded at once. Music is decoded when it first plays and let go when another
    // track starts, so seven tracks never sit decoded in memory together and start-up stays quick.
    Loaded load(const std::string& path, bool stream) override {
        if (stream) {
            entries_.push_back({path, true, nullptr});
            return {static_cast<int>(entries_.size()), fileLengthMs(path, true)};
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return {0, fileLengthMs(path, stream)};
        entries_.push_back({path, false, chunk});
        return {static_cast<int>(entries_.size()), chunk->alen / bytesPerMs_};
    }

    double start(int channel, int id, int loops, std::uint64_t playId) override {
        if (id < 1 || id > static_cast<int>(entries_.size())) return -1;
        Entry& e = entries_[size_t(id - 1)];
        double exact = -1;
        if (!e.chunk && e.stream) {
            releaseIdleStreams(channel);
            e.chunk = Mix_LoadWAV(e.path.c_str());
            if (e.chunk) exact = e.chunk->alen / bytesPerMs_;
        }
        if (!e.chunk) return exact;
        Mix_HaltChannel(channel - 1);  // reports the earlier play under its own id
        reports.playing[channel - 1] = playId;
        if (Mix_PlayChannel(channel - 1, e.chunk, loops) < 0) reports.playing[channel - 1] = 0;
        return exact;
    }

    void halt(int channel) override { Mix_HaltChannel(channel - 1); }

    void setVolume(int channel, float v) override {
        Mix_Volume(channel - 1, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    }

    std::vector<std::pair<int, std::uint64_t>> finished() override {
        std::lock_guard lock(reports.mutex);
        return std::exchange(reports.done, {});
    }

    // The device's buffers plus a margin: the device's own report of the end normally comes
    // first, and the timeline ends the play itself when the device falls behind or is silent.
    double latencyMs() const override { return 250; }

private:
    SdlOutput() {
        Mix_AllocateChannels(kAudioChannels);
        Mix_Volume(-1, MIX_MAX_VOLUME);
        for (auto& id : reports.playing) id = 0;
        {
            std::lock_guard lock(reports.mutex);
            reports.done.clear();
        }
        Mix_ChannelFinished(onChannelFinished);

        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0)
            bytesPerMs_ = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8) / 1000.0;
    }

    struct Entry {
        std::string path;
        bool stream;
        Mix_Chunk* chunk;
    };
    // Decoded music that no channel but `starting` plays any more.
    void releaseIdleStreams(int starting) {
        for (Entry& e : entries_) {
            if (!e.stream || !e.chunk) continue;
            bool inUse = false;
            for (int ch = 0; ch < kAudioChannels; ++ch)
                if (ch != starting - 1 && Mix_Playing(ch) && Mix_GetChunk(ch) == e.chunk) inUse = true;
            if (inUse) continue;
            if (Mix_GetChunk(starting - 1) == e.chunk) Mix_HaltChannel(starting - 1);
            Mix_FreeChunk(e.chunk);
            e.chunk = nullptr;
        }
    }
    std::vector<Entry> entries_;
    double bytesPerMs_ = 44100 * 2 * 2 / 1000.0;
};

}  // namespace

std::unique_ptr<Audio> makeSdlAudio() {
    if (auto output = SdlOutput::open()) return makeTimelineAudio(std::move(output));
    return makeHeadlessAudio();  // no sound device: run silent on the same timeline
}

}  // namespace qv
