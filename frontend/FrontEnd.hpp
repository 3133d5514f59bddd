// The front end's rules that other screens and the tests read.
#pragma once

#include <string>
#include <vector>

namespace qv::frontend {

// Whether Continue may open the named scene: a location or the rainbow-machine cut-scene that
// the game knows.
bool isPlayableResume(const std::string& name);
// Where Continue goes: the saved location, or the first room when the save names anything else.
std::string continueScene();
// The chapter's track, the chapter brought into 1 to 4 first.
int continueTrack();
// The volume a slider knob at x gives.
double knobVolume(float x);

// The maker's games in the roster's order; the code names the cover picture.
struct RosterTitle {
    std::string code, title;
};
const std::vector<RosterTitle>& roster();

}  // namespace qv::frontend
