/*
 * Plays sounds through the audio engine on a simulated 60 Hz clock and checks channel state,
 * volumes, callbacks and the call log. Small WAVE and MPEG files are built in memory, written to a
 * directory per test, and loaded by path. Time moves when a test steps a frame, so nothing here
 * waits for real playback. Callbacks arrive during an update, which is why many checks step once
 * more after a stop or an end. The same clock drives the headless backend and the SDL one, and the
 * file length readers are also tested directly on raw bytes.
 */
#include "engine/Audio.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace qv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, lowest first: 16 with n = 4 gives 10 00 00 00 in hex. n must not
// exceed 4, as a shift by 32 or more is undefined for this type.
void putLe(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so the tag must have at least four.
void putTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A PCM WAVE file holding `frames` sample frames of silence. `dataBytes` overrides the size the
// data chunk claims (to cut the file short); `listChunk` puts an odd-sized chunk before "fmt ".
Bytes wavBytes(int rate, int channels, int bits, int frames, bool listChunk = false,
               std::uint32_t dataBytes = 0) {
    // Bytes in one sample frame across the channels: 16-bit stereo gives 2 * 16 / 8 = 4, 8-bit
    // mono gives 1.
    const std::uint32_t block = channels * bits / 8;
    const std::uint32_t data = frames * block;
    Bytes b;
    putTag(b, "RIFF");
    putLe(b, 0, 4);  // readers here do not trust it, so neither do we
    putTag(b, "WAVE");
    if (listChunk) {
        putTag(b, "LIST");
        // The size says 3 although 4 bytes follow, because RIFF does not count the pad byte. A
        // reader that skips just 3 bytes lands on the pad and misses "fmt ".
        putLe(b, 3, 4);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and the pad byte
    }
    putTag(b, "fmt ");
    putLe(b, 16, 4);
    putLe(b, 1, 2);
    putLe(b, channels, 2);
    putLe(b, rate, 4);
    putLe(b, rate * block, 4);
    putLe(b, block, 2);
    putLe(b, bits, 2);
    putTag(b, "data");
    // Zero means no override, so a false claim of zero bytes cannot be made this way.
    putLe(b, dataBytes ? dataBytes : data, 4);
    // 8-bit PCM is unsigned with its midpoint at 0x80; wider samples are signed, so their silence
    // is 0.
    b.insert(b.end(), data, bits == 8 ? 0x80 : 0);
    return b;
}

// MPEG audio frames with empty payloads: enough for anything that reads frame headers.
Bytes mpegFrames(std::uint32_t header, std::size_t frameBytes, int count, std::size_t id3Bytes = 0) {
    Bytes b;
    if (id3Bytes) {
        b.insert(b.end(), {'I', 'D', '3', 4, 0, 0});
        // An ID3v2 size holds 7 bits per byte with the top bit clear. A size of 300 becomes 0, 0,
        // 2, 44, since 2 * 128 + 44 = 300.
        for (int shift : {21, 14, 7, 0}) b.push_back(static_cast<std::uint8_t>((id3Bytes >> shift) & 0x7F));
        b.insert(b.end(), id3Bytes, 0xFF);  // sync bits inside the tag must not count
    }
    for (int i = 0; i < count; ++i) {
        for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>(header >> shift));
        // frameBytes includes the 4 header bytes just written, so 417 adds 413 zeros. A value
        // below 4 would cut into the header.
        b.resize(b.size() + frameBytes - 4);
    }
    return b;
}
// The frame sizes follow from bit rate and sample rate, rounded down: 144 * 128000 / 44100 gives
// 417, and 72 * 64000 / 22050 gives 208. The size passed to mpegFrames must match its header, or
// the next header is not where a reader looks for it.
constexpr std::uint32_t kMpeg1Layer3At128k = 0xFFFB9000;  // 44.1 kHz, 417-byte frames of 1152 samples
constexpr std::uint32_t kMpeg2Layer3At64k = 0xFFF38000;   // 22.05 kHz, 208-byte frames of 576 samples

