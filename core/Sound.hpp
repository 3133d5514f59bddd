// Music on channel 1, the looping ambient sound on channel 3, effects on the first free
// channel from 4.
#pragma once

#include <string>
#include <vector>

namespace qv {

// Reserves channels 1 and 2 and opens the seven music tracks.
void prepareAudio();
// Plays key + ".wav" once on the first free channel from 4, or endlessly on channel 3 when
// loops is -1.
void playSFX(const std::string& key, int loops = 0);
// Makes the list of track numbers the music, unless that list is playing already.
void playMusic(const std::vector<int>& tracks);
// Advances the music cycle; `stopped` is true when the track was stopped rather than played out.
void playNextTrack(bool stopped = false);
// Fades channel 3, the ambient loop, out over the time.
void fadeOutChannel(int channel, double ms);
// The track number playing on channel 1, or 0.
int currentTrack();
// The file names of the tracks, by number.
const std::vector<std::string>& musicFiles();

}  // namespace qv
