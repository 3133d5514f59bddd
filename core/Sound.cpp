/*
 * Plays one cycling playlist on channel 1 and sound effects on channel 3 and up. playMusic stores
 * the list and sets a one-second timer for playNextTrack, which then calls itself again each time
 * a track plays out. prepareAudio has to run first, since it loads the handles that track numbers
 * index.
 */
#include "core/Sound.hpp"

#include "core/State.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"

namespace qv {

namespace {
std::vector<int> currentSongList;
int currentSongIndex = 0;
std::vector<AudioHandle> myMusic;  // index 0 unused
int playingTrack = 0;

Audio& audio() { return Engine::get().audio(); }
}  // namespace

const std::vector<std::string>& musicFiles() {
    static const std::vector<std::string> files = {"",          "intro.mp3", "game1.mp3", "game2.mp3",
                                                   "game3.mp3", "game4.mp3", "outro.mp3", "menu.mp3"};
    return files;
}

void prepareAudio() {
    audio().reserveChannels(2);
    myMusic.assign(1, 0);
    for (size_t i = 1; i < musicFiles().size(); ++i) myMusic.push_back(audio().loadStream("music/" + musicFiles()[i]));
    currentSongList.clear();
    currentSongIndex = 0;
    playingTrack = 0;
}

void playSFX(const std::string& key, int loops) {
    AudioHandle sound = audio().loadSound("sounds/" + key + ".wav");
    float volume = float(userSettings[3].number(0.8));
    // Reading the setting again on each call lets a changed effects volume apply from the next
    // sound.
    for (int c = 3; c <= audio().numChannels(); ++c) audio().setVolume(c, volume);
    // A new loop on channel 3 takes over from a fade-out still running there: setting the
    // volume above has already cancelled it.
    int channel = loops == -1 ? 3 : audio().findFreeChannel(4);
    // With no channel free the effect is dropped rather than cutting off another.
    if (channel == 0) return;
    audio().play(sound, channel, loops);
}

void playMusic(const std::vector<int>& tracks) {
    // An unchanged list returns early, so the track plays on without a restart.
    if (tracks.empty() || tracks == currentSongList) return;
    currentSongList = tracks;
    if (audio().isPlaying(1)) audio().stop(1);  // its completion sees `stopped` and does nothing
    for (size_t i = 1; i < myMusic.size(); ++i) audio().rewind(myMusic[i]);
    playingTrack = 0;
    currentSongIndex = 0;
    audio().fadeOut(1, 1000);
    // The root scope keeps the timer from being cancelled along with the calling scene.
    ScopeGuard core(Scope::root());
    timerAfter(1000, [] { playNextTrack(false); });
}

void playNextTrack(bool stopped) {
    if (stopped || currentSongList.empty()) return;
    audio().stop(1);
    // The index counts from 1 and wraps: with three tracks it runs 0, 1, 2, 3, 1.
    currentSongIndex = currentSongIndex % int(currentSongList.size()) + 1;
    int track = currentSongList[size_t(currentSongIndex - 1)];
    playingTrack = 0;
    if (track >= 1 && size_t(track) < myMusic.size()) {
        playingTrack = track;
        audio().play(myMusic[size_t(track)], 1, 0, [](bool completed) { playNextTrack(!completed); });
    }
    audio().fade(1, float(userSettings[2].number(0.3)), 1000);
}

void fadeOutChannel(int channel, double ms) { audio().fadeOut(channel, ms); }

int currentTrack() { return audio().isPlaying(1) ? playingTrack : 0; }

}  // namespace qv
