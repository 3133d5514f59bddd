// vl_shrine1: the square with the orb shrine (its socket, vl_closeup_shrine1, is one of the
// shared sockets), the stairs up to the alchemist's street, the talking frog and its pearl
// (vl_closeup_pearl).
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Cards.hpp"
#include "scenes/common/Clouds.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/World.hpp"
#include "scenes/common/OrbShrine.hpp"

namespace qv::scenes {

// Declared outside the unnamed namespace below: inside it, the name would mean a separate function
// private to this file and the call would not link.
const CreatureCardSetup& frogCardSetup();  // the frog's card, vl_closeup_frog

namespace {


// Sizes of the square's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kRainbow{520, 360};
constexpr ArtSize kLittleDoor{70, 120};
constexpr ArtSize kFrogBlink{90, 40};
constexpr ArtSize kFrogThroat{80, 60};
constexpr ArtSize kFrogBubble{180, 120};
constexpr ArtSize kCloud{1024, 364};
constexpr ArtSize kStep{170, 60};
constexpr ArtSize kStairs{200, 360};
constexpr ArtSize kShrineBlock{240, 280};
constexpr ArtSize kPearl{60, 60};

// Bottom step first, 55 apart; with a step height of 60, neighbours overlap by 5.
constexpr float kStepY[6] = {320, 265, 210, 155, 100, 45};

// ---- the orb shrine ------------------------------------------------------------------------

struct SquareShrine {
    // Both outlive addShrine because startShrine needs them once the whole square is laid out.
    ShrineParts parts;
    ShrineWay way;
};

// The orb (kSquareShrine), its symbols, the six steps and the stairs, then the shrine's front.
SquareShrine addShrine(SceneBuilder& square) {
    SquareShrine s;
    s.parts = addShrineOrb(square, kSquareShrine);
    addShrineSymbols(square, kSquareShrine, s.parts);
    std::vector<std::shared_ptr<Image>> steps;
    for (int k = 1; k <= 6; ++k)
        steps.push_back(square.picture("images/vl_shrine1_step" + std::to_string(k) + ".png", 400, kStepY[k - 1], kStep.w,
                                       kStep.h, false));
    // Both slots are read while the scene is built, so a return visit finds the stairs standing at
    // once. The six steps start hidden either way.
    bool revealed = slotSet(squareShrineOrbPlaced) && slotSet(shrineStairsRevealed);
    auto stairs = square.picture("images/vl_shrine1_stairs.png", 400, 175, kStairs.w, kStairs.h, revealed);
    square.picture("images/vl_shrine1_block.png", kSquareShrine.orbX, 500, kShrineBlock.w, kShrineBlock.h);
    s.way = stairsWay(steps, stairs);
    return s;
}

// ---- the frog ------------------------------------------------------------------------------

struct Frog {
    std::shared_ptr<Image> blink, throat, bubble;
};

// The folded pose, invisible and shrunk to 40 by 12. The closing transition in startFrogLoops ends
// on these same numbers, so change both together.
void restThroat(Image& throat) {
    throat.x = 578;
    throat.y = 432;
    throat.rotation = 15;
    throat.xScale = 0.5f;
    throat.yScale = 0.2f;
    throat.alpha = 0;
}

void startFrogLoops(const RunPtr& run, const Frog& f) {
    playIdleCycle(run, 2000, 6000, [eyes = f.blink](std::function<void()> done) {
        transitionTo(eyes, {.alpha = 1.0f}, {.time = 100});
        // Both delays count from the same moment: the picture fades in by 100 ms, stays until 500
        // and is gone at 600, when done reports the end of the blink.
        transitionTo(eyes, {.alpha = 0.0f}, {.time = 100, .delay = 500, .onComplete = done});
    });
    playIdleCycle(run, 3000, 6000, [sac = f.throat](std::function<void()> done) {
        restThroat(*sac);
        playSFX("sfx_vl_frog");
        transitionTo(sac, {.x = 600.0f, .y = 419.0f, .xScale = 1.0f, .yScale = 1.0f, .rotation = 0.0f, .alpha = 1.0f},
                     {.time = 400, .easing = Easing::OutBounce});
        // The swelling ends at 400 ms, the throat holds until 500 and is folded again at 700. Only
        // this last transition carries done; on the first it would report the end too early.
        transitionTo(sac, {.x = 578.0f, .y = 432.0f, .xScale = 0.5f, .yScale = 0.2f, .rotation = 15.0f, .alpha = 0.0f},
                     {.time = 200, .delay = 500, .onComplete = done});
    });
}

// The frog's gift after the fireflies: the pearl tumbles out and comes to rest by the frog.
void playPearlGift(const std::shared_ptr<Image>& pearl) {
    playArrivalAnimation(slotSet(frogFed), frogPearlGiven, 500, [pearl](std::function<void()> done) {
        playSFX("sfx_vl_frog_gives_pearl");
        // Moved to the frog only when the gift plays. The tumble ends at 430, 530 with no
        // rotation, just where vl_shrine1 places the picture, so later visits show the pearl where
        // it landed.
        pearl->x = 550;
        pearl->y = 490;
        pearl->rotation = 180;
        // The fade and the tumble run together on different properties; done hangs on the tumble
        // because it lasts longer, 1000 ms against 200.
        transitionTo(pearl, {.alpha = 1.0f}, {.time = 200});
        transitionTo(pearl, {.x = 430.0f, .y = 530.0f, .rotation = 0.0f},
                     {.time = 1000, .easing = Easing::OutQuad, .onComplete = done});
    });
}

// ---- the square ----------------------------------------------------------------------------

void climbStairs(SceneRun& run, const Rect&) {
    // Three cases: without the orb a text explains, with the orb but no revealed stairs the touch
    // does nothing, and with both the player leaves for the street.
    if (!slotSet(squareShrineOrbPlaced)) {
        popText(44);
    } else if (slotSet(shrineStairsRevealed)) {
        raiseChapter(2);
        leave(run, "vl_outside_alchemy");
    }
}

ScenePtr vl_shrine1() {
    SceneBuilder square;
    RunPtr run = square.run;

    square.background("images/vl_shrine1_bg.jpg");
    if (rainbowStands()) square.picture("images/vl_shrine1_rainbow.jpg", 200, 150, kRainbow.w, kRainbow.h);
    if (slotSet(planetariumOpened)) square.picture("images/vl_shrine1_littledoor.jpg", 60, 380, kLittleDoor.w, kLittleDoor.h);
    Frog frog;
    frog.blink = square.picture("images/vl_shrine1_frogblink.jpg", 590, 420, kFrogBlink.w, kFrogBlink.h, false);
    frog.throat = square.picture("images/vl_shrine1_frogthroat.png", 578, 432, kFrogThroat.w, kFrogThroat.h, false);
    // Scaling and rotation work about this corner, so the throat swells to the left and downward:
    // at full size it covers x 520 to 600 and y 419 to 479.
    frog.throat->anchorX = 1;  // held by its top-right corner
    frog.throat->anchorY = 0;
    restThroat(*frog.throat);
    frog.bubble = square.picture("images/vl_shrine1_frogpop.png", 550, 410, kFrogBubble.w, kFrogBubble.h, false);
    frog.bubble->anchorX = 0;  // held by its bottom-left corner
    frog.bubble->anchorY = 1;
    auto sky = square.group();
    sky->setMask("images/vl_shrine1_cloudmask.jpg", 1440, 726);
    sky->setMaskPosition(480, 320);
    auto cloud = square.picture("images/vl_shrine1_cloud1.png", 100, 150, kCloud.w, kCloud.h, true, sky.get());
    SquareShrine shrine = addShrine(square);
    auto pearl = square.picture("images/vl_shrine1_pearl.png", 430, 530, kPearl.w, kPearl.h,
                                slotSet(frogPearlGiven) && !slotSet(pearlTaken));

    // A function rather than a stored bool, since frogPearlGiven can change after the square is
    // built; the picture above takes its visibility from the slots just once.
    auto pearlLies = [] { return slotSet(frogPearlGiven) && !slotSet(pearlTaken); };
    // Each rectangle is width, height, then centre x and y: the pearl's is 150 by 150 around 425,
    // 530. It ends at x 500, where the frog's begins, so the two don't overlap.
    square.hotspots({
        {{170, 340, 400, 175}, climbStairs},
        {{400, 600, 112, 300}, walk("vl_outside_planetarium")},
        {{150, 150, 425, 530}, closeUp("vl_closeup_pearl"), pearlLies},
        {{180, 150, 590, 450}, [bubble = frog.bubble](SceneRun& r, const Rect& rect) {
             talkToCreature(r, rect, frogCardSetup(), bubble);
         }},
        {{240, 600, 840, 300}, closeUp("vl_closeup_shrine1"), unless(squareShrineOrbPlaced)},
    });
    // The rainbow lies within the way left and, while it stands, keeps its touches from it.
    if (rainbowStands()) square.hotspot({{240, 240, 180, 140}, say(99), {}, true});

    animateClouds(*run, cloud, 780);
    startFrogLoops(run, frog);
    startShrine(*run, kSquareShrine, shrine.parts, shrine.way);
    // Comes after the pearl's picture was made from the old slots, so on the gift's first showing
    // it starts hidden and fades in.
    playPearlGift(pearl);
    saveMapLocation(4);
    return square.build();
}

// The pearl by the frog.
ScenePtr vl_closeup_pearl() {
    // The square tests the same pearlTaken slot, so once it is set the pearl is neither drawn nor
    // touchable there.
    return takeItemHotspot({.take = {.item = itemLargePearl, .takenSlot = pearlTaken, .hint = 36, .text = 55},
                            .background = "images/vl_closeup_pearl_bg.jpg",
                            .emptyPicture = "images/vl_closeup_pearl_pearl.jpg"});
}

// The names must match the strings that other scenes and closeUp pass.
const SceneRegistration squareRegistration("vl_shrine1", vl_shrine1);
const SceneRegistration pearlRegistration("vl_closeup_pearl", vl_closeup_pearl);

}  // namespace
}  // namespace qv::scenes