// Holds one Audio and the frame counter that serves as its clock, along with a temporary directory
// for the files a test writes. It creates no Audio itself: a test or a derived fixture passes one
// to start().
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's files. Parameterized tests have slashes in their names, which would otherwise
        // turn into nested directories.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = fs::temp_directory_path() / ("qv-audio-" + std::to_string(getpid()) + "-" + name);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The audio goes before the directory, since it was given paths to files inside it.
        audio.reset();
        fs::remove_all(dir_);
    }

    std::string write(const std::string& name, const Bytes& bytes) {
        const fs::path path = dir_ / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // A silent 8 kHz mono file of the given length.
    std::string wav(const std::string& name, int ms) { return write(name, wavBytes(8000, 1, 8, ms * 8)); }

    // Replaces any earlier Audio and sets the clock back to zero with it. Handles from the earlier
    // one must be loaded again.
    void start(std::unique_ptr<Audio> a) {
        audio = std::move(a);
        frame_ = 0;
        audio->update(0);
    }
    // Computed from the frame count instead of summed up, so rounding errors do not pile up: frame
    // 60 is exactly 1000 ms.
    double now() const { return frame_ * 1000.0 / 60; }
    void step() {
        ++frame_;
        audio->update(now());
    }
    // Does nothing if the clock is already there. For 510 it stops at frame 31, which is 516.7 ms.
    void runTo(double ms) {  // through the first frame at or after ms
        while (now() < ms) step();
    }
    // Leaves the clock so that one more step() reaches or passes ms: for 510 it stops at frame 30,
    // 500 ms. Tests use the pair to pin an event to a single frame.
    void runBefore(double ms) {  // through the last frame before ms
        while ((frame_ + 1) * 1000.0 / 60 < ms) step();
    }

    std::unique_ptr<Audio> audio;

private:
    fs::path dir_;
    int frame_ = 0;
};

// Counts the callbacks of one play.
struct Calls {
    int completed = 0, stopped = 0;
    // The handler keeps a pointer to this object, so the object must stay in place for as long as
    // an update may call it.
    std::function<void(bool)> handler() {
        return [this](bool done) { ++(done ? completed : stopped); };
    }
    int total() const { return completed + stopped; }
};

// Begins with a fresh headless Audio at time zero. Tests that need several runs call start()
// again.
class AudioHeadless : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        start(makeHeadlessAudio());
    }
};

TEST_F(AudioHeadless, PlayEndsAfterItsLengthTimesItsPassesAndCallsBackOnce) {
    struct Case { int loops; double endMs; };
    // loops counts the extra passes: 3 means four passes of 510 ms, 2040 in all.
    for (Case c : {Case{0, 510}, Case{1, 1020}, Case{3, 2040}}) {
        SCOPED_TRACE(c.loops);
        start(makeHeadlessAudio());
        Calls calls;
        AudioHandle sound = audio->loadSound(wav("510.wav", 510));
        ASSERT_EQ(audio->play(sound, 4, c.loops, calls.handler()), 4);
        runBefore(c.endMs);
        EXPECT_TRUE(audio->isPlaying(4));
        EXPECT_EQ(audio->playingOn(4), sound);
        EXPECT_EQ(calls.total(), 0);
        step();
        EXPECT_FALSE(audio->isPlaying(4));
        EXPECT_EQ(audio->playingOn(4), 0);
        EXPECT_EQ(calls.completed, 1);
        // Five more seconds would show a second callback, if the end were reported again.
        runTo(c.endMs + 5000);
        EXPECT_EQ(calls.completed, 1);
        EXPECT_EQ(calls.stopped, 0);
    }
}

TEST_F(AudioHeadless, EndlessLoopNeverCompletes) {
    Calls calls;
    audio->play(audio->loadSound(wav("510.wav", 510)), 3, -1, calls.handler());
    // Ten minutes is more than 1100 passes of the 510 ms sound.
    runTo(10 * 60 * 1000);
    EXPECT_TRUE(audio->isPlaying(3));
    EXPECT_EQ(calls.total(), 0);
}

