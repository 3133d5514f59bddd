// Audio: numbered channels that play loaded sounds and music streams, with per-channel
// volume, fades, stop, rewind, a free-channel search and completion callbacks.
//
// Every backend keeps one timeline on the engine clock handed to update(): a play ends when
// its length times its repeats has passed, fades move linearly on that clock, and callbacks
// run inside update() on the game thread. The headless backend has only that timeline (it
// reads lengths from the files); the SDL backend also sends everything to SDL_mixer and runs
// silent on the same timeline when no sound device opens. Both record every call in a log
// that tests and the script runner read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qv {

using AudioHandle = int;  // a loaded sound or stream; 0 = none
constexpr int kAudioChannels = 32;

// One line of the audio log. op is "play", "stop", "volume", "fade", "fadeOut", "rewind" or
// "complete". name is the file of the handle played or rewound, or of what the channel was
// playing. value: play the loop count, volume and fade the target volume, complete 1.
// Channel 0 means a call on all channels (and on none for "rewind").
struct AudioEvent {
    double timeMs;
    std::string op;
    int channel;
    std::string name;
    float value;
    double durationMs = 0;  // fade and fadeOut
};

class Audio {
public:
    virtual ~Audio() = default;

    // Called by the engine once per frame with the engine clock (ms). Fades advance and
    // completion callbacks run here, on the game thread.
    virtual void update(double nowMs) = 0;

    // The same path loads once; later calls return the same handle.
    virtual AudioHandle loadSound(const std::string& path) = 0;   // missing: silent, 0 ms
    virtual AudioHandle loadStream(const std::string& path) = 0;  // missing: silent, 60 s

    virtual int numChannels() const = 0;        // >= 32, numbered from 1
    virtual void reserveChannels(int n) = 0;    // channels 1..n are never chosen by findFreeChannel
    virtual int findFreeChannel(int from) = 0;  // first channel >= from not playing nor reserved; 0 if none

    // loops: 0 = once, -1 = forever, n = n extra times. Channel 0 picks a free channel; a
    // channel that is playing is stopped first. onComplete runs once, in a later update(),
    // when the play ends by itself (true) or is stopped, replaced or faded out (false).
    // Returns the channel, 0 on failure (then onComplete never runs).
    virtual int play(AudioHandle sound, int channel, int loops,
                     std::function<void(bool completed)> onComplete = {}) = 0;
    virtual void stop(int channel) = 0;                  // 0 = all channels
    virtual void setVolume(int channel, float v) = 0;    // 0..1; channel 0 = all
    virtual float volume(int channel) const = 0;         // channel 0: the loudest channel
    // A fade is replaced by a later fade, setVolume or stop on its channel, and cancelled by a
    // new play there (which starts at the volume reached). A stop before a fadeOut's end
    // leaves the channel silent, as the fadeOut would have. Channel 0 = all channels.
    virtual void fade(int channel, float toVolume, double timeMs) = 0;  // playback continues
    virtual void fadeOut(int channel, double timeMs) = 0;  // to silence, then stop (completed=false)
    virtual void rewind(AudioHandle sound) = 0;  // a play of it goes back to its start; plays always start there
    virtual bool isPlaying(int channel) const = 0;  // channel 0: any
    virtual AudioHandle playingOn(int channel) const = 0;
    virtual std::string nameOf(AudioHandle sound) const = 0;  // the path it was loaded from

    // Oldest first; a long session keeps at least the latest 32768 events.
    virtual const std::vector<AudioEvent>& log() const = 0;
    virtual void clearLog() = 0;
};

std::unique_ptr<Audio> makeSdlAudio();       // SDL_mixer; with no sound device: silent, same timeline
std::unique_ptr<Audio> makeHeadlessAudio();  // no device at all

// ---- what a backend plugs into the shared timeline ------------------------------------------

// The timeline decides what plays when; a backend only makes it heard. Channels are the
// timeline's numbers (1..numChannels).
class AudioOutput {
public:
    struct Loaded {
        int id = 0;           // the backend's own sound, 0 = nothing to send it
        double lengthMs = 0;  // one pass of the file
    };
    virtual ~AudioOutput() = default;
    virtual Loaded load(const std::string& path, bool stream) = 0;
    // Starts id from its beginning; playId tags what finished() reports about this play.
    // Returns the exact length of one pass when the start has just learnt it (a stream decoded
    // only now), else a negative number.
    virtual double start(int channel, int id, int loops, std::uint64_t playId) = 0;
    virtual void halt(int channel) = 0;
    virtual void setVolume(int channel, float v) = 0;
    // Plays that the device has finished since the last call, as (channel, playId).
    virtual std::vector<std::pair<int, std::uint64_t>> finished() = 0;
    // How long after the timeline's end a play on the device may still sound; the timeline
    // waits that long for finished() before it ends the play itself.
    virtual double latencyMs() const = 0;
};

std::unique_ptr<Audio> makeTimelineAudio(std::unique_ptr<AudioOutput> output);

// ---- lengths read from files ----------------------------------------------------------------

constexpr double kMissingStreamMs = 60000;  // a music stream that cannot be read

// One pass of a RIFF WAVE file, from its format and data chunks; empty if it is not one.
std::optional<double> wavLengthMs(std::span<const std::uint8_t> bytes);
// An MPEG audio file, summed over its frame headers (after any ID3v2 tag); empty if no frame
// is found.
std::optional<double> mp3LengthMs(std::span<const std::uint8_t> bytes);
// The file's length by its content (WAV or MP3); a missing or unreadable file gives 0 for a
// sound and kMissingStreamMs for a stream.
double fileLengthMs(const std::string& path, bool stream);

}  // namespace qv
