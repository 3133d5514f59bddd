// vl_closeup_planetpuzzle: three concentric rings, each carrying a planet, turn without pause;
// a touch stops or restarts a ring, and with every ring in its window (and the banner's clue
// hung outside) the panel opens. vl_closeup_planetpuzzle2: the panel slides away and the first
// mystical orb floats behind it.
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Sheets.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/town/Puzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes of the puzzle's own pictures, which the art will bring; placeholders stand in until then.
constexpr std::array<float, 3> kRingSize{600, 384, 224};
constexpr ArtSize kOrb{120, 120};
constexpr ArtSize kOrbGlow{260, 260};

// Half of each kRingSize entry (600, 384 and 224), so a ring's touch circle ends where its picture
// does; the two arrays have to be changed together.
constexpr std::array<float, 3> kHitRadius{300, 192, 112};
// Added once per frame by turnRings with no regard to elapsed time, so the rings' speed follows
// the frame rate.
constexpr std::array<double, 3> kTurnPerFrame{0.5, -0.5, 0.5};  // ring 2 turns backwards

// Index 0 is ring 1, the largest; the save slots and the picture names count from 1, hence the k -
// 1 throughout.
struct RingPictures {
    std::array<std::shared_ptr<Image>, 3> shadows, rings;
};

// The shadows, then the rings, each turned to its ring's stored angle; into `parent`, whose
// origin stands at (ox, oy) of the design space.
RingPictures addRings(SceneBuilder& b, Group* parent, float ox = 0, float oy = 0) {
    RingPictures p;
    auto add = [&](const std::string& kind, float x, float y, std::array<std::shared_ptr<Image>, 3>& into) {
        for (int k = 1; k <= 3; ++k) {
            float size = kRingSize[size_t(k - 1)];
            auto& img = into[size_t(k - 1)];
            // Subtracting the origin keeps the picture at the same place on screen inside a moved
            // group: with the panel's origin of (485, 325), a shadow at (490, 330) gets the local
            // place (5, 5) and a planet ring at (480, 320) gets (-5, -5).
            img = b.picture("images/vl_closeup_planetpuzzle_" + kind + std::to_string(k) + ".png", x - ox, y - oy, size, size,
                            true, parent);
            // Both scenes read the angle from the save, so the rings on the sliding panel stand as
            // touchRing last stored them.
            img->rotation = float(reducedAngle(savedRingAngle(k)));
        }
    };
    add("shadow", 490, 330, p.shadows);
    add("planet", 480, 320, p.rings);
    return p;
}

// ---- the rings -----------------------------------------------------------------------------

struct Rings {
    RingPictures pictures;
    // The running angle, which grows or falls without being wrapped; it is reduced only for
    // display, while ringCounts and the save get the raw value. Double precision keeps the many
    // small steps from drifting.
    std::array<double, 3> angle{};
    std::array<bool, 3> stopped{};
    // Cleared by the first clean-up, so that a second call does nothing.
    bool active = true;
    bool loopPlaying = false;
};
using RingsPtr = std::shared_ptr<Rings>;

// Advances the rings that are not stopped and lets the sound follow them: the loop starts on the
// first frame with a ring turning and fades on the first frame with none. touchRing therefore just
// flips a flag and leaves the loop alone.
void turnRings(Rings& r) {
    bool anyTurning = false;
    for (size_t k = 0; k < 3; ++k) {
        if (r.stopped[k]) continue;
        anyTurning = true;
        r.angle[k] += kTurnPerFrame[k];
        float shown = float(reducedAngle(r.angle[k]));
        // A shadow takes the same angle as its ring, so the pair turns as one.
        r.pictures.rings[k]->rotation = r.pictures.shadows[k]->rotation = shown;
    }
    // Without loopPlaying the sound would be started again on each frame while a ring turns.
    if (anyTurning && !r.loopPlaying) {
        playSFX("sfx_vl_planets_loop", -1);
        r.loopPlaying = true;
    } else if (!anyTurning && r.loopPlaying) {
        r.loopPlaying = false;
        fadeOutAmbientLoop(50);
    }
}