TEST_F(AudioHeadless, StopAndReplacementCallBackNotCompletedInTheNextUpdate) {
    AudioHandle sound = audio->loadSound(wav("510.wav", 510));
    Calls stopped, replaced, replacement, others;
    audio->play(sound, 4, 0, stopped.handler());
    audio->play(sound, 5, 0, replaced.handler());
    audio->play(sound, 5, 0, replacement.handler());  // a busy channel is taken over
    audio->play(sound, 6, -1, others.handler());
    audio->play(sound, 7, 0, others.handler());
    runTo(100);
    audio->stop(4);
    EXPECT_FALSE(audio->isPlaying(4));
    EXPECT_EQ(stopped.total(), 0);  // callbacks run on the frame, not inside the call
    step();
    EXPECT_EQ(stopped.stopped, 1);
    EXPECT_EQ(replaced.stopped, 1);
    EXPECT_TRUE(audio->isPlaying(5));

    // Channel 0 addresses every channel here, and isPlaying(0) asks whether anything plays at all.
    audio->stop(0);
    step();
    EXPECT_FALSE(audio->isPlaying(0));
    EXPECT_EQ(replacement.stopped, 1);
    EXPECT_EQ(others.stopped, 2);
    runTo(3000);
    // Five plays were started, so exactly five callbacks are due, with none repeated later.
    EXPECT_EQ(stopped.total() + replaced.total() + replacement.total() + others.total(), 5);
}

TEST_F(AudioHeadless, FadeIsLinearEndsExactlyOnTargetAndPlaybackGoesOn) {
    audio->play(audio->loadSound(wav("510.wav", 510)), 4, -1);
    audio->setVolume(4, 0.2f);
    audio->fade(4, 0.8f, 1000);
    runTo(250);
    // A quarter of the way from 0.2 to 0.8: 0.2 + 0.6 * 0.25 = 0.35.
    EXPECT_NEAR(audio->volume(4), 0.35f, 1e-5);
    runTo(500);
    EXPECT_NEAR(audio->volume(4), 0.5f, 1e-5);
    runTo(1000);
    // An exact comparison on purpose: the fade must finish on the target itself, not on a rounded
    // step near it.
    EXPECT_EQ(audio->volume(4), 0.8f);
    runTo(3000);
    EXPECT_EQ(audio->volume(4), 0.8f);
    EXPECT_TRUE(audio->isPlaying(4));
    EXPECT_EQ(audio->volume(5), 1.0f);  // other channels untouched
}

TEST_F(AudioHeadless, FadeOutEndsSilentStopsAndCallsBackNotCompleted) {
    Calls calls;
    audio->play(audio->loadSound(wav("510.wav", 510)), 3, -1, calls.handler());
    audio->fadeOut(3, 1000);
    runTo(500);
    EXPECT_NEAR(audio->volume(3), 0.5f, 1e-5);
    EXPECT_TRUE(audio->isPlaying(3));
    runTo(1000);
    EXPECT_FALSE(audio->isPlaying(3));
    EXPECT_EQ(audio->volume(3), 0.0f);  // stays silent until someone sets it again
    // Leaves room for the callback, which may come one update after the channel falls idle.
    step();
    EXPECT_EQ(calls.stopped, 1);
    EXPECT_EQ(calls.completed, 0);
}

