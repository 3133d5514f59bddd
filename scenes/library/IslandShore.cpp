// vl_island1: the island shore, reached by boat. The conch set into its place raises the riser
// with the closed cave doors; the octopus tiles (vl_closeup_octopus) open them. The niche holds
// the shell board and, once it is solved, the piano key.
#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the shore's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kOpenNiche{150, 200};
constexpr ArtSize kSand{900, 220};
constexpr ArtSize kShellGlow{220, 220};
constexpr ArtSize kCave{160, 250};

constexpr float kRiserSunkY = 590, kRiserRisenY = 320;
constexpr float kDoorsX = 412, kDoorsY = 376, kDoorSlide = 80;

struct Shore {
    std::weak_ptr<Scene> scene;
    std::shared_ptr<Image> riser, sand, glow, cave, leftDoor, rightDoor;
};

// The riser comes up out of the water: the glow about the conch flares and fades, then the
// island shakes while the riser climbs and the sand washes up and back.
void raiseIsland(const RunPtr& run, const Shore& s) {
    ++busy;
    playSFX("sfx_vl_conch_rising_island");
    auto shake = std::make_shared<Shake>();
    transitionTo(s.glow, {.alpha = 1.0f}, {.time = 400});
    transitionTo(s.glow, {.alpha = 0.0f}, {.time = 1000, .delay = 400, .onComplete = [run, weak = s.scene, shake] {
                                               if (auto scene = weak.lock()) *shake = shakeScene(*run, scene, 1, 0);
                                           }});
    transitionTo(s.sand, {.y = 480.0f}, {.time = 1500, .delay = 1000});
    transitionTo(s.sand, {.y = 580.0f}, {.time = 3000, .delay = 2600});
    transitionTo(s.riser, {.y = kRiserRisenY}, {.time = 3000, .delay = 1600, .onComplete = [run, shake] {
                                                    stopShake(*run, *shake);
                                                    --busy;
                                                }});
}

void setConch(const RunPtr& run, const Shore& s) {
    useUpItem(itemConchShell, 93, islandRisen);
    raiseIsland(run, s);
}

// The cave doors slide apart behind their mask while the island shakes.
void openCaveDoors(const RunPtr& run, const Shore& s, const std::function<void()>& done) {
    auto scene = s.scene.lock();
    if (!scene) return;
    playSFX("sfx_vl_open_cave");
    s.cave->alpha = 1;
    auto shake = std::make_shared<Shake>(shakeScene(*run, scene, 1, 0));
    transitionTo(s.leftDoor, {.x = kDoorsX - kDoorSlide}, {.time = 1000});
    transitionTo(s.rightDoor, {.x = kDoorsX + kDoorSlide}, {.time = 1000, .onComplete = [run, shake, done] {
                                                               stopShake(*run, *shake);
                                                               done();
                                                           }});
}

void enterNiche(SceneRun& run, const Rect& r) {
    closeUp(slotSet(shellPuzzleSolved) ? "vl_closeup_shellpuzzle2" : "vl_closeup_shellpuzzle")(run, r);
}

void enterCave(SceneRun& run, const Rect& r) {
    if (slotSet(octopusSolved))
        leave(run, "vl_island2");
    else
        closeUp("vl_closeup_octopus")(run, r);
}

// The lakeside plays the same loop: the way back keeps it.
void rowBack(SceneRun& run, const Rect&) {
    playSFX("sfx_vl_paddle_boat");
    leave(run, "vl_lakeside");
}

ScenePtr vl_island1() {
    SceneBuilder island;
    RunPtr run = island.run;
    bool risen = slotSet(islandRisen), open = slotSet(caveDoorsOpened);

    island.background("images/vl_island1_bg.jpg");
    island.picture("images/vl_island1_shellpuzzleopen.jpg", 706, 252, kOpenNiche.w, kOpenNiche.h, slotSet(shellPuzzleSolved));
    Shore s;
    s.scene = island.scene;
    auto rising = island.group();
    rising->setMask("images/vl_island1_mask1.jpg", 1440, 726);
    rising->setMaskPosition(480, 320);
    s.riser = island.picture("images/vl_island1_riser.png", 480, risen ? kRiserRisenY : kRiserSunkY, 1440, 726, true,
                             rising.get());
    s.sand = island.picture("images/vl_island1_sand.png", 420, 580, kSand.w, kSand.h, true, rising.get());
    s.glow = island.picture("images/vl_island1_shellglow.png", 354, 375, kShellGlow.w, kShellGlow.h, false);
    s.cave = island.picture("images/vl_island1_cave.jpg", kDoorsX, kDoorsY, kCave.w, kCave.h, open);
    auto doorway = island.group();
    doorway->setMask("images/vl_island1_mask2.jpg", 1440, 726);
    doorway->setMaskPosition(480, 320);
    s.leftDoor = island.picture("images/vl_island1_door1.png", kDoorsX, kDoorsY, kCave.w, kCave.h, risen && !open, doorway.get());
    s.rightDoor = island.picture("images/vl_island1_door2.png", kDoorsX, kDoorsY, kCave.w, kCave.h, risen && !open, doorway.get());
    loopingSprite(island, {"images/vl_imagesheet_island1water.jpg", 1022, 126, 8, 1024, 1024}, 900, 423, 619);

    auto nicheOpen = [] { return !slotSet(shellPuzzleSolved) || !slotSet(pianoKeyTaken); };
    auto conchPlace = [run, s](SceneRun&, const Rect&) {
        itemUseTest({.item = itemConchShell, .describeText = 87, .effect = [run, s] { setConch(run, s); }});
    };
    island.hotspots({
        {{150, 200, 720, 280}, fadingAmbient(enterNiche), nicheOpen},
        {{150, 150, 360, 370}, conchPlace, unless(islandRisen)},
        {{160, 250, 420, 380}, fadingAmbient(enterCave), when(islandRisen)},
        {{220, 120, 160, 480}, rowBack},
        {{1136, 150, 480, 615}, rowBack},
    });

    playArrivalAnimation(slotSet(octopusSolved), caveDoorsOpened, 1000,
                         [run, s](std::function<void()> done) { openCaveDoors(run, s, done); });
    startAmbientLoop(*run, "sfx_vl_lakeside_water", false);
    saveMapLocation(36);
    return island.build();
}

const SceneRegistration registration("vl_island1", vl_island1);

}  // namespace
}  // namespace qv::scenes
