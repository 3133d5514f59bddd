// vl_closeup_abacus: the abacus on the furnace, opened by the workshop's ignitor until it is set.
// Sides are kept as whole numbers and the beads drawn from them.
#include "scenes/garden/Abacus.hpp"

#include <memory>
#include <string>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/PuzzleEnd.hpp"
#include "scenes/common/Saved.hpp"

namespace qv::scenes {

bool beadsKeepTheirRows(const Beads& beads) {
    for (size_t row = 0; row < 3; ++row)
        for (size_t col = 1; col < 4; ++col)
            if (beads[row * 4 + col - 1] == 1 && beads[row * 4 + col] == 0) return false;
    return true;
}

Beads savedBeads() {
    Beads beads{};
    auto saved = savedWholeNumbers(abacusBeads, 12, 0, 1);
    if (!saved) return beads;
    for (size_t n = 0; n < 12; ++n) beads[n] = (*saved)[n];
    return beadsKeepTheirRows(beads) ? beads : Beads{};
}

std::vector<int> beadsMoving(const Beads& beads, int bead) {
    std::vector<int> moving;
    int row = (bead - 1) / 4, col = (bead - 1) % 4, side = beads[size_t(bead - 1)];
    for (int c = 0; c < 4; ++c) {
        int n = row * 4 + c + 1;
        bool beyond = side == 0 ? c >= col : c <= col;
        if (beyond && beads[size_t(n - 1)] == side) moving.push_back(n);
    }
    return moving;
}

bool beadsMatchBirds(const Beads& beads) { return beads == Beads{0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1}; }

namespace {

constexpr ArtSize kBead{70, 110};
constexpr float kRowY[3] = {140, 315, 488};
constexpr float kLeftX[4] = {193, 267, 341, 415};
constexpr float kSlide = 356;
constexpr const char* kColour[3] = {"red", "blue", "green"};

struct Abacus {
    Beads beads{};
    std::array<std::shared_ptr<Image>, 12> images;
    bool solving = false;
};
using AbacusPtr = std::shared_ptr<Abacus>;

float beadX(int bead, int side) { return kLeftX[(bead - 1) % 4] + kSlide * float(side); }

// Counts only while the birds have been fed and the close-up is still open.
void testSolution(const RunPtr& run, const AbacusPtr& a) {
    if (!run->running || a->solving || !slotSet(birdsFed) || !beadsMatchBirds(a->beads)) return;
    a->solving = true;
    endPuzzle(run, {.hint = 11, .sound = "sfx_vl_lit_button", .slot = abacusSolved, .location = "vl_blacksmith"});
}

void touchBead(const RunPtr& run, const AbacusPtr& a, int bead) {
    for (int n : beadsMoving(a->beads, bead)) {
        int& side = a->beads[size_t(n - 1)];
        side = 1 - side;
        transitionTo(a->images[size_t(n - 1)], {.x = beadX(n, side)}, {.time = 600, .easing = Easing::OutQuad});
    }
    // Every side is written, so that a damaged table is whole again from here on.
    for (int n = 1; n <= 12; ++n) gameData[size_t(abacusBeads + n)] = Value(a->beads[size_t(n - 1)]);
    playSFX("sfx_vl_sliding_abacus");
    ++busy;
    timerAfter(600, [run, a] {
        --busy;
        saveGameData();
        testSolution(run, a);
    });
}

ScenePtr vl_closeup_abacus() {
    SceneBuilder view;
    RunPtr run = view.run;
    auto a = std::make_shared<Abacus>();
    a->beads = savedBeads();

    view.background("images/vl_closeup_abacus_bg.jpg");
    for (int n = 1; n <= 12; ++n) {
        int row = (n - 1) / 4;
        auto bead = view.picture(std::string("images/vl_closeup_abacus_") + kColour[row] + ".png", beadX(n, a->beads[size_t(n - 1)]),
                                 kRowY[row], kBead.w, kBead.h);
        bead->onTouch([run, a, n](const TouchEvent& e) {
            if (tapAccepted(e) && !a->solving) touchBead(run, a, n);
            return true;
        });
        a->images[size_t(n - 1)] = bead;
    }
    // Beads set before the birds were fed count on the first visit after.
    timerAfter(1000, [run, a] { testSolution(run, a); });
    return view.build();
}

const SceneRegistration abacusRegistration("vl_closeup_abacus", vl_closeup_abacus);

}  // namespace
}  // namespace qv::scenes
