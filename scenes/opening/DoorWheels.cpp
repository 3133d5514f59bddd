// vl_closeup_alchemydoor: four symbol wheels lock the alchemist's door; the third is missing
// until the player brings it. Each touch turns a wheel one step down; all at home opens the door.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Steps.hpp"
#include "scenes/common/Items.hpp"

namespace qv::scenes {
namespace {


// Sizes of the door's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kWheelStrip{150, 450};  // three symbols 150 apart
constexpr ArtSize kDoorFront{1136, 726};
constexpr ArtSize kThirdWheelFrame{170, 520};
constexpr ArtSize kThirdWheelShadow{60, 500};

constexpr std::array<float, 4> kWheelX{207, 397, 587, 777};
constexpr std::array<float, 4> kHotspotX{205, 395, 585, 775};
constexpr float kHomeY = 260, kStep = 150;

// A wheel's saved position, 0 to 2 steps below its home symbol, whatever the file held.
int wheelPosition(int k) {
    return gameData[size_t(doorWheels + k)].integer(0, 2, 0);
}

struct Door {
    std::array<GroupPtr, 4> wheels;
    std::shared_ptr<Image> frame, shadow;
    bool opening = false;  // solved: no wheel turns in the moment before the door opens
};
using DoorPtr = std::shared_ptr<Door>;

void placeWheel(const DoorPtr& door) {
    useUpItem(itemSymbolWheel, 31, doorWheelPlaced);
    door->wheels[2]->alpha = door->frame->alpha = door->shadow->alpha = 1;
    playSFX("sfx_vl_place_alchemy_wheel");
    popText(49);
}

void openDoor(const RunPtr& run) {
    markHintDone(32);
    playSFX("sfx_vl_open_building");
    setSlot(alchemyDoorOpened);
    leave(*run, "vl_outside_alchemy");
}

// Positions are saved after every turn, all four, and the lock is tested only then.
void endTurn(const RunPtr& run, const DoorPtr& door) {
    bool home = true;
    for (int k = 1; k <= 4; ++k) {
        auto& wheel = door->wheels[size_t(k - 1)];
        // One strip height down, the upper copy shows the same symbol as at home.
        if (wheel->y >= kHomeY + 3 * kStep - 0.5f) wheel->y = kHomeY;
        int position = int(std::lround((wheel->y - kHomeY) / kStep));
        gameData[size_t(doorWheels + k)] = Value(position);
        home = home && position == 0;
    }
    saveGameData();
    --busy;
    if (!home) return;
    door->opening = true;
    timerAfter(10, [run] { openDoor(run); });
}

void turnWheel(const RunPtr& run, const DoorPtr& door, int myWheel) {
    ++busy;
    playSFX("sfx_vl_code_wheel_turn");
    const GroupPtr& wheel = door->wheels[size_t(myWheel - 1)];
    transitionTo(wheel, {.y = wheel->y + kStep}, {.time = 400, .onComplete = [run, door] { endTurn(run, door); }});
}

ScenePtr vl_closeup_alchemydoor() {
    SceneBuilder view;
    bool placed = slotSet(doorWheelPlaced);
    auto door = std::make_shared<Door>();

    view.background("images/vl_closeup_alchemydoor_bg.jpg");
    auto windows = view.group();
    windows->setMask("images/vl_closeup_alchemydoor_mask.jpg");
    windows->setMaskPosition(480, 320);
    for (int k = 1; k <= 4; ++k) {
        auto wheel = view.group(windows.get());
        wheel->x = kWheelX[size_t(k - 1)];
        wheel->y = kHomeY + kStep * float(wheelPosition(k));
        std::string strip = "images/vl_closeup_alchemydoor_sw" + std::to_string(k) + ".jpg";
        view.picture(strip, 0, 0, kWheelStrip.w, kWheelStrip.h, true, wheel.get());
        view.picture(strip, 0, -3 * kStep, kWheelStrip.w, kWheelStrip.h, true, wheel.get());
        if (k == 3 && !placed) wheel->alpha = 0;
        door->wheels[size_t(k - 1)] = wheel;
    }
    view.picture("images/vl_closeup_alchemydoor_overlay.png", 480, 320, kDoorFront.w, kDoorFront.h);
    door->frame = view.picture("images/vl_closeup_alchemydoor_overlay2.png", 588, 260, kThirdWheelFrame.w,
                               kThirdWheelFrame.h, placed);
    door->shadow = view.picture("images/vl_closeup_alchemydoor_shadow.jpg", 665, 255, kThirdWheelShadow.w,
                                kThirdWheelShadow.h, placed);

    RunPtr run = view.run;
    for (int myWheel = 1; myWheel <= 4; ++myWheel)
        view.hotspot({{150, 500, kHotspotX[size_t(myWheel - 1)], 260}, [run, door, myWheel](SceneRun&, const Rect&) {
                          if (!slotSet(doorWheelPlaced))
                              itemUseTest({.item = itemSymbolWheel, .describeText = 47, .effect = [door] { placeWheel(door); }});
                          else if (!door->opening)
                              turnWheel(run, door, myWheel);
                      }});
    return view.build();
}

const SceneRegistration doorRegistration("vl_closeup_alchemydoor", vl_closeup_alchemydoor);

}  // namespace
}  // namespace qv::scenes
