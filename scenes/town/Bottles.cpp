// vl_closeup_alchemypuzzle: nine bottles in a 3x3 panel on the front-room shelf, each row an
// equation on their colour counts. The filled jar is the missing bottle; when every row holds,
// the bottles part, the panel slides away and the stained glass behind it can be taken.
#include <array>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/town/Puzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes of the puzzle's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kBottle{110, 170};
constexpr ArtSize kGlow{150, 210};
constexpr ArtSize kGlass{300, 300};

constexpr std::array<float, 3> kColumnX{230, 481, 729};
constexpr std::array<float, 3> kRowY{122, 326, 525};
// Where each column's bottles stand once they have parted.
constexpr std::array<float, 3> kPartedX{50, 770, 940};

float cellX(int cell) { return kColumnX[size_t((cell - 1) % 3)]; }
float cellY(int cell) { return kRowY[size_t((cell - 1) / 3)]; }

struct Bottle {
    GroupPtr group;
    std::shared_ptr<Image> picture, glow;
};

struct Panel {
    std::array<Bottle, 9> bottles;
    BottleCells cellOf{};
    int selected = 0;  // bottle 1 to 9, 0 for none
    std::shared_ptr<Image> glass, panel;
    std::shared_ptr<Shape> shade;
};
using PanelPtr = std::shared_ptr<Panel>;

void standInCell(Bottle& b, int cell) {
    b.group->x = cellX(cell);
    b.group->y = cellY(cell);
}

// The bottles part, the panel sinks back, darkens and slides out of its frame.
void openPanel(const PanelPtr& p) {
    timerAfter(500, [p] {
        playSFX("sfx_vl_solved_alchemy_bottles");
        for (size_t k = 0; k < 9; ++k)
            transitionTo(p->bottles[k].group, {.x = kPartedX[size_t((p->cellOf[k] - 1) % 3)]},
                         {.time = 1000, .easing = Easing::OutQuad});
    });
    timerAfter(1500, [p] {
        p->glass->alpha = 1;
        transitionTo(p->panel, {.y = 340.0f, .xScale = 0.95f, .yScale = 0.95f}, {.time = 500});
        transitionTo(p->shade, {.y = 340.0f, .xScale = 0.95f, .yScale = 0.95f, .alpha = 0.5f}, {.time = 500});
    });
    transitionTo(p->panel, {.x = 950.0f}, {.time = 1200, .delay = 2050});
    transitionTo(p->shade, {.x = 950.0f}, {.time = 1200, .delay = 2050, .onComplete = [] { --busy; }});
}

void swapBottles(const PanelPtr& p, int a, int b) {
    playSFX("sfx_click");
    std::swap(p->cellOf[size_t(a - 1)], p->cellOf[size_t(b - 1)]);
    for (int k = 1; k <= 9; ++k) {
        standInCell(p->bottles[size_t(k - 1)], p->cellOf[size_t(k - 1)]);
        gameData[size_t(bottleCells + k)] = Value(p->cellOf[size_t(k - 1)]);
    }
    saveGameData();
    p->bottles[size_t(p->selected - 1)].glow->alpha = 0;
    p->selected = 0;
    if (!bottleRowsHold(p->cellOf)) return;
    markHintDone(47);
    setSlot(bottlesSolved);
    ++busy;
    openPanel(p);
}

void touchBottle(const PanelPtr& p, int k) {
    if (!slotSet(jarPlaced)) {
        itemUseTest({.item = itemFilledJar, .describeText = 69, .effect = [p] {
                         useUpItem(itemFilledJar, 46, jarPlaced);
                         p->bottles[2].picture->alpha = 1;
                         popText(70);
                     }});
    } else if (!slotSet(bottlesSolved)) {
        if (p->selected == 0) {
            p->selected = k;
            p->bottles[size_t(k - 1)].glow->alpha = 0.2f;
        } else if (p->selected == k) {
            p->bottles[size_t(k - 1)].glow->alpha = 0;
            p->selected = 0;
        } else {
            swapBottles(p, p->selected, k);
        }
    }
}

ScenePtr vl_closeup_alchemypuzzle() {
    SceneBuilder view;
    auto p = std::make_shared<Panel>();
    p->cellOf = savedArrangement(bottleCells, kDefaultBottleCells);
    bool solved = slotSet(bottlesSolved);

    view.background("images/vl_closeup_alchemypuzzle_bg.jpg");
    p->glass = view.picture("images/vl_closeup_alchemypuzzle_glass.jpg", 460, 417, kGlass.w, kGlass.h, solved);
    p->glass->isHitTestable = true;  // touchable while still behind the panel
    auto frame = view.group();
    frame->setMask("images/vl_closeup_alchemypuzzle_mask.jpg");
    frame->setMaskPosition(480, 320);
    p->panel = view.picture("images/vl_closeup_alchemypuzzle_panel.jpg", 408, 310, 520, 576, !solved, frame.get());
    p->shade = newRect(frame.get(), 408, 310, 520, 576);
    p->shade->setFillColor(0, 0, 0);
    p->shade->alpha = 0;
    for (int k = 1; k <= 9; ++k) {
        Bottle& b = p->bottles[size_t(k - 1)];
        b.group = view.group();
        b.picture = view.picture("images/vl_closeup_alchemypuzzle_bottle" + std::to_string(k) + ".png", 0, 0, kBottle.w,
                                 kBottle.h, k != 3 || slotSet(jarPlaced), b.group.get());
        b.glow = view.picture("images/vl_closeup_alchemypuzzle_glow.png", 0, 0, kGlow.w, kGlow.h, false, b.group.get());
        b.glow->blendMode = BlendMode::Add;
        int cell = p->cellOf[size_t(k - 1)];
        standInCell(b, cell);
        if (solved) {
            b.group->x = kPartedX[size_t((cell - 1) % 3)];
            continue;  // parted bottles take no touches
        }
        b.picture->isHitTestable = true;  // the jar's empty place answers too
        b.picture->onTouch([p, k](const TouchEvent& e) {
            if (tapAccepted(e)) touchBottle(p, k);
            return false;
        });
    }

    p->glass->onTouch([p](const TouchEvent& e) {
        if (tapAccepted(e) && slotSet(bottlesSolved) && !slotSet(bottleGlassTaken))
            takeSteps({.item = itemStainedGlass, .takenSlot = bottleGlassTaken, .hint = 48, .text = 71},
                      [p] { p->glass->alpha = 0; });
        return false;
    });
    return view.build();
}

const SceneRegistration bottlesRegistration("vl_closeup_alchemypuzzle", vl_closeup_alchemypuzzle);

}  // namespace
}  // namespace qv::scenes
