// vl_outside_alchemy: the street before the alchemist's house, with the locked door
// (vl_closeup_alchemydoor), the inscription (vl_closeup_inscription) and, late in the game, the
// portal at the crossroads seen from afar.
#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {
namespace {

// Sizes of the street's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kVortex{260, 150};
constexpr ArtSize kDoor{250, 430};
constexpr ArtSize kPlacedWheel{60, 170};

ScenePtr vl_outside_alchemy() {
    SceneBuilder street;
    bool open = slotSet(alchemyDoorOpened);

    street.background("images/vl_outside_alchemy_bg.jpg");
    street.picture("images/vl_outside_alchemy_vortex.jpg", 289, 83, kVortex.w, kVortex.h, slotSet(ringPortalOpen));
    street.picture("images/vl_outside_alchemy_door.jpg", 712, 389, kDoor.w, kDoor.h, !open);
    street.picture("images/vl_outside_alchemy_symbolwheel.jpg", 730, 339, kPlacedWheel.w, kPlacedWheel.h,
                   slotSet(doorWheelPlaced) && !open);

    // The inscription lies inside the way to the crossroads and keeps every touch from it.
    street.hotspots({
        {{560, 600, 200, 220}, walk("vl_crossroads")},
        {{150, 200, 400, 270}, closeUp("vl_closeup_inscription"), unless(inscriptionRead), true},
        {{350, 450, 700, 280}, [](SceneRun& run, const Rect& r) {
             if (slotSet(alchemyDoorOpened))
                 leave(run, "vl_alchemy1");
             else
                 closeUp("vl_closeup_alchemydoor")(run, r);
         }},
        {{1440, 150, 480, 615}, walk("vl_shrine1")},
    });

    saveMapLocation(10);
    return street.build();
}

// Read once: the page is added at the first build, and the street never opens this again.
ScenePtr vl_closeup_inscription() {
    SceneBuilder view;
    view.background("images/vl_closeup_inscription_bg.jpg");
    hud::takeNote("page6");
    setSlot(inscriptionRead);
    markHintDone(83);
    return view.build();
}

const SceneRegistration streetRegistration("vl_outside_alchemy", vl_outside_alchemy);
const SceneRegistration inscriptionRegistration("vl_closeup_inscription", vl_closeup_inscription);

}  // namespace
}  // namespace qv::scenes