TEST_F(AudioHeadless, LaterCallsOnAChannelReplaceItsFade) {
    const std::string file = wav("510.wav", 510);
    AudioHandle sound = 0;
    // Each case gets a new Audio at 500 ms with the volume at 0.5 and a fade-out that would
    // silence and stop channel 3 at 1000 ms. Running on to 3000 shows whether that old fade still
    // acts. The sound is loaded again because the handle belongs to the new Audio.
    auto fadeOutToHalfway = [&] {
        start(makeHeadlessAudio());
        sound = audio->loadSound(file);
        audio->play(sound, 3, -1);
        audio->fadeOut(3, 1000);
        runTo(500);
    };

    {
        SCOPED_TRACE("a second fade");
        fadeOutToHalfway();
        audio->fade(3, 1.0f, 500);
        runTo(750);
        // The second fade starts from 0.5, where the first was cut off, so halfway to 1.0 is 0.75.
        EXPECT_NEAR(audio->volume(3), 0.75f, 1e-5);
        runTo(3000);
        EXPECT_EQ(audio->volume(3), 1.0f);
        EXPECT_TRUE(audio->isPlaying(3));
    }
    {
        SCOPED_TRACE("setVolume");
        fadeOutToHalfway();
        audio->setVolume(3, 0.6f);
        runTo(3000);
        EXPECT_EQ(audio->volume(3), 0.6f);
        EXPECT_TRUE(audio->isPlaying(3));
    }
    {
        SCOPED_TRACE("a new play");
        fadeOutToHalfway();
        Calls calls;
        audio->play(sound, 3, -1, calls.handler());
        runTo(3000);
        EXPECT_NEAR(audio->volume(3), 0.5f, 1e-5);  // where the fade had got to
        EXPECT_TRUE(audio->isPlaying(3));
        EXPECT_EQ(calls.total(), 0);
    }
    {
        SCOPED_TRACE("stop");
        fadeOutToHalfway();
        audio->stop(3);
        // Stopping during a fade-out jumps to the fade's silent end instead of leaving the channel
        // at 0.5.
        EXPECT_EQ(audio->volume(3), 0.0f);
        runTo(3000);
        EXPECT_EQ(audio->volume(3), 0.0f);
    }
    {
        SCOPED_TRACE("a fade out on a silent channel, then a play");
        start(makeHeadlessAudio());
        sound = audio->loadSound(file);
        audio->fadeOut(1, 1000);
        runTo(1000);
        EXPECT_EQ(audio->volume(1), 0.0f);
        // Playing does not reset the volume, so the channel is still at 0 and the next fade rises
        // from there: half of 0.3 is 0.15.
        audio->play(sound, 1, 0);
        audio->fade(1, 0.3f, 1000);
        runTo(1500);
        EXPECT_NEAR(audio->volume(1), 0.15f, 1e-5);
    }
}

TEST_F(AudioHeadless, FindFreeChannelSkipsReservedAndBusyChannels) {
    AudioHandle sound = audio->loadSound(wav("510.wav", 510));
    audio->reserveChannels(2);
    EXPECT_GE(audio->numChannels(), 32);
    // Channels 1 and 2 are reserved, so a search from 1 begins in effect at 3.
    EXPECT_EQ(audio->findFreeChannel(1), 3);
    EXPECT_EQ(audio->play(sound, 1, -1), 1);  // reserved channels can still be played on by number
    audio->play(sound, 3, -1);
    audio->play(sound, 5, 0);
    EXPECT_EQ(audio->findFreeChannel(1), 4);
    EXPECT_EQ(audio->findFreeChannel(5), 6);
    EXPECT_EQ(audio->play(sound, 0, -1), 4);  // channel 0: the first free one

    // Fills the remaining channels with endless loops. Channel 5 holds the one sound that will
    // end, so it is the first to come free.
    for (int ch = 6; ch <= audio->numChannels(); ++ch) audio->play(sound, ch, -1);
    EXPECT_EQ(audio->findFreeChannel(4), 0);
    Calls failed;
    // With no channel free the play is refused with 0, and its handler must never run, as the
    // check further down confirms.
    EXPECT_EQ(audio->play(sound, 0, 0, failed.handler()), 0);
    runTo(600);  // channel 5 has ended
    EXPECT_EQ(audio->findFreeChannel(4), 5);
    EXPECT_EQ(failed.total(), 0);

    // A channel past the last one and the null handle are both refused with 0.
    EXPECT_EQ(audio->play(sound, audio->numChannels() + 1, 0), 0);
    EXPECT_EQ(audio->play(0, 4, 0), 0);
}

