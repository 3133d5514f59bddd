// The orb shrines. In its socket close-up a mystical orb is put in (`placeShrineOrb`) and the
// close-up returns to its location; there, on the next build, the orb rises glowing out of the
// shrine and the way on comes into view (`playShrineReveal`), once; later builds show it all in
// place with the glows turning.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

// ---- the socket close-up -------------------------------------------------------------------

struct OrbSocket {
    std::string name;      // the close-up
    std::string location;  // where it is opened and where it returns
    int orb = 0, placedSlot = 0, hint = 0;
    std::string sound;
    int placedText = 0;  // said as the orb goes in; 0: nothing
};
extern const OrbSocket kSquareSocket, kChasmSocket, kCityEdgeSocket;

// The empty socket, the seated orb and its glow (both hidden), one hotspot over the picture.
// The three sockets are registered under their names.
ScenePtr orbSocketCloseUp(const OrbSocket& socket);
// The socket's item-use test: the orb goes in and glows, and 1500 ms later the close-up
// returns to its location, the lock held all the while.
void placeShrineOrb(const RunPtr& run, const OrbSocket& socket, const std::shared_ptr<Image>& seated,
                    const std::shared_ptr<Image>& glow);

// ---- the shrine in its location ------------------------------------------------------------

struct ShrineRow {
    float orbX = 0, restY = 0, raisedY = 0;
    int placedSlot = 0, revealedSlot = 0;
    std::string symbols;  // the shrine's symbols, shown from the reveal on
    float symbolsX = 0, symbolsY = 0;
    ArtSize symbolsSize{180, 60};
};
extern const ShrineRow kSquareShrine, kChasmShrine, kCityEdgeShrine;

struct ShrineParts {
    std::shared_ptr<Image> glow2, glow1, orb, symbols;
};
// Glow 2, glow 1 and the orb, in this order, at the row's x: the orb shown at rest once placed,
// all raised and shown once revealed.
ShrineParts addShrineOrb(SceneBuilder& scene, const ShrineRow& row, Group* parent = nullptr);
// The symbols, shown once revealed; a scene draws them where its own order puts them.
void addShrineSymbols(SceneBuilder& scene, const ShrineRow& row, ShrineParts& parts, Group* parent = nullptr);

// One fade of the way on: the picture to `alpha` over `time`, `delay` ms after the reveal began.
struct WayFade {
    std::shared_ptr<Image> picture;
    float alpha = 1;
    double time = 0, delay = 0;
};
struct ShrineWay {
    std::vector<WayFade> fades;
    std::function<void()> afterEnd = {};  // runs as the last fade ends, with the lock let go
};
// The shrine square's: six steps one after another, then the stairs over them.
ShrineWay stairsWay(const std::vector<std::shared_ptr<Image>>& steps, const std::shared_ptr<Image>& stairs);
// The chasm's: ten steps, nearest first, each led in by its white flash; the flashes go out
// together at the end.
ShrineWay bridgeWay(const std::vector<std::shared_ptr<Image>>& steps, const std::vector<std::shared_ptr<Image>>& flashes);
// The city edge's: a flash of the white door, the door of light beneath it, the white door gone.
ShrineWay doorOfLightWay(const std::shared_ptr<Image>& door, const std::shared_ptr<Image>& whiteDoor);

// The reveal, from its start: the orb and glows rise over 1000 ms, the glows fade in from
// 500 ms, the symbols from 1000 ms, then the way; `done` runs as the way's last fade ends.
void playShrineReveal(const ShrineRow& row, const ShrineParts& parts, const ShrineWay& way, std::function<void()> done);
// The glows turn, +0.3 and -0.2 degrees a frame, until cleanUp.
void animateGlows(SceneRun& run, const ShrineParts& parts);
// The build's rule once the orb is placed: the glows turn, and the first build after plays the
// reveal 500 ms in, holding the lock, with the revealed slot saved before anything moves.
void startShrine(SceneRun& run, const ShrineRow& row, const ShrineParts& parts, const ShrineWay& way);

}  // namespace qv::scenes
