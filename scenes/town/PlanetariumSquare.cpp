// vl_outside_planetarium: the square before the planetarium, with the banner post, the hidden
// lens (vl_closeup_hiddenlens) and the door knockers (vl_closeup_knockers) whose seven-knock code
// opens the door once journal page2 has been found at the fountain.
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Clouds.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/World.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/town/Puzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes (and, where the art will say, places) of the square's own pictures; placeholders stand
// in until then.
constexpr ArtSize kLens{60, 40};
constexpr ArtSize kBanner{120, 300};
constexpr ArtSize kDoor{170, 300};
constexpr ArtSize kRainbow{500, 250};
constexpr ArtSize kCloud{1024, 364};

// Runs as the effect of using the banner on its post. The bannerPlaced slot matters beyond this
// square: checkRings in the planet puzzle refuses any arrangement of the rings while it is unset.
void hangBanner(const std::shared_ptr<Image>& banner) {
    useUpItem(itemOrangeBanner, 26, bannerPlaced);
    // The picture was built hidden and is shown in place, so the square need not be built again.
    banner->alpha = 1;
    playSFX("sfx_vl_place_flag");
    popText(42);
    hud::takeNote("page3");
}

ScenePtr vl_outside_planetarium() {
    SceneBuilder square;
    square.background("images/vl_outsideplanetarium_bg.jpg");
    square.picture("images/vl_outside_planetarium_lens.jpg", 510, 480, kLens.w, kLens.h, !slotSet(lensTaken));
    auto banner = square.picture("images/vl_outsideplanetarium_banner.jpg", 270, 250, kBanner.w, kBanner.h,
                                 slotSet(bannerPlaced));
    // The door's picture is drawn until planetariumOpened is set; openPlanetarium returns to this
    // scene so that it is rebuilt without it.
    square.picture("images/vl_outside_planetarium_door.jpg", 660, 380, kDoor.w, kDoor.h, !slotSet(planetariumOpened));
    // The picture gets the answer at building time, while the hotspot below is given the function
    // itself as its condition.
    square.picture("images/vl_outside_planetarium_rainbow.jpg", 660, 80, kRainbow.w, kRainbow.h, rainbowStands());
    // The cloud is a child of this masked group, so the mask limits where it shows as it drifts,
    // while the group itself stays put.
    auto sky = square.group();
    sky->setMask("images/vl_outsideplanetarium_cloudmask.jpg");
    sky->setMaskPosition(480, 320);
    auto cloud = square.picture("images/vl_shrine1_cloud1.png", 400, 150, kCloud.w, kCloud.h, true, sky.get());

    square.hotspots({
        {{170, 300, 660, 380}, [](SceneRun& run, const Rect&) {
             // The slot is read at the tap, not when the square is built: the knockers come up
             // until the door is open, the hall from then on.
             leave(run, slotSet(planetariumOpened) ? "vl_planetarium" : "vl_closeup_knockers");
         }},
        {{254, 600, 37, 300}, walk("vl_garden")},
        {{300, 540, 918, 240}, walk("vl_shrine1")},
        {{200, 400, 270, 260}, [banner](SceneRun&, const Rect&) {
             itemUseTest({.item = itemOrangeBanner, .describeText = 41, .effect = [banner] { hangBanner(banner); }});
         }, unless(bannerPlaced)},
        {{200, 150, 660, 30}, say(99), rainbowStands},
        {{100, 100, 510, 480}, closeUp("vl_closeup_hiddenlens"), unless(lensTaken)},
        {{100, 100, 675, 180}, say(102)},
    });
    saveMapLocation(3);
    animateClouds(*square.run, cloud, 1636);
    return square.build();
}

// ---- the lens ------------------------------------------------------------------------------

ScenePtr vl_closeup_hiddenlens() {
    // The whole close-up comes from this description. Its takenSlot is the one the square tests
    // for the lens picture and hotspot, so both are gone once the lens is taken.
    return takeItemHotspot({.take = {.item = itemTelescopicLens, .takenSlot = lensTaken, .hint = 53, .text = 158},
                            .background = "images/vl_closeup_hiddenlens_bg.jpg",
                            .emptyPicture = "images/vl_closeup_hiddenlens_lens.jpg",
                            .w = 522,
                            .h = 468});
}

// ---- the knockers --------------------------------------------------------------------------

std::shared_ptr<Sprite> knocker(SceneBuilder& b, const char* sheetPath, float x) {
    // Twelve steps over five frames: out to frame 5, back to 1, then a small rebound to 2. At 800
    // ms for the run each step lasts about 67 ms.
    static const std::vector<int> swing{1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 2, 1};
    auto sheet = frameSheet(sheetPath, 194, 212, 5, 980, 214);
    // One run per play; its 800 ms equal the timer in vl_closeup_knockers, so a change to either
    // needs the other changed too.
    auto s = newSprite(b.scene.get(), sheet, {{.name = "normal", .frames = swing, .time = 800, .loopCount = 1}});
    s->x = x;
    s->y = 250;
    return s;
}

void openPlanetarium(SceneRun& run) {
    markHintDone(14);
    playSFX("sfx_vl_open_building");
    // Set before leaving, because the square decides by this slot whether to draw the door and
    // where a tap on it leads.
    setSlot(planetariumOpened);
    leave(run, "vl_outside_planetarium");
}

ScenePtr vl_closeup_knockers() {
    SceneBuilder view;
    view.background("images/vl_closeup_knockers_bg.jpg");
    auto left = knocker(view, "images/vl_imagesheet_leftknocker.jpg", 260);
    auto right = knocker(view, "images/vl_imagesheet_rightknocker.jpg", 690);

    // One attempt is shared by both knockers, so left and right knocks join into a single
    // sequence; it starts afresh whenever the close-up is built.
    auto attempt = std::make_shared<KnockAttempt>();
    RunPtr run = view.run;
    // Each touch area is centred on its own sprite and 220 wide: 150 to 370 for the left knocker
    // and 580 to 800 for the right, so no tap can count for both.
    for (const auto& knocked : {std::pair{Side::Left, left}, std::pair{Side::Right, right}}) {
        Side side = knocked.first;
        std::shared_ptr<Sprite> sprite = knocked.second;
        view.hotspot({{220, 220, sprite->x, 250}, [run, attempt, side, sprite](SceneRun&, const Rect&) {
                          // Held while the knocker swings and released by the timer below, whether
                          // or not the code is complete.
                          ++busy;
                          playSFX("sfx_vl_knocker");
                          sprite->setSequence("normal");
                          sprite->play();
                          // The knock is recorded at once, but the code is judged when the swing
                          // ends, so the last knock is seen and heard before the door opens.
                          attempt->knock(side);
                          timerAfter(800, [run, attempt] {
                              // Lowered before the test, so a wrong or unfinished code leaves the
                              // knockers ready for the next knock.
                              --busy;
                              // The code opens the door only once its clue has been found.
                              if (attempt->complete() && hintDone(13)) openPlanetarium(*run);
                          });
                      }});
    }
    return view.build();
}

const SceneRegistration squareRegistration("vl_outside_planetarium", vl_outside_planetarium);
const SceneRegistration lensRegistration("vl_closeup_hiddenlens", vl_closeup_hiddenlens);
const SceneRegistration knockersRegistration("vl_closeup_knockers", vl_closeup_knockers);

}  // namespace
}  // namespace qv::scenes
