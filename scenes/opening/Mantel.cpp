// vl_closeup_mantel: twelve symbol tiles over the bedroom fireplace; the pattern on the paper in
// the mosaic box (vl_closeup_magicbox) opens the fireplace once the paper has been read.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/Hud.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {
namespace {

struct TilePlace {
    float x, y;
};
// Three blocks of 2x2 tiles; in each block top-left, top-right, bottom-left, bottom-right.
constexpr std::array<TilePlace, 12> kTiles{{{120, 244}, {257, 244}, {120, 380}, {257, 380},
                                            {412, 244}, {548, 244}, {412, 380}, {549, 380},
                                            {704, 244}, {841, 244}, {704, 380}, {840, 380}}};
constexpr std::array<int, 12> kSolution{0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};

// A tile's saved state, 0 (dark) or 1 (lit), whatever the file held.
int tileState(int k) {
    const Value& v = gameData[size_t(mantelTiles + k)];
    if (v.isBool()) return v.isTrue() ? 1 : 0;
    double n = v.number();
    return std::isfinite(n) && n >= 0.5 ? 1 : 0;
}

bool solved() {
    for (int k = 1; k <= 12; ++k)
        if (tileState(k) != kSolution[size_t(k - 1)]) return false;
    return slotSet(symbolCodeRead);
}

void win(const RunPtr& run) {
    // The close-up may have been left in the meantime; a lock still held waits a little.
    if (!run->running || !solved()) return;
    if (busy > 0) {
        timerAfter(10, [run] { win(run); });
        return;
    }
    setSlot(mantelSolved);
    markHintDone(2);
    leave(*run, "vl_intro1", "fade");
}

void checkSolution(const RunPtr& run) {
    if (run->running && solved()) timerAfter(10, [run] { win(run); });
}

ScenePtr vl_closeup_mantel() {
    SceneBuilder mantel;
    mantel.background("images/vl_closeup_mantel_bg.jpg");
    RunPtr run = mantel.run;
    for (int k = 1; k <= 12; ++k) {
        const TilePlace& p = kTiles[size_t(k - 1)];
        auto tile = mantel.picture("images/vl_closeup_mantel_p" + std::to_string(k) + ".jpg", p.x, p.y, kMantelTile.w,
                                   kMantelTile.h, tileState(k) == 1);
        tile->isHitTestable = true;  // dark tiles are invisible but still touchable
        std::weak_ptr<Image> weak = tile;
        tile->onTouch([k, weak, run](const TouchEvent& e) {
            auto t = weak.lock();
            if (!t || !tapAccepted(e) || slotSet(mantelSolved)) return true;
            playSFX("sfx_vl_mantel_blocks");
            int lit = 1 - tileState(k);
            t->alpha = float(lit);
            setSlot(mantelTiles + k, Value(lit));
            checkSolution(run);
            return true;
        });
    }
    timerAfter(1000, [run] { checkSolution(run); });
    return mantel.build();
}

ScenePtr vl_closeup_magicbox() {
    SceneBuilder box;
    box.background("images/vl_closeup_magicbox_bg.jpg");
    auto paper = box.picture("images/vl_closeup_magicbox_paper.jpg", 483, 336, 868, 256, slotSet(symbolCodeRead));
    box.hotspot({{800, 600, 480, 320},
                 [paper](SceneRun&, const Rect&) {
                     // The page before the slot that closes the box for good.
                     hud::takeNote("page1");
                     setSlot(symbolCodeRead);
                     paper->alpha = 1;
                     playSFX("sfx_vl_open_intro_note");
                     markHintDone(1);
                 },
                 unless(symbolCodeRead)});
    return box.build();
}

const SceneRegistration mantelRegistration("vl_closeup_mantel", vl_closeup_mantel);
const SceneRegistration boxRegistration("vl_closeup_magicbox", vl_closeup_magicbox);

}  // namespace
}  // namespace qv::scenes
