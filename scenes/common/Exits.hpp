// Ways out of a scene beyond `walk` and `closeUp`: the way-back strip, exits that choose what
// becomes of the ambient loop, close-ups zoomed about a point of their own, dialogue cards; and
// guards made of two.
#pragma once

#include <string>

#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

// The way back along the bottom edge: 1440x150 at (480, 615), walking to `scene` with "fade".
Hotspot backStrip(const std::string& scene);

// For scenes whose loop goes on by default: this exit fades channel 3 out over 1000 ms first.
Action fadingAmbient(Action exit);
// For scenes that fade their loop in cleanUp: this exit leaves it playing into the next scene.
Action keepingAmbient(Action exit);

// A close-up entered with "zoomAndFade" about a fixed point instead of the hotspot's centre.
Action closeUpAbout(const std::string& scene, float x, float y);
// A dialogue card or cut-scene: the HUD goes to menu mode, then the scene is left; a
// "zoomAndFade" zooms about the hotspot's centre.
Action dialogue(const std::string& scene, const std::string& effect = "zoomAndFade");

// A close-up that ends its own business: `ms` later the lock it raised is let go, `first` runs
// (a closing sound) and the close-up leaves for `scene` with "fade".
void leaveWhenDone(const RunPtr& run, double ms, const std::string& scene, std::function<void()> first = {});

// Both guards hold (an empty guard always holds).
Guard both(Guard a, Guard b);

}  // namespace qv::scenes
