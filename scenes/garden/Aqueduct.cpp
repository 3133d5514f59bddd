// vl_aqueduct: the fountain's water control room. A brick wall hangs on a frayed rope before a
// ladder; the pipe panel opens the pipe puzzle; once the pipes are solved the water rushes
// through them and carries the brass key out of the room to the fountain.
#include <array>
#include <memory>
#include <vector>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"

namespace qv::scenes {
namespace {

// Sizes of the room's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kLadder{120, 440};
constexpr ArtSize kWall{200, 560};
constexpr ArtSize kKey{80, 40};
constexpr ArtSize kWaterFront{110, 70};

// ---- the water ------------------------------------------------------------------------------

// A water rectangle hangs from its fixed corner and, until the water runs, is collapsed towards
// it; the release grows it to full size.
struct WaterRect {
    float w, h;
    float anchorX, anchorY;  // the fixed corner: 0 left or top, 1 right or bottom
    float x, y;
    float collapsedX, collapsedY;  // the scale in each direction before the release
    double start, lasts;
};
constexpr std::array<WaterRect, 8> kWaterRects{{
    {100, 400, 1, 0, 700, 100, 1, 0.05f, 0, 400},
    {70, 180, 1, 1, 600, 500, 1, 0.05f, 300, 300},
    {230, 90, 1, 1, 600, 320, 0.05f, 1, 600, 300},
    {50, 140, 1, 0, 370, 250, 1, 0.05f, 900, 300},
    {160, 70, 0, 0, 370, 320, 0.05f, 0.05f, 1000, 300},
    {210, 90, 1, 1, 530, 480, 0.01f, 1, 1300, 350},
    {60, 420, 1, 1, 320, 480, 1, 0.01f, 1600, 600},
    {200, 200, 0, 1, 320, 140, 0.01f, 0.01f, 2100, 400},
}};

// The water front's way through the pipes: each step a straight move and turn, at its start
// (ms into the release) and for its time.
struct Waypoint {
    float x, y, angle;
    double start, lasts;
};
constexpr std::array<Waypoint, 25> kFrontPath{{
    {647, 400, 0, 0, 300},      {630, 430, 45, 300, 50},    {610, 435, 90, 350, 50},   {580, 430, 125, 400, 50},
    {560, 400, 180, 450, 50},   {560, 320, 180, 500, 100},  {550, 290, 125, 600, 50},  {540, 280, 90, 650, 50},
    {380, 284, 90, 700, 200},   {350, 294, 45, 900, 50},    {340, 310, 0, 950, 50},    {350, 340, -45, 1000, 50},
    {370, 350, -90, 1050, 50},  {470, 348, -90, 1100, 100}, {490, 360, -45, 1200, 50}, {505, 380, 0, 1250, 50},
    {490, 420, 45, 1300, 100},  {330, 420, 90, 1400, 200},  {310, 410, 135, 1600, 50}, {290, 400, 180, 1650, 50},
    {290, 120, 180, 1700, 400}, {310, 110, 215, 2100, 50},  {440, 80, 260, 2150, 200}, {460, 70, 215, 2350, 50},
    {480, -100, 180, 2400, 200},
}};
// The key rides the front from its third waypoint on, just ahead of it through the first bend.
constexpr int kKeyFirstWaypoint = 3;
constexpr int kKeyAheadUntil = 8;
constexpr double kKeyAhead = 50;
constexpr float kKeyRideScale = 0.6f;

struct Water {
    GroupPtr group;
    std::vector<std::shared_ptr<Shape>> rects;
    std::shared_ptr<Image> front;
};

Water addWater(SceneBuilder& room, bool released) {
    Water w;
    w.group = room.group();
    w.group->setMask("images/vl_aqueduct_watermask.jpg", 1440, 726);
    w.group->setMaskPosition(480, 320);
    for (const WaterRect& r : kWaterRects) {
        auto rect = newRect(w.group.get(), r.x, r.y, r.w, r.h);
        rect->setFill(0.4f, 0.6f, 1.0f, 0.5f);
        rect->anchorX = r.anchorX;
        rect->anchorY = r.anchorY;
        rect->xScale = released ? 1 : r.collapsedX;
        rect->yScale = released ? 1 : r.collapsedY;
        w.rects.push_back(rect);
    }
    w.front = room.picture("images/vl_aqueduct_water.png", 647, 100, kWaterFront.w, kWaterFront.h, true, w.group.get());
    return w;
}

// The water released: the rectangles fill, the front runs the pipes and the key rides it out of
// the room; `done` as the key's last step ends, 2600 ms in.
void releaseWater(const Water& w, const std::shared_ptr<Image>& key, const std::function<void()>& done) {
    playSFX("sfx_vl_aqueduct_water");
    for (size_t i = 0; i < kWaterRects.size(); ++i)
        transitionTo(w.rects[i], {.xScale = 1.0f, .yScale = 1.0f}, {.time = kWaterRects[i].lasts, .delay = kWaterRects[i].start});
    for (const Waypoint& p : kFrontPath)
        transitionTo(w.front, {.x = p.x, .y = p.y, .rotation = p.angle}, {.time = p.lasts, .delay = p.start});
    for (int n = kKeyFirstWaypoint; n <= int(kFrontPath.size()); ++n) {
        const Waypoint& p = kFrontPath[size_t(n - 1)];
        Tween to{.x = p.x, .y = p.y, .rotation = p.angle};
        if (n == kKeyFirstWaypoint) to.xScale = to.yScale = kKeyRideScale;
        bool last = n == int(kFrontPath.size());
        transitionTo(key, to, {.time = p.lasts, .delay = n <= kKeyAheadUntil ? p.start - kKeyAhead : p.start,
                               .onComplete = last ? done : std::function<void()>{}});
    }
}

// ---- the wall and the ladder ----------------------------------------------------------------

// The hatchet cuts the rope: the wall drops with the room shaking. The slot is saved before
// anything moves, and the hatchet leaves only after it, at the second of its two uses.
void cutRope(const RunPtr& run, const ScenePtr& room, const std::shared_ptr<Image>& wall) {
    markHintDone(70);
    setSlot(aqueductWallDropped);
    if (slotSet(logChopped)) updateInventory(itemName(itemHatchet), 0);
    ++busy;
    playSFX("sfx_vl_cut_rope_drop_wall");
    auto shake = std::make_shared<Shake>(shakeScene(*run, room, 0, 0.05f));
    transitionTo(wall, {.y = 800.0f}, {.time = 1500, .easing = Easing::InQuad, .onComplete = [run, shake] {
                                           --busy;
                                           stopShake(*run, *shake);
                                           setSlot(aqueductWallDropped);
                                       }});
}

ScenePtr vl_aqueduct() {
    SceneBuilder room;
    RunPtr run = room.run;
    bool released = slotSet(aqueductWaterReleased);

    room.background("images/vl_aqueduct_bg.jpg");
    auto ladder = room.picture("images/vl_aqueduct_ladder.jpg", 845, 330, kLadder.w, kLadder.h, !slotSet(aqueductLadderTaken));
    auto wallGroup = room.group();
    wallGroup->setMask("images/vl_aqueduct_mask.jpg", 1440, 726);
    wallGroup->setMaskPosition(480, 320);
    auto wall = room.picture("images/vl_aqueduct_wall.png", 846, 303, kWall.w, kWall.h, !slotSet(aqueductWallDropped),
                             wallGroup.get());
    auto key = room.picture("images/vl_aqueduct_key.png", 594, 438, kKey.w, kKey.h, !released);
    Water water = addWater(room, released);

    ScenePtr scene = room.scene;
    std::weak_ptr<Scene> weakRoom = scene;
    auto wallAndLadder = [run, weakRoom, wall, ladder](SceneRun&, const Rect&) {
        if (!slotSet(aqueductWallDropped)) {
            itemUseTest({.item = itemHatchet, .describeText = 30, .effect = [&] {
                             if (auto r = weakRoom.lock()) cutRope(run, r, wall);
                         }});
        } else if (!slotSet(aqueductLadderTaken)) {
            takeSteps({.item = itemWoodenLadder, .takenSlot = aqueductLadderTaken, .hint = 71, .text = 31},
                      [ladder] { ladder->alpha = 0; });
        }
    };
    room.hotspots({
        {{320, 600, 70, 240}, walk("vl_fountain")},
        {{220, 180, 480, 180}, closeUp("vl_closeup_pipepuzzle"), unless(pipesSolved)},
        {{150, 150, 605, 420}, say(33), unless(pipesSolved)},
        {{200, 540, 845, 270}, wallAndLadder},
    });

    // From now on the key is clipped by the pipes and drawn above the water front.
    if (slotSet(pipesSolved) && !released) water.group->insert(key);
    playArrivalAnimation(slotSet(pipesSolved), aqueductWaterReleased, 1000,
                         [water, key](std::function<void()> done) { releaseWater(water, key, done); });
    saveMapLocation(7);
    return room.build();
}

const SceneRegistration registration("vl_aqueduct", vl_aqueduct);

}  // namespace
}  // namespace qv::scenes