// Runs as a ring stops: the rings count where they stand, turning or not.
void checkRings(const RunPtr& run, const Rings& r) {
    // With the banner not yet hung, solved starts false, the loop body is skipped and no ring is
    // tested; otherwise the loop ends at the first ring outside its window.
    bool solved = slotSet(bannerPlaced);
    for (int k = 1; k <= 3 && solved; ++k) solved = ringCounts(k, r.angle[size_t(k - 1)]);
    // Gives back the count touchRing took, ahead of the early return, so the solved and unsolved
    // paths both leave busy balanced.
    --busy;
    if (!solved) return;
    markHintDone(27);
    playSFX("sfx_vl_solved_planets");
    setSlot(planetRingsSolved);
    leave(*run, "vl_closeup_planetpuzzle2", "");
}

// Flips one ring between turning and stopped and saves its state. Restarting a ring returns before
// the check, so the puzzle can be solved only by a stop, though the other rings may still be
// turning at that moment.
void touchRing(const RunPtr& run, const RingsPtr& r, int k) {
    size_t i = size_t(k - 1);
    playSFX("sfx_vl_stop_start_planets");
    r->stopped[i] = !r->stopped[i];
    gameData[size_t(planetRingStops + k)] = Value(r->stopped[i] ? 1 : 0);
    // Stores the touched ring's angle and no other; a ring left turning keeps its current angle in
    // Rings until its own next touch.
    gameData[size_t(planetRingAngles + k)] = Value(r->angle[i]);
    saveGameData();
    if (!r->stopped[i]) return;
    ++busy;
    checkRings(run, *r);
}

ScenePtr vl_closeup_planetpuzzle() {
    SceneBuilder view;
    auto r = std::make_shared<Rings>();
    view.background("images/vl_closeup_planetpuzzle_bg.jpg");
    r->pictures = addRings(view, nullptr);
    for (int k = 1; k <= 3; ++k) {
        // Read from the same save as the pictures in addRings, so the first turn goes on from the
        // angle already shown, with no jump.
        r->angle[size_t(k - 1)] = savedRingAngle(k);
        r->stopped[size_t(k - 1)] = savedRingStopped(k);
    }

    // The smaller circle lies above the larger: each ring answers only on its own band.
    RunPtr run = view.run;
    // The order matters: ring 1 is added first and ring 3 last, which puts the smaller circles on
    // top. Ring 3 then answers out to 112 from the centre, ring 2 from 112 to 192 and ring 1 from
    // 192 to 300. Added the other way round, ring 1's circle would cover the other two.
    for (int k = 1; k <= 3; ++k) {
        auto circle = newHitCircle(view.scene.get(), 480, 320, kHitRadius[size_t(k - 1)]);
        circle->onTouch([run, r, k](const TouchEvent& e) {
            if (!tapAccepted(e)) return false;
            touchRing(run, r, k);
            return true;
        });
    }

    // cleanUp stops the rings, and their loop if it plays.
    run->onCleanUp([r] {
        if (!r->active) return;
        r->active = false;
        if (r->loopPlaying) fadeOutAmbientLoop(1000);
    });
    // Once solved, no handler is added: the rings stand at their saved angles and the loop is not
    // started.
    if (!slotSet(planetRingsSolved)) run->addFrameHandler([r] { turnRings(*r); });  // `rotatePlanets`
    return view.build();
}

// ---- the opened panel and the orb ----------------------------------------------------------

struct Orb {
    GroupPtr group;
    std::shared_ptr<Image> glow;
    std::shared_ptr<Sprite> particles;
    // 0 means that no handler is registered; stopOrb resets it so the same id is not removed
    // twice.
    ListenerId animateOrb = 0;
    double phase = 0;
};
using OrbPtr = std::shared_ptr<Orb>;

// The pointers stay null and the list empty once planetPanelOpened is set; the arrival animation
// is given the same slot as its condition, because openPanel needs the parts to exist.
struct PanelParts {
    GroupPtr group;
    std::shared_ptr<Shape> shade;
    std::vector<ObjectPtr> sliding;  // panel, shadows, rings and shade
};

constexpr float kPanelX = 485, kPanelY = 325;  // the panel scales about its own centre

// Shrinks and darkens the panel from 100 to 400 ms, then slides its parts from 550 to 1750 ms. The
// parts move inside the group, so their target is local: 1200 - 485 = 715, which at a scale of
// 0.95 puts the panel's centre near x 1164 on screen.
void openPanel(const PanelParts& p, const std::function<void()>& done) {
    transitionTo(p.group, {.xScale = 0.95f, .yScale = 0.95f}, {.time = 300, .delay = 100});
    transitionTo(p.shade, {.alpha = 0.5f}, {.time = 300, .delay = 100});
    // Eight parts slide together, but done hangs on the shade alone, so it is called once and not
    // eight times.
    for (const auto& part : p.sliding)
        transitionTo(part, {.x = 1200 - kPanelX}, {.time = 1200, .delay = 550, .onComplete = part == p.shade ? done : std::function<void()>{}});
}

