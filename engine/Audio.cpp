// The channel timeline shared by every audio backend.
#include "engine/Audio.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace qv {
namespace {

constexpr std::size_t kLogLimit = 65536;  // then the oldest half goes
// An end time that now_ never reaches, so an endless play ends only when stopped, replaced, faded
// out or reported finished by the output. shiftTimes leaves it infinite.
constexpr double kForever = std::numeric_limits<double>::infinity();

float clampVolume(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v > 1 ? 1 : v;
}

// Keeps each channel's play, volume and fade as times on now_ and mirrors the changes to the
// output. Ending a play only queues its callback in pending_, which update() runs, so play() and
// stop() never call back into the game.
class TimelineAudio final : public Audio {
public:
    explicit TimelineAudio(std::unique_ptr<AudioOutput> output)
        : output_(std::move(output)), channels_(kAudioChannels + 1) {}

    // The order matters: the clock moves first, then the plays the device has finished are ended,
    // then plays that ran out and fades, and callbacks come last, when the channels are settled
    // and may be changed again.
    void update(double nowMs) override {
        if (!clockStarted_) {
            // Plays and fades begun before the first frame start at the first frame's time.
            shiftTimes(nowMs - now_);
            clockStarted_ = true;
        }
        now_ = std::max(now_, nowMs);

        // The playId must match, since the channel may have been restarted after the device
        // finished the play reported here; going by channel alone would cut off the new one.
        for (auto [channel, playId] : output_->finished()) {
            if (valid(channel) && channels_[channel].sound && channels_[channel].playId == playId)
                endPlay(channel);
        }
        for (int ch = 1; ch <= kAudioChannels; ++ch) {
            // A play that ends together with a fadeOut ended by itself.
            if (channels_[ch].sound && now_ >= channels_[ch].endMs) endPlay(ch);
            if (channels_[ch].fading) advanceFade(ch);
        }

        // Callbacks queued by these callbacks wait for the next frame, so a silent sound
        // replayed from its own callback cannot spin here.
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& [fn, completed] : due)
            if (fn) fn(completed);
    }

    AudioHandle loadSound(const std::string& path) override { return load(path, false); }
    AudioHandle loadStream(const std::string& path) override { return load(path, true); }

    int numChannels() const override { return kAudioChannels; }
    void reserveChannels(int n) override { reserved_ = std::clamp(n, 0, kAudioChannels); }

    // Channels up to reserved_ are skipped even when from is lower: with 4 reserved, a search from
    // 1 starts at 5.
    int findFreeChannel(int from) override {
        for (int ch = std::max(from, reserved_ + 1); ch <= kAudioChannels; ++ch)
            if (!channels_[ch].sound) return ch;
        return 0;
    }

    // A bad handle, a bad channel or no free channel returns 0 before anything changes, and
    // onComplete is dropped. A channel named outright is used even if it is reserved.
    int play(AudioHandle sound, int channel, int loops,
             std::function<void(bool completed)> onComplete) override {
        if (sound < 1 || sound > static_cast<int>(sounds_.size())) return 0;
        if (channel == 0) channel = findFreeChannel(1);
        if (!valid(channel)) return 0;
        if (loops < -1) loops = -1;

        Channel& c = channels_[channel];
        if (c.sound) {
            record("stop", channel, playingName(channel), 0);
            stopPlay(channel);
        }
        c.fading = false;  // the new play keeps the volume the fade had reached

        const Sound& s = sounds_[sound - 1];
        c.sound = sound;
        c.loops = loops;
        c.onComplete = std::move(onComplete);
        begin(channel, loops);
        record("play", channel, s.path, static_cast<float>(loops));
        return channel;
    }

    void stop(int channel) override {
        record("stop", channel, playingName(channel), 0);
        forEach(channel, [this](int ch) {
            Channel& c = channels_[ch];
            if (c.fading && c.stopAtEnd) applyVolume(ch, 0);  // the fadeOut's end, only sooner
            c.fading = false;
            stopPlay(ch);
        });
    }

    void setVolume(int channel, float v) override {
        v = clampVolume(v);
        record("volume", channel, playingName(channel), v);
        forEach(channel, [this, v](int ch) {
            // Otherwise the next update() would overwrite the volume set here. Cancelling a
            // fadeOut also cancels its stop, so the play goes on.
            channels_[ch].fading = false;
            applyVolume(ch, v);
        });
    }

