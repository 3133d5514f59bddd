// The library's front (vl_outside_library) with its door and the ivy on the wall
// (vl_closeup_ivy), and its hall (vl_library1): the bookcase that takes three stars
// (vl_closeup_bookcase) and slides aside, the oars, the piano and the book cabinet.
#include <array>
#include <memory>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Saved.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/common/World.hpp"
#include "scenes/library/Piano.hpp"

namespace qv::scenes {
namespace {

// Sizes of the library's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kFrontRainbow{300, 300};
constexpr ArtSize kIvy{300, 420};
constexpr ArtSize kDoor{200, 220};
constexpr ArtSize kHallKey{40, 30};
constexpr ArtSize kCabinetPanel{220, 300};
constexpr ArtSize kHallGem{60, 60};
constexpr ArtSize kOars{100, 360};
constexpr ArtSize kBookcase{384, 660};
constexpr ArtSize kBookcaseStars{220, 140};
constexpr ArtSize kOpenPiano{300, 200};
constexpr ArtSize kOrbGlow{120, 120};
constexpr ArtSize kCloseUpStars{700, 480};

// The bookcase's bottom-right corner, and where it comes to rest once it has slid aside.
constexpr float kBookcaseRight = 304, kBookcaseBottom = 630;
constexpr float kAsideX = -270, kAsideY = -60, kAsideScale = 1.25f;

// Stars in the bookcase, 0 to 3; a damaged count starts the bookcase empty.
int starsPlaced() { return slotWithin(bookcaseStarCount, 0, 3, 0); }

// ---- the library's front -------------------------------------------------------------------

// The page of the cut ivy, for a game closed between the cut and the page: the front is the
// way every later visit comes, and the close-up no longer opens once the ivy is cut.
void findIvyPage() {
    if (slotSet(ivyCut)) hud::takeNote("page8");
}

ScenePtr vl_outside_library() {
    SceneBuilder front;

    front.background("images/vl_outside_library_bg.jpg");
    front.picture("images/vl_outside_library_rainbow.jpg", 150, 130, kFrontRainbow.w, kFrontRainbow.h, rainbowStands());
    front.picture("images/vl_outside_library_ivy.jpg", 50, 280, kIvy.w, kIvy.h, !slotSet(ivyCut));
    auto door = front.picture("images/vl_outside_library_door.jpg", 420, 380, kDoor.w, kDoor.h, !slotSet(libraryDoorOpen));

    // The door needs no key: the first touch opens it, the next one goes in.
    auto doorHotspot = [door](SceneRun& run, const Rect&) {
        if (slotSet(libraryDoorOpen)) {
            leave(run, "vl_library1");
            return;
        }
        setSlot(libraryDoorOpen);
        door->alpha = 0;
        playSFX("sfx_vl_open_building");
    };
    front.hotspots({
        {{300, 400, 50, 280}, closeUp("vl_closeup_ivy"), unless(ivyCut)},
        {{200, 220, 420, 380}, doorHotspot},
        {{300, 500, 780, 280}, walk("vl_lakeside")},
        {{150, 100, 420, 220}, say(171)},
        {{1136, 150, 480, 615}, walk("vl_crossroads")},
    });
    findIvyPage();
    saveMapLocation(23);
    return front.build();
}

// The shears clear the wall and show the clue for the books.
ScenePtr vl_closeup_ivy() {
    SceneBuilder wall;
    wall.background("images/vl_closeup_ivy_bg.jpg");
    auto cut = wall.picture("images/vl_closeup_ivy_bg2.jpg", 480, 320, 1440, 726, slotSet(ivyCut));
    wall.hotspot({{800, 600, 480, 320}, [cut](SceneRun&, const Rect&) {
                      itemUseTest({.item = itemShears, .describeText = 109, .effect = [&] {
                                       // The page is saved before the ivy counts as cut, the shears
                                       // with it: no close between the two loses the books' clue.
                                       recordJournalPage("page8");
                                       useUpItem(itemShears, 112, ivyCut);
                                       cut->alpha = 1;
                                       playSFX("sfx_vl_cut_ivy");
                                       hud::takeNote("page8", true);
                                   }});
                  },
                  unless(ivyCut)});
    return wall.build();
}

// ---- the hall ------------------------------------------------------------------------------

std::string starsPicture(const std::string& prefix, int count) { return prefix + std::to_string(count) + ".jpg"; }

// The bookcase slides aside and shows the stairs, while the hall shakes harder and harder.
void slideBookcase(const RunPtr& run, const ScenePtr& hall, const GroupPtr& bookcase, const std::function<void()>& done) {
    playSFX("sfx_vl_bookshelf_move");
    auto shake = std::make_shared<Shake>(shakeScene(*run, hall, 0, 0.02f));
    transitionTo(bookcase, {.x = kAsideX, .y = kAsideY, .xScale = kAsideScale, .yScale = kAsideScale},
                 {.time = 1500, .easing = Easing::InQuad, .onComplete = [run, shake, done] {
                      stopShake(*run, *shake);
                      done();
                  }});
}

// The piano opens on its keys until the third tune is played, then on its open front until the
// orb is taken. Three levels solved count as open even before the doors have parted.
void pianoHotspot(SceneRun& run, const Rect& r) {
    bool opened = slotSet(pianoDoorsOpened) || piano::levelsSolved() >= piano::kLevels;
    if (!opened)
        closeUp("vl_closeup_piano")(run, r);
    else if (!slotSet(pianoOrbTaken))
        closeUp("vl_closeup_piano2")(run, r);
}

ScenePtr vl_library1() {
    SceneBuilder hall;
    bool cabinetOpen = slotSet(bookCabinetOpen), doorsOpen = slotSet(pianoDoorsOpened);
    int stars = starsPlaced();

    hall.background("images/vl_library1_bg.jpg");
    hall.picture("images/vl_library1_key.jpg", 600, 330, kHallKey.w, kHallKey.h, !slotSet(pianoKeyPlaced));
    hall.picture("images/vl_library1_panelopen.jpg", 890, 280, kCabinetPanel.w, kCabinetPanel.h, cabinetOpen);
    auto gem = hall.picture("images/vl_library1_flamegem.jpg", 890, 290, kHallGem.w, kHallGem.h,
                            cabinetOpen && !slotSet(flameGem1Taken));
    auto oars = hall.picture("images/vl_library1_oars.jpg", 360, 330, kOars.w, kOars.h, !slotSet(oarsTaken));
    // The bookcase's group stands at the design space's origin so that it grows about it.
    auto bookcase = hall.group();
    auto shelves = hall.picture("images/vl_library1_bookcase.png", kBookcaseRight, kBookcaseBottom, kBookcase.w,
                                kBookcase.h, true, bookcase.get());
    shelves->anchorX = shelves->anchorY = 1;
    if (stars >= 1)
        hall.picture(starsPicture("images/vl_library1_stars", stars), 110, 190, kBookcaseStars.w, kBookcaseStars.h, true,
                     bookcase.get());
    if (slotSet(bookcaseMoved)) {
        bookcase->x = kAsideX;
        bookcase->y = kAsideY;
        bookcase->xScale = bookcase->yScale = kAsideScale;
    }
    hall.picture("images/vl_library1_openpiano.jpg", 562, 400, kOpenPiano.w, kOpenPiano.h, doorsOpen);
    hall.picture("images/vl_library1_orbglow.jpg", 562, 400, kOrbGlow.w, kOrbGlow.h, doorsOpen && !slotSet(pianoOrbTaken));

    auto bookcaseHotspot = [](SceneRun& run, const Rect& r) {
        if (starsPlaced() < 3)
            closeUp("vl_closeup_bookcase")(run, r);
        else
            leave(run, "vl_library2");
    };
    auto cabinetHotspot = [gem](SceneRun& run, const Rect& r) {
        if (!slotSet(bookCabinetOpen))
            closeUp("vl_closeup_books")(run, r);
        else if (!slotSet(flameGem1Taken))
            takeSteps({.item = itemFlameGem1, .takenSlot = flameGem1Taken, .hint = 114, .text = 110}, [gem] { gem->alpha = 0; });
    };
    hall.hotspots({
        {{380, 700, 110, 320}, bookcaseHotspot},
        {{100, 360, 360, 330}, [oars](SceneRun&, const Rect&) {
             takeSteps({.item = itemOars, .takenSlot = oarsTaken, .hint = 56, .text = 83}, [oars] { oars->alpha = 0; });
         },
         unless(oarsTaken)},
        {{300, 300, 562, 420}, pianoHotspot},
        {{300, 600, 890, 280}, cabinetHotspot},
        backStrip("vl_outside_library"),
    });

    ScenePtr scene = hall.scene;
    RunPtr run = hall.run;
    playArrivalAnimation(stars == 3, bookcaseMoved, 800, [run, weak = std::weak_ptr<Scene>(scene), bookcase](std::function<void()> done) {
        if (auto h = weak.lock()) slideBookcase(run, h, bookcase, done);
    });
    saveMapLocation(29);
    return hall.build();
}

// ---- the bookcase's star hollows -----------------------------------------------------------

int selectedStar() {
    for (int star : {itemGlowingStar1, itemGlowingStar2, itemGlowingStar3})
        if (selected(star)) return star;
    return 0;
}

ScenePtr vl_closeup_bookcase() {
    SceneBuilder view;
    RunPtr run = view.run;
    int stars = starsPlaced();
    view.background("images/vl_closeup_bookcase_bg.jpg");
    std::array<std::shared_ptr<Image>, 3> shown;
    for (int k = 1; k <= 3; ++k)
        shown[size_t(k - 1)] = view.picture(starsPicture("images/vl_closeup_bookcase_star", k), 482, 251, kCloseUpStars.w,
                                            kCloseUpStars.h, k == stars);

    view.hotspot({{800, 600, 480, 320}, [run, shown](SceneRun&, const Rect&) {
                      int count = starsPlaced();
                      if (count >= 3) return;
                      int star = selectedStar();
                      if (!star) {
                          popText(currentInv.empty() ? 100 : 0);
                          return;
                      }
                      ++count;
                      // The count before the star leaves; the third star's hint goes with the
                      // count that completes the bookcase.
                      if (count == 3) markHintDone(78);
                      setSlot(bookcaseStarCount, Value(count));
                      updateInventory(itemName(star), 0);
                      shown[size_t(count - 1)]->alpha = 1;
                      playSFX("sfx_vl_place_stars");
                      if (count < 3) {
                          popText(103);
                          return;
                      }
                      ++busy;
                      leaveWhenDone(run, 1000, "vl_library1");
                  }});
    return view.build();
}

const SceneRegistration frontRegistration("vl_outside_library", vl_outside_library);
const SceneRegistration ivyRegistration("vl_closeup_ivy", vl_closeup_ivy);
const SceneRegistration hallRegistration("vl_library1", vl_library1);
const SceneRegistration bookcaseRegistration("vl_closeup_bookcase", vl_closeup_bookcase);

}  // namespace
}  // namespace qv::scenes