void stopOrb(SceneRun& run, Orb& orb) {
    if (orb.animateOrb) run.removeFrameHandler(orb.animateOrb);
    orb.animateOrb = 0;
    orb.particles->pause();
}

ScenePtr vl_closeup_planetpuzzle2() {
    SceneBuilder view;
    bool taken = slotSet(planetOrbTaken);
    view.background("images/vl_closeup_planetpuzzle2_bg.jpg");

    auto orb = std::make_shared<Orb>();
    orb->group = view.group();
    orb->group->alpha = taken ? 0 : 1;
    orb->glow = view.picture("images/vl_closeup_piano2_orbglow.png", 480, 320, kOrbGlow.w, kOrbGlow.h, !taken, orb->group.get());
    view.picture("images/vl_closeup_piano2_orb.png", 480, 320, kOrb.w, kOrb.h, !taken, orb->group.get());
    auto sheet = frameSheet("images/vl_imagesheet_orbparticles.jpg", 198, 198, 24, 1000, 1000);
    orb->particles = newSprite(orb->group.get(), sheet, {{.name = "normal", .count = 24, .time = 500}});
    orb->particles->x = 490;
    orb->particles->y = 330;
    orb->particles->xScale = orb->particles->yScale = 1.3f;
    orb->particles->blendMode = BlendMode::Add;
    orb->particles->alpha = taken ? 0 : 1;

    PanelParts panel;
    // Built after the orb so that the panel lies over it and uncovers it by sliding away.
    if (!slotSet(planetPanelOpened)) {
        auto frame = view.group();
        frame->setMask("images/vl_closeup_planetpuzzle2_mask.jpg");
        frame->setMaskPosition(480, 320);
        panel.group = view.group(frame.get());
        panel.group->x = kPanelX;
        panel.group->y = kPanelY;
        panel.sliding.push_back(view.picture("images/vl_closeup_planetpuzzle2_panel.jpg", 0, 0, 680, 542, true, panel.group.get()));
        RingPictures rings = addRings(view, panel.group.get(), kPanelX, kPanelY);
        for (size_t k = 0; k < 3; ++k) panel.sliding.push_back(rings.shadows[k]);
        for (size_t k = 0; k < 3; ++k) panel.sliding.push_back(rings.rings[k]);
        // Added after the panel, shadows and rings, so that it darkens them all; it starts clear
        // and openPanel fades it in.
        panel.shade = newRect(panel.group.get(), 0, 0, 680, 542);
        panel.shade->setFillColor(0, 0, 0);
        panel.shade->alpha = 0;
        panel.sliding.push_back(panel.shade);
    }

    RunPtr run = view.run;
    view.hotspot({{800, 600, 480, 320}, [orb](SceneRun& r, const Rect&) {
                      takeSteps({.item = itemMysticalOrb1, .takenSlot = planetOrbTaken, .hint = 28, .text = 43}, [&r, orb] {
                          orb->group->alpha = 0;
                          stopOrb(r, *orb);
                      });
                  }, unless(planetOrbTaken)});

    if (!taken) {
        orb->particles->play();
        // The handler holds the orb weakly, so being registered with the run does not by itself
        // keep the orb alive.
        orb->animateOrb = run->addFrameHandler([weak = std::weak_ptr<Orb>(orb)] {
            auto o = weak.lock();
            if (!o) return;
            o->glow->rotation -= 0.1f;
            // One full wave takes 120 frames. The sine is added to y as a step, not set as a
            // place, so the orb sinks about 7.6 units over 60 frames and climbs back over the next
            // 60. Moving the group carries the glow and particles along.
            o->phase += std::numbers::pi / 60;
            o->group->y += 0.2f * float(std::sin(o->phase));
        });
        run->pauseOnCleanUp(orb->particles);
    }
    playArrivalAnimation(!slotSet(planetPanelOpened), planetPanelOpened, 200,
                         [panel](std::function<void()> done) { openPanel(panel, done); });
    return view.build();
}

const SceneRegistration ringsRegistration("vl_closeup_planetpuzzle", vl_closeup_planetpuzzle);
const SceneRegistration panelRegistration("vl_closeup_planetpuzzle2", vl_closeup_planetpuzzle2);

}  // namespace
}  // namespace qv::scenes