    float volume(int channel) const override {
        if (channel == 0) {
            float loudest = 0;
            for (int ch = 1; ch <= kAudioChannels; ++ch) loudest = std::max(loudest, channels_[ch].volume);
            return loudest;
        }
        return valid(channel) ? channels_[channel].volume : 0.0f;
    }

    void fade(int channel, float toVolume, double timeMs) override {
        toVolume = clampVolume(toVolume);
        record("fade", channel, playingName(channel), toVolume, timeMs);
        forEach(channel, [&](int ch) { startFade(ch, toVolume, timeMs, false); });
    }

    void fadeOut(int channel, double timeMs) override {
        record("fadeOut", channel, playingName(channel), 0, timeMs);
        forEach(channel, [&](int ch) { startFade(ch, 0, timeMs, true); });
    }

    // Restarts the current pass on every channel playing the sound, keeping only the passes still
    // owed. With loops 3, length 1000 and 2500 ms elapsed, 2 passes are done, remaining is 1, and
    // the play ends 2000 ms from now plus any output latency. Endless plays stay endless, and no
    // callback is queued.
    void rewind(AudioHandle sound) override {
        if (sound < 1 || sound > static_cast<int>(sounds_.size())) return;
        record("rewind", 0, sounds_[sound - 1].path, 0);
        for (int ch = 1; ch <= kAudioChannels; ++ch) {
            Channel& c = channels_[ch];
            if (c.sound != sound) continue;
            const double length = sounds_[sound - 1].lengthMs;
            int remaining = c.loops;
            if (c.loops > 0 && length > 0) {
                const double passes = std::floor((now_ - c.startMs) / length);
                // The minimum is taken before the cast, because a very short sound can give more
                // passes than an int holds.
                remaining = std::max(0, c.loops - static_cast<int>(std::min(passes, double(c.loops))));
            }
            c.loops = remaining;
            begin(ch, remaining);
        }
    }

    bool isPlaying(int channel) const override {
        if (channel == 0) {
            for (int ch = 1; ch <= kAudioChannels; ++ch)
                if (channels_[ch].sound) return true;
            return false;
        }
        return valid(channel) && channels_[channel].sound != 0;
    }

    AudioHandle playingOn(int channel) const override {
        return valid(channel) ? channels_[channel].sound : 0;
    }

    std::string nameOf(AudioHandle sound) const override {
        if (sound < 1 || sound > static_cast<int>(sounds_.size())) return "";
        return sounds_[sound - 1].path;
    }

    const std::vector<AudioEvent>& log() const override { return log_; }
    void clearLog() override { log_.clear(); }

private:
    struct Sound {
        std::string path;
        int outputId = 0;
        double lengthMs = 0;
    };
    // volume outlasts a play, and a fade can run on an idle channel. loops is counted from
    // startMs, which is why rewind() renews both.
    struct Channel {
        float volume = 1;
        AudioHandle sound = 0;  // 0: not playing
        int loops = 0;
        std::uint64_t playId = 0;
        double startMs = 0, endMs = 0;
        std::function<void(bool)> onComplete;
        bool fading = false, stopAtEnd = false;
        float fadeFrom = 0, fadeTo = 0;
        double fadeStartMs = 0, fadeEndMs = 0;
    };

    static bool valid(int channel) { return channel >= 1 && channel <= kAudioChannels; }

    template <class F>
    void forEach(int channel, F&& fn) {
        if (channel == 0) {
            for (int ch = 1; ch <= kAudioChannels; ++ch) fn(ch);
        } else if (valid(channel)) {
            fn(channel);
        }
    }

    // The stream flag is part of the key, so one path loaded both ways gives two handles. A handle
    // is the index in sounds_ plus one; entries are never removed, so handles stay valid.
    AudioHandle load(const std::string& path, bool stream) {
        auto key = std::make_pair(path, stream);
        if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
        AudioOutput::Loaded loaded = output_->load(path, stream);
        sounds_.push_back({path, loaded.id, std::max(0.0, loaded.lengthMs)});
        const AudioHandle handle = static_cast<AudioHandle>(sounds_.size());
        byPath_.emplace(std::move(key), handle);
        return handle;
    }

    // (Re)starts the channel's sound from its beginning with loops passes to go.
    void begin(int channel, int loops) {
        Channel& c = channels_[channel];
        const Sound& s = sounds_[c.sound - 1];
        c.playId = ++lastPlayId_;  // what the output reports about an earlier start is stale now
        c.startMs = now_;
        if (s.outputId) {
            output_->halt(channel);
            double exact = output_->start(channel, s.outputId, loops, c.playId);
            // s refers to this same entry, so the corrected length already counts in the end time
            // below and in later plays.
            if (exact >= 0) sounds_[c.sound - 1].lengthMs = exact;
        }
        if (loops < 0) {
            c.endMs = kForever;
        } else {
            // loops counts the extra passes, hence the plus one: 1500 ms with loops 2 lasts 4500
            // ms. The latency added next gives finished() time to report the end first.
            c.endMs = now_ + s.lengthMs * (loops + 1.0);
            if (s.outputId) c.endMs += output_->latencyMs();
        }
    }