TEST_F(AudioHeadless, MissingFilesPlaySilenceOfTheirDefaultLength) {
    Calls sound, music;
    AudioHandle effect = audio->loadSound((fs::temp_directory_path() / "qv-no-such-sound.wav").string());
    AudioHandle track = audio->loadStream("music/qv-no-such-track.mp3");
    // A missing file still gives a usable handle, so callers can play it and rely on the
    // completion callback.
    ASSERT_NE(effect, 0);
    ASSERT_NE(track, 0);
    EXPECT_EQ(audio->nameOf(track), "music/qv-no-such-track.mp3");
    audio->play(effect, 4, 0, sound.handler());
    audio->play(track, 1, 0, music.handler());
    EXPECT_TRUE(audio->isPlaying(4));
    // The missing effect has length zero and completes in the first update, while the missing
    // stream lasts kMissingStreamMs.
    step();
    EXPECT_EQ(sound.completed, 1);
    runBefore(kMissingStreamMs);
    EXPECT_TRUE(audio->isPlaying(1));
    step();
    EXPECT_EQ(music.completed, 1);
}

TEST_F(AudioHeadless, CallbacksMayPlayAgainAndRepeatWithoutAGap) {
    // The music cycle: each track's end plays the next one from its completion callback.
    AudioHandle track = audio->loadStream(wav("track.wav", 510));
    std::vector<double> starts;
    // Captures itself by reference in order to pass itself on, so it must outlive the updates that
    // call it. The early return keeps a stopped track from starting the next one.
    std::function<void(bool)> next = [&](bool completed) {
        if (!completed) return;
        starts.push_back(now());
        audio->play(track, 1, 0, next);
    };
    audio->play(track, 1, 0, next);
    runTo(2000);
    ASSERT_EQ(starts.size(), 3u);
    double previous = 0;
    for (double at : starts) {
        // Measured from the frame of the previous callback: the first comes at 516.7 ms, 6.7 after
        // the pass ended, which is less than a frame.
        EXPECT_LT(at - (previous + 510), 1000.0 / 60);  // in the frame the pass ends in
        previous = at;
    }

    // A silent sound replayed from its own callback plays once a frame instead of spinning.
    AudioHandle silent = audio->loadSound("qv-no-such-sound.wav");
    int plays = 0;
    std::function<void(bool)> again = [&](bool) {
        ++plays;
        audio->play(silent, 4, 0, again);
    };
    audio->play(silent, 4, 0, again);
    // Each replay has length zero yet waits for the next update, so ten steps give ten plays.
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(plays, 10);
}

TEST_F(AudioHeadless, RewindStartsAPlayingStreamOverWithThePassesLeft) {
    AudioHandle track = audio->loadStream(wav("track.wav", 510));
    Calls calls;
    audio->play(track, 1, 2, calls.handler());  // three passes: 1530 ms
    runTo(700);                                 // in the second pass
    const double rewoundAt = now();
    // At 700 ms the second pass is under way. Starting it over leaves two full passes, so the end
    // moves from 1530 to 1720 ms.
    audio->rewind(track);
    runBefore(rewoundAt + 1020);  // the second and third passes again
    EXPECT_TRUE(audio->isPlaying(1));
    step();
    EXPECT_FALSE(audio->isPlaying(1));
    EXPECT_EQ(calls.completed, 1);
    EXPECT_EQ(audio->loadStream(wav("track.wav", 510)), track);  // the same file loads once
}

