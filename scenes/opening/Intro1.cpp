// vl_intro1: the bedroom where play begins. Solving the mantel opens a portal in the fireplace.
#include <cstdint>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {
namespace {

constexpr float kPortalMaskX = -210, kPortalMaskClosedY = -150, kPortalMaskOpenY = 400;
// Added once a frame: from -150 the mask needs 136 steps to pass 100, ending near 101.6. A room
// built with the portal already open uses 400 instead.
constexpr float kPortalMaskStep = 1.85f;
// The opening ends on the frame on which the mask passes this offset.
constexpr float kPortalMaskEndY = 100;

struct Fireplace {
    std::shared_ptr<Image> portal, portalCopy, wall, beam;
};

// The fireplace opening: the room shakes, the wall sinks, a beam flashes and the portal shows.
void openFireplace(const RunPtr& run, const ScenePtr& room, const Fireplace& f, const std::function<void()>& done) {
    playSFX("sfx_vl_open_fireplace");
    auto shake = std::make_shared<Shake>(shakeScene(*run, room, 0, 0.02f));
    // The handler has to remove itself, but its id exists only once addFrameHandler has returned.
    // Sharing the id lets the copied lambda read the value stored later.
    auto maskListener = std::make_shared<ListenerId>(0);
    auto stepMask = [portal = f.portal, shake, maskListener, done, run] {
        MaskState* m = portal->mask();
        if (!m) return;
        m->y += kPortalMaskStep;
        if (m->y <= kPortalMaskEndY) return;
        run->removeFrameHandler(*maskListener);
        stopShake(*run, *shake);
        done();
        setSlot(fireplacePortalOpened);
    };
    // The first step is taken at once and brings the mask to -148.15, far from the end, so the
    // listener id, still 0 here, is not used yet.
    stepMask();
    // A handler added now would also run in this frame: the next step belongs to the next one.
    std::uint64_t startFrame = Engine::get().frameCount();
    *maskListener = run->addFrameHandler([stepMask, startFrame] {
        if (Engine::get().frameCount() != startFrame) stepMask();
    });

    // The wall sinks in two legs that meet at 400 ms: a short accelerating drop to y 400, then a
    // slow slide to 600 that ends at 2200 ms.
    transitionTo(f.wall, {.y = 400.0f}, {.time = 400, .easing = Easing::InQuad});
    transitionTo(f.wall, {.y = 600.0f}, {.time = 1800, .delay = 400});
    // The beam grows and lights up from 100 to 150 ms, holds until 200 ms, then flattens and fades
    // by 800 ms.
    transitionTo(f.beam, {.yScale = 2.0f, .alpha = 1.0f}, {.time = 50, .delay = 100});
    transitionTo(f.beam, {.yScale = 0.1f, .alpha = 0.0f}, {.time = 600, .delay = 200});
    // The unmasked copy fades in over the masked portal between 1000 and 2000 ms, while the mask
    // is still moving.
    transitionTo(f.portalCopy, {.alpha = 1.0f}, {.time = 1000, .delay = 1000});
}

void portal(SceneRun& run, const Rect&) {
    // The slot is set only when the mask has finished, so a touch during the opening still gets
    // the text and cannot leave the room.
    if (!slotSet(fireplacePortalOpened)) {
        popText(139);
        return;
    }
    if (chapter() <= 1) {
        userSettings[7] = Value(1);
        playMusic({2});
        saveUserSettings();
    }
    playSFX("sfx_vl_travel_portal");
    leave(run, "vl_shrine1", "fadetocolor", {.color = "white"});
}

ScenePtr vl_intro1() {
    SceneBuilder room;
    bool open = slotSet(fireplacePortalOpened);

    room.background("images/vl_intro1_bg.jpg");
    Fireplace f;
    f.portal = room.picture("images/vl_intro1_portal1.png", 695, 443, kIntro1Portal.w, kIntro1Portal.h);
    f.portal->setMask("images/vl_intro1_portalmask.jpg");
    // The mask position alone decides whether the portal shows at build time; openFireplace later
    // moves the same mask from the closed offset.
    f.portal->setMaskPosition(kPortalMaskX, open ? kPortalMaskOpenY : kPortalMaskClosedY);
    f.portalCopy = room.picture("images/vl_intro1_portal1.png", 695, 443, kIntro1Portal.w, kIntro1Portal.h, false);
    auto wallGroup = room.group();
    wallGroup->setMask("images/vl_intro1_wallmask.jpg");
    wallGroup->setMaskPosition(480, 320);
    f.wall = room.picture("images/vl_intro1_wall.png", 826, 363, kIntro1Wall.w, kIntro1Wall.h, !open, wallGroup.get());
    f.beam = room.picture("images/vl_intro1_lightbeam.png", 820, 280, kIntro1LightBeam.w, kIntro1LightBeam.h, false);
    room.picture("images/vl_intro1_block.jpg", 916, 381, kIntro1Block.w, kIntro1Block.h);

    room.hotspots({
        {{180, 400, 400, 250}, walk("vl_intro2")},
        {{80, 80, 660, 160}, say(140)},
        {{300, 70, 780, 234, -3}, closeUp("vl_closeup_mantel"), unless(mantelSolved)},
        {{280, 240, 800, 400}, portal},
    });

    ScenePtr scene = room.scene;
    // The callback holds the room weakly, so a pending opening does not keep it alive; if the room
    // is gone by then, nothing starts.
    std::weak_ptr<Scene> weakRoom = scene;
    RunPtr run = room.run;
    playArrivalAnimation(slotSet(mantelSolved), fireplacePortalOpened, 1000, [weakRoom, run, f](std::function<void()> done) {
        if (auto r = weakRoom.lock()) openFireplace(run, r, f, done);
    });
    saveMapLocation(5);
    // Chapters below 3 play 1; from 3 on it is the chapter plus one, so chapter 3 plays 4.
    playMusic({chapter() >= 3 ? chapter() + 1 : 1});
    return room.build();
}

const SceneRegistration registration("vl_intro1", vl_intro1);

}  // namespace
}  // namespace qv::scenes