    void endPlay(int channel) {
        Channel& c = channels_[channel];
        record("complete", channel, sounds_[c.sound - 1].path, 1);
        finishPlay(channel, true);
    }

    void stopPlay(int channel) {
        if (channels_[channel].sound) finishPlay(channel, false);
    }

    // Every end of a play comes through here, and the channel must have a sound. The callback is
    // moved out so that it runs only once; an empty one is queued too and skipped by update().
    void finishPlay(int channel, bool completed) {
        Channel& c = channels_[channel];
        if (sounds_[c.sound - 1].outputId) output_->halt(channel);
        c.sound = 0;
        pending_.emplace_back(std::move(c.onComplete), completed);
        c.onComplete = nullptr;
    }

    // The start is the volume reached now, so replacing a fade midway makes no jump. A time of
    // zero, below zero or NaN applies the target at once, including the stop of a fadeOut.
    void startFade(int channel, float to, double timeMs, bool stopAtEnd) {
        Channel& c = channels_[channel];
        if (!(timeMs > 0)) {
            c.fading = false;
            applyVolume(channel, to);
            if (stopAtEnd && c.sound) {
                record("stop", channel, sounds_[c.sound - 1].path, 0);
                stopPlay(channel);
            }
            return;
        }
        c.fading = true;
        c.stopAtEnd = stopAtEnd;
        c.fadeFrom = c.volume;
        c.fadeTo = to;
        c.fadeStartMs = now_;
        c.fadeEndMs = now_ + timeMs;
    }

    // The volume is computed from the fade's two ends, not step by step, so the frame rate does
    // not alter it: 1 to 0 over 1000 ms gives 0.75 at 250 ms.
    void advanceFade(int channel) {
        Channel& c = channels_[channel];
        if (now_ >= c.fadeEndMs) {
            c.fading = false;
            applyVolume(channel, c.fadeTo);  // exactly the target
            if (c.stopAtEnd && c.sound) {
                record("stop", channel, sounds_[c.sound - 1].path, 0);
                stopPlay(channel);
            }
            return;
        }
        const double t = (now_ - c.fadeStartMs) / (c.fadeEndMs - c.fadeStartMs);
        applyVolume(channel, static_cast<float>(c.fadeFrom + (c.fadeTo - c.fadeFrom) * t));
    }

    void applyVolume(int channel, float v) {
        Channel& c = channels_[channel];
        if (c.volume == v) return;
        c.volume = v;
        output_->setVolume(channel, v);
    }

    // Moves now_ and the stored times alike, so durations are kept: a 500 ms play begun at 0, with
    // the first frame at 2000, ends at 2500.
    void shiftTimes(double by) {
        for (Channel& c : channels_) {
            c.startMs += by;
            c.endMs += by;
            c.fadeStartMs += by;
            c.fadeEndMs += by;
        }
        now_ += by;
    }

    std::string playingName(int channel) const {
        return valid(channel) && channels_[channel].sound ? sounds_[channels_[channel].sound - 1].path : "";
    }

    void record(const char* op, int channel, std::string name, float value, double durationMs = 0) {
        // At 65536 entries the first 32768 go before the new one is added, leaving 32769. Erasing
        // in bulk keeps the shifting of the vector rare.
        if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
        log_.push_back({now_, op, channel, std::move(name), value, durationMs});
    }

    std::unique_ptr<AudioOutput> output_;
    std::vector<Sound> sounds_;
    std::map<std::pair<std::string, bool>, AudioHandle> byPath_;
    std::vector<Channel> channels_;  // index 0 unused
    std::vector<std::pair<std::function<void(bool)>, bool>> pending_;
    std::vector<AudioEvent> log_;
    int reserved_ = 0;
    std::uint64_t lastPlayId_ = 0;
    double now_ = 0;
    bool clockStarted_ = false;
};

}  // namespace

std::unique_ptr<Audio> makeTimelineAudio(std::unique_ptr<AudioOutput> output) {
    if (!output) return makeHeadlessAudio();
    return std::make_unique<TimelineAudio>(std::move(output));
}

}  // namespace qv