TEST_F(AudioHeadless, LogRecordsEveryCallAndWhatTheTimelineDid) {
    const std::string fx = wav("fx.wav", 100), loop = wav("loop.wav", 510);
    AudioHandle a = audio->loadSound(fx), b = audio->loadSound(loop);
    // Drops whatever loading may have logged, so that the expected list starts with the first
    // play.
    audio->clearLog();
    audio->play(a, 4, 0);
    audio->play(b, 3, -1);
    audio->setVolume(3, 0.5f);
    runTo(200);  // the effect completes at 100
    const double t = now();
    audio->fade(3, 0.25f, 400);
    audio->fadeOut(3, 300);
    audio->rewind(b);
    audio->stop(0);

    struct Want { double timeMs; std::string op; int channel; std::string name; float value; double durationMs; };
    // For a play the value is its loop count, for a completion it is 1, and for a fade the target
    // volume. rewind addresses a sound, not a channel, so its channel is 0; stop(0) names no
    // sound.
    const std::vector<Want> want{
        {0, "play", 4, fx, 0, 0},
        {0, "play", 3, loop, -1, 0},
        {0, "volume", 3, loop, 0.5f, 0},
        {100, "complete", 4, fx, 1, 0},
        {t, "fade", 3, loop, 0.25f, 400},
        {t, "fadeOut", 3, loop, 0, 300},
        {t, "rewind", 0, loop, 0, 0},
        {t, "stop", 0, "", 0, 0},
    };
    const auto& got = audio->log();
    // Must end the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(got[i].timeMs, want[i].timeMs);
        EXPECT_EQ(got[i].op, want[i].op);
        EXPECT_EQ(got[i].channel, want[i].channel);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].durationMs, want[i].durationMs);
    }

    audio->clearLog();
    audio->play(b, 3, -1);
    audio->fadeOut(3, 100);
    runTo(t + 200);
    ASSERT_EQ(audio->log().size(), 3u);
    EXPECT_EQ(audio->log()[2].op, "stop");  // the fadeOut's own stop at its end
    EXPECT_EQ(audio->log()[2].channel, 3);
}

