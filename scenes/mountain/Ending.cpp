// vl_ending: four cards after the sorceress's fall, under the closing music. Continue pans
// over the first picture, then brings in the second and the third; the last press starts the
// game afresh and shows the roster of the maker's other games.
#include "core/Hud.hpp"
#include "core/NewGame.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Cards.hpp"

namespace qv::scenes {
namespace {

// Sizes of the ending's pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kCloud{720, 360};
constexpr ArtSize kBalloon{160, 220};

constexpr double kPanMs = 8000;
// Later cards count their banner and button from the press; the card turns when the old text
// has gone, 500 ms later.
constexpr double kTurnMs = 500;

ScenePtr vl_ending() {
    SceneBuilder ending;
    auto picture1 = ending.picture("images/vl_ending1_bg.jpg", 480, 203, 1440, 960);
    auto cloudA = ending.picture("images/vl_title_cloud.png", 350, -200, kCloud.w, kCloud.h);
    cloudA->blendMode = BlendMode::Add;
    cloudA->xScale = cloudA->yScale = 2;
    auto balloon = ending.picture("images/vl_ending1_balloon.png", 280, -185, kBalloon.w, kBalloon.h);
    auto cloudB = ending.picture("images/vl_title_cloud.png", 480, -300, kCloud.w, kCloud.h);
    cloudB->blendMode = BlendMode::Add;
    cloudB->xScale = -2;
    cloudB->yScale = 2;
    auto picture2 = ending.background("images/vl_ending2_bg.jpg");
    auto picture3 = ending.background("images/vl_ending3_bg.jpg");

    // The first press pans slowly up the first picture; that card shows no banner.
    auto pan = [=] {
        TweenOptions slow{.time = kPanMs};
        transitionTo(picture1, {.y = 436.0f}, slow);
        transitionTo(balloon, {.x = 560.0f, .y = 150.0f}, slow);
        transitionTo(cloudA, {.x = 200.0f, .y = -400.0f}, slow);
        transitionTo(cloudB, {.x = 900.0f, .y = -200.0f}, slow);
    };
    auto card = addCaptionCard(*ending.scene, {.pictures = {picture1, nullptr, picture2, picture3},
                                               .pages = {{.text = 161},
                                                         {.text = 161, .buttonDelay = kPanMs - kTurnMs, .banner = false, .turnedTo = pan},
                                                         {.text = 162},
                                                         {.text = 163}},
                                               .firstTextDelay = 2000,
                                               .firstButtonDelay = 3500,
                                               .textDelay = 2000 - kTurnMs,
                                               .buttonDelay = 3500 - kTurnMs});
    card->lastContinue = [run = ending.run](CaptionCard& c) {
        c.page = 5;  // Continue no longer acts; its pressed picture stays while the screen fades
        resetGame();
        run->cleanUp();
        isOtherGames2 = true;
        hud::changeHUDfromGameToMap();
        stagehand::changeScene("othergames2", "fadetocolor", {.color = "black"});
    };

    playMusic({6});
    hud::changeHUDfromGameToMenu();
    return ending.build();
}

const SceneRegistration registration("vl_ending", vl_ending);

}  // namespace
}  // namespace qv::scenes