TEST(AudioFileLength, ReadsWavHeadersAndMpegFrames) {
    struct Case { const char* what; Bytes bytes; std::optional<double> wav, mp3; };
    // An empty optional means the parser must reject the bytes. The cut file claims 2^30 bytes but
    // holds 800 frames at 8 kHz, so its length is the 100 ms really there. Cutting the last 8
    // bytes of an empty WAVE removes the data chunk's tag and size. One frame header in noise is
    // not enough to count as MPEG.
    const Case cases[] = {
        {"16-bit stereo", wavBytes(44100, 2, 16, 44100), 1000.0, {}},
        {"chunk before fmt, odd size", wavBytes(8000, 1, 8, 4080, true), 510.0, {}},
        {"data cut short", wavBytes(8000, 1, 16, 800, false, 1u << 30), 100.0, {}},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, {}, {}},
        {"RIFF without data", [] { Bytes b = wavBytes(8000, 1, 8, 0); b.resize(b.size() - 8); return b; }(), {}, {}},
        {"MPEG-1 layer III after an ID3 tag", mpegFrames(kMpeg1Layer3At128k, 417, 100, 300), {}, 100 * 1152 * 1000.0 / 44100},
        {"MPEG-2 layer III", mpegFrames(kMpeg2Layer3At64k, 208, 50), {}, 50 * 576 * 1000.0 / 22050},
        {"a lone frame header in noise", [] { Bytes b(5000, 0x55); b[1000] = 0xFF; b[1001] = 0xFB; b[1002] = 0x90; return b; }(), {}, {}},
        {"empty", Bytes{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both parsers see every input, so each must also turn down the other's format.
        const auto wav = wavLengthMs(c.bytes), mp3 = mp3LengthMs(c.bytes);
        // Guards the dereferences below: past this line both optionals are set or both are empty.
        ASSERT_EQ(wav.has_value(), c.wav.has_value());
        if (wav) {
            EXPECT_DOUBLE_EQ(*wav, *c.wav);
        }
        ASSERT_EQ(mp3.has_value(), c.mp3.has_value());
        if (mp3) {
            EXPECT_DOUBLE_EQ(*mp3, *c.mp3);
        }
    }
}

// Unreadable and missing files are treated alike: a stream gets kMissingStreamMs, a sound gets 0.
// Readable files keep their own length whichever kind is asked for; ten MPEG frames last about 261
// ms.
TEST_F(AudioTest, FileLengthFallsBackByKind) {
    const std::string noise = write("noise.mp3", Bytes(4000, 0x55));
    const std::string frames = write("frames.mp3", mpegFrames(kMpeg1Layer3At128k, 417, 10));
    EXPECT_EQ(fileLengthMs(noise, true), kMissingStreamMs);
    EXPECT_EQ(fileLengthMs(noise, false), 0);
    EXPECT_EQ(fileLengthMs(noise + ".missing", true), kMissingStreamMs);
    EXPECT_EQ(fileLengthMs(noise + ".missing", false), 0);
    EXPECT_DOUBLE_EQ(fileLengthMs(frames, true), 10 * 1152 * 1000.0 / 44100);
    EXPECT_DOUBLE_EQ(fileLengthMs(wav("fx.wav", 250), false), 250);
}

// SDL_mixer with the dummy driver, and with a driver that does not exist (no device at all):
// both must play and complete on the engine clock.
class AudioSdl : public AudioTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) oldDriver_ = old;
        setenv("SDL_AUDIODRIVER", GetParam(), 1);
    }
    void TearDown() override {
        // The base class destroys the audio first, while the test's driver setting is still in
        // force.
        AudioTest::TearDown();
        if (oldDriver_) setenv("SDL_AUDIODRIVER", oldDriver_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty when the variable was not set at all, in which case TearDown removes it again.
    std::optional<std::string> oldDriver_;
};

TEST_P(AudioSdl, PlaysFadesAndCompletesOnTheEngineClock) {
    start(makeSdlAudio());
    EXPECT_GE(audio->numChannels(), 32);
    Calls effect, missing, loop;
    AudioHandle fx = audio->loadSound(wav("fx.wav", 300));
    AudioHandle track = audio->loadStream(write("track.mp3", mpegFrames(kMpeg1Layer3At128k, 417, 20)));
    // Two passes of 300 ms end at 600 ms, after the fade-out has stopped channel 1 at 500. That
    // order is why the last log entry is a completion.
    EXPECT_EQ(audio->play(fx, 4, 1, effect.handler()), 4);
    EXPECT_EQ(audio->play(audio->loadSound("qv-no-such-sound.wav"), 5, 0, missing.handler()), 5);
    EXPECT_EQ(audio->play(track, 1, -1, loop.handler()), 1);
    audio->fadeOut(1, 500);
    runTo(500);
    EXPECT_EQ(audio->volume(1), 0.0f);
    EXPECT_FALSE(audio->isPlaying(1));
    runTo(2000);
    EXPECT_EQ(effect.completed, 1);
    EXPECT_EQ(missing.completed, 1);
    EXPECT_EQ(loop.stopped, 1);
    EXPECT_EQ(effect.total() + missing.total() + loop.total(), 3);
    EXPECT_FALSE(audio->isPlaying(0));
    EXPECT_EQ(audio->log().back().op, "complete");
}

// Music is decoded when it first plays and let go when another track takes its channel.
TEST_P(AudioSdl, TracksTakeTurnsOnTheMusicChannel) {
    start(makeSdlAudio());
    AudioHandle first = audio->loadStream(wav("first.wav", 400));
    AudioHandle second = audio->loadStream(wav("second.wav", 700));
    Calls a, b, c;
    EXPECT_EQ(audio->play(first, 1, 0, a.handler()), 1);
    runTo(200);
    // Takes the channel over at 200 ms, so the second track ends at 900, before the check at 1200.
    EXPECT_EQ(audio->play(second, 1, 0, b.handler()), 1);
    runTo(1200);
    EXPECT_EQ(a.stopped, 1);
    EXPECT_EQ(b.completed, 1);  // its own length, whatever was decoded before
    // The first track must play again after it was displaced: started at 1200 ms, it runs until
    // 1600, so it is still playing at 1500 and done by 2000.
    EXPECT_EQ(audio->play(first, 1, 0, c.handler()), 1);
    runTo(1500);
    EXPECT_TRUE(audio->isPlaying(1));
    runTo(2000);
    EXPECT_EQ(c.completed, 1);
}

// Runs each AudioSdl test once per driver name. The suite and test names then contain slashes,
// which AudioTest::SetUp replaces.
INSTANTIATE_TEST_SUITE_P(Audio, AudioSdl, ::testing::Values("dummy", "qv-no-such-driver"));

}  // namespace
}  // namespace qv
