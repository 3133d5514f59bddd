// vl_mountain4: the mountain top, the last location. The first touch opens the sorceress's
// dialogue (vl_closeup_sorceress). The magic ring breaks her two power tubes, which lifts the
// covers off her five orbs; struck with the ring in the one right order they wear her down
// until she falls, and the ring on her then casts the final spell into vl_ending.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/mountain/Lava.hpp"
#include "scenes/mountain/Puzzles.hpp"

namespace qv::scenes {
namespace {

// Sizes of pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kCovers{780, 170};
constexpr ArtSize kGlint{80, 200};
constexpr ArtSize kBrokenTube{120, 240};
constexpr ArtSize kSorceress{400, 370};
constexpr ArtSize kBurntOrb{110, 110};
constexpr ArtSize kLightning{700, 240};
constexpr ArtSize kForceField{520, 520};
constexpr ArtSize kFinalWhite{600, 500};

struct Place {
    float x, y;
};
// In both tables the index is the orb number - 1. The first gives the centres of the touch areas,
// the second those of the burnt pictures, which differ by a few units.
constexpr std::array<Place, 5> kOrbAreas{{{175, 140}, {320, 80}, {475, 50}, {635, 85}, {785, 140}}};
constexpr std::array<Place, 5> kBurntOrbs{{{177, 149}, {316, 83}, {472, 44}, {638, 84}, {784, 147}}};

constexpr float kGlintRestX = 260, kGlintSweptX = 380;

// Everything the handlers and tweens of one visit share. They hold it through a shared pointer,
// while it holds the scene weakly.
struct Summit {
    std::weak_ptr<Scene> scene;
    RunPtr run;
    std::shared_ptr<Image> covers, glint, brokenLeft, brokenRight;
    std::shared_ptr<Image> standing, cower, armsOut, crouching, fallen;
    std::array<std::shared_ptr<Image>, 5> burnt;
    std::shared_ptr<Image> lightning, forceField, finalWhite;
    std::shared_ptr<Shape> whiteOut;
    // The attempt of this visit, never saved.
    std::vector<int> strikes;
    // Equals the number of right strikes so far, and must be cleared together with `strikes`.
    int count = 0;
    bool hasFallen = false;

    // An orb counts as burnt as long as its picture is at all visible, so one still fading during
    // a repower cannot be struck yet.
    bool burntOrb(int orb) const { return burnt[size_t(orb - 1)]->alpha > 0; }
};
using SummitPtr = std::shared_ptr<Summit>;

bool tubesBroken() { return slotSet(leftPowerTubeBroken) && slotSet(rightPowerTubeBroken); }

void fadeTo(const std::shared_ptr<Image>& img, float alpha, double ms, double delay = 0, std::function<void()> done = {}) {
    transitionTo(img, {.alpha = alpha}, {.time = ms, .delay = delay, .onComplete = std::move(done)});
}

// The glint sweeps over orb 2, the first of the order, every few seconds until it is struck;
// the sweep ends with the visit.
void sweepGlint(const SummitPtr& s, double delay) {
    // The sweep starts itself again, so it holds the summit weakly; a strong pointer would keep
    // the state alive from one sweep to the next.
    std::weak_ptr<Summit> weak = s;
    transitionTo(s->glint, {.x = kGlintSweptX}, {.time = 1000, .delay = delay, .easing = Easing::InOutQuad, .onComplete = [weak] {
                                                     auto again = weak.lock();
                                                     if (!again || !again->run->running) return;
                                                     if (!tubesBroken() || again->burntOrb(kOrbOrder[0])) return;
                                                     // The glint jumps back to 260 and waits there 4000
                                                     // ms before the next one-second sweep to 380, a
                                                     // cycle of five seconds.
                                                     again->glint->x = kGlintRestX;
                                                     sweepGlint(again, 4000);
                                                 }});
}

// Both tubes broken: the covers lift off the orbs while the mountain shakes.
void liftCovers(const SummitPtr& s) {
    auto scene = s->scene.lock();
    if (!scene) return;
    markHintDone(129);
    // The lock lasts the 1500 ms of the lift, so the orbs stay out of reach until the covers are
    // up.
    ++busy;
    auto shake = std::make_shared<Shake>(shakeScene(*s->run, scene, 1, 0));
    // The covers are moved and widened, not faded, inside their mask. On later visits both slots
    // are set and the covers are built hidden instead.
    transitionTo(s->covers, {.y = 20.0f, .xScale = 1.5f}, {.time = 1500, .onComplete = [s, shake] {
                                                               --busy;
                                                               stopShake(*s->run, *shake);
                                                               fadeTo(s->cower, 0, 200);
                                                               sweepGlint(s, 1000);
                                                           }});
    // This fade starts together with the lift; she cowers until the callback above fades the pose
    // out again.
    fadeTo(s->cower, 1, 200);
}

void breakTube(const SummitPtr& s, int slot, const std::shared_ptr<Image>& broken) {
    itemUseTest({.item = itemMagicRing, .describeText = 169, .effect = [&] {
                     playSFX("sfx_vl_crack_powertubes");
                     setSlot(slot);
                     // The picture has to be shown before the test below, which reads the state of
                     // both tubes from their pictures. Whichever tube breaks second therefore
                     // lifts the covers, in either order.
                     broken->alpha = 1;
                     if (s->brokenLeft->alpha == 1 && s->brokenRight->alpha == 1) liftCovers(s);
                 }});
}

// She gathers her power: every orb whole again and her standing once more. The caller holds
// the lock; the repower lets it go at its end.
void repower(const SummitPtr& s) {
    auto scene = s->scene.lock();
    if (!scene) return;
    playSFX("sfx_vl_sorceress_repower");
    auto shake = std::make_shared<Shake>(shakeScene(*s->run, scene, 1, 0));
    // The standing pose is switched on at once so that it is already there when the arms-out
    // picture, drawn over it, fades away.
    s->cower->alpha = s->crouching->alpha = 0;
    s->standing->alpha = 1;
    fadeTo(s->armsOut, 1, 200);
    // Times from the start: arms out by 200 ms, lightning in from 400 to 600, orbs whole by 900,
    // lightning gone from 1500 to 1900, arms down by 2100. The last fade to end carries the
    // unlock, so a longer step needs a later one.
    fadeTo(s->lightning, 1, 200, 400);
    for (const auto& b : s->burnt) fadeTo(b, 0, 500, 400);
    fadeTo(s->lightning, 0, 400, 1500);
    fadeTo(s->armsOut, 0, 200, 1900, [s, shake] {
        --busy;
        stopShake(*s->run, *shake);
    });
}

void strikeOrb(const SummitPtr& s, int orb) {
    // Added before the test, so strikeFits judges the whole order including this strike.
    s->strikes.push_back(orb);
    if (!strikeFits(s->strikes)) {
        // A wrong strike loses the whole attempt, and the orb just struck never shows as burnt.
        // The lock taken here is the one repower releases.
        s->strikes.clear();
        s->count = 0;
        ++busy;
        repower(s);
        return;
    }
    s->burnt[size_t(orb - 1)]->alpha = 1;
    // Her pose changes on strikes 1, 3 and 5: cowering, crouching, fallen. The even strikes only
    // burn their orb and sound. touchOrb lets no burnt orb through, so the fifth strike means all
    // five are burnt.
    switch (++s->count) {
        case 1:
            playSFX("sfx_vl_explode_powerball1_2");
            fadeTo(s->standing, 0, 200);
            fadeTo(s->cower, 1, 200);
            break;
        case 2: playSFX("sfx_vl_explode_powerball1_2"); break;
        case 3:
            playSFX("sfx_vl_explode_powerball3_4");
            fadeTo(s->cower, 0, 200);
            fadeTo(s->crouching, 1, 200);
            break;
        case 4: playSFX("sfx_vl_explode_powerball3_4"); break;
        default:
            markHintDone(130);
            playSFX("sfx_vl_explode_powerball5");
            fadeTo(s->crouching, 0, 200);
            fadeTo(s->fallen, 1, 200);
            // From now on the ring on her leads to finalSpell instead of forceField.
            s->hasFallen = true;
            break;
    }
}

// The tubes are asked about first, so the hint about them comes whatever is selected. A burnt orb
// touched with the ring gives no answer.
void touchOrb(const SummitPtr& s, int orb) {
    if (!tubesBroken()) {
        popText(170);
    } else if (!selected(itemMagicRing)) {
        popText(0);
    } else if (!s->burntOrb(orb)) {
        strikeOrb(s, orb);
    }
}

// The ring turned on her before she has fallen: her force field, and, if orbs were burnt, the
// repower that undoes them.
void forceField(const SummitPtr& s) {
    // Held until the field has opened. With no orb burnt the callback releases it; otherwise it
    // passes to repower, which releases it at its own end.
    ++busy;
    playSFX("sfx_vl_sorceress_forcefield");
    s->cower->alpha = s->crouching->alpha = 0;
    s->standing->alpha = 1;
    // Half size and invisible at the start, so the field springs open from her even if it was
    // shown earlier in the visit.
    s->forceField->xScale = s->forceField->yScale = 0.5f;
    s->forceField->alpha = 0;
    fadeTo(s->armsOut, 1, 200);
    transitionTo(s->forceField, {.xScale = 1.0f, .yScale = 1.0f, .alpha = 1.0f}, {.time = 1500, .easing = Easing::OutElastic, .onComplete = [s] {
        if (s->count == 0) {
            --busy;
            fadeTo(s->armsOut, 0, 200);
            fadeTo(s->forceField, 0, 400);
            return;
        }
        // The attempt is forgotten here, but the burnt pictures stay until repower fades them,
        // once the field itself has gone.
        s->strikes.clear();
        s->count = 0;
        fadeTo(s->forceField, 0, 400, 0, [s] { repower(s); });
    }});
}

// The ring on the fallen sorceress: the mountain top whites out into the ending.
void finalSpell(const SummitPtr& s) {
    ++busy;
    hud::changeHUDfromGameToMenu();
    playSFX("sfx_vl_travel_portal");
    fadeTo(s->finalWhite, 1, 1000);
    // The full white begins at 800 ms, before the burst is complete at 1000, and ends at 1800. The
    // scene is left only then, so the fade to white starts from a white screen.
    transitionTo(s->whiteOut, {.alpha = 1.0f}, {.time = 1000, .delay = 800, .onComplete = [s] {
                                                    --busy;
                                                    fadeOutAmbientLoop();
                                                    leave(*s->run, "vl_ending", "fadetocolor", {.color = "white"});
                                                }});
}

void touchSorceress(const SummitPtr& s) {
    // With nothing selected she gets a text; the ring acts according to whether she has fallen.
    if (currentInv.empty())
        popText(168);
    else if (selected(itemMagicRing))
        s->hasFallen ? finalSpell(s) : forceField(s);
    // Any other item: she does not answer it.
}

ScenePtr vl_mountain4() {
    SceneBuilder top;
    auto s = std::make_shared<Summit>();
    s->scene = top.scene;
    s->run = top.run;
    bool left = slotSet(leftPowerTubeBroken), right = slotSet(rightPowerTubeBroken);

    top.background("images/vl_mountain4_bg.jpg");
    auto stream = top.maskedGroup("images/vl_mountain4_lavamask.jpg");
    Lava lava = addLava(top, stream.get(), 480, 1136);
    auto coverFrame = top.maskedGroup("images/vl_mountain4_covermask.jpg");
    s->covers = top.picture("images/vl_mountain4_covers.png", 478, 95, kCovers.w, kCovers.h, !(left && right), coverFrame.get());
    s->glint = top.picture("images/vl_mountain4_glint.png", kGlintRestX, 95, kGlint.w, kGlint.h, true, coverFrame.get());
    s->glint->rotation = -20;
    s->glint->alpha = 0.5f;
    s->brokenLeft = top.picture("images/vl_mountain4_brokenleft.jpg", 194, 339, kBrokenTube.w, kBrokenTube.h, left);
    s->brokenRight = top.picture("images/vl_mountain4_brokenright.jpg", 760, 338, kBrokenTube.w, kBrokenTube.h, right);
    // All poses share one place and size, so changing pose is just a matter of fading one out and
    // another in.
    auto pose = [&](const char* name, bool shown) {
        return top.picture(std::string("images/vl_mountain4_") + name, 480, 340, kSorceress.w, kSorceress.h, shown);
    };
    // She always starts standing with every orb whole, because only the tubes are saved.
    s->standing = pose("standing.png", true);
    s->cower = pose("cower.jpg", false);
    s->armsOut = pose("armsout.jpg", false);
    s->crouching = pose("crouching.jpg", false);
    s->fallen = pose("fallen.jpg", false);
    for (size_t k = 0; k < kBurntOrbs.size(); ++k)
        s->burnt[k] = top.picture("images/vl_mountain4_burnt" + std::to_string(k + 1) + ".jpg", kBurntOrbs[k].x, kBurntOrbs[k].y,
                                  kBurntOrb.w, kBurntOrb.h, false);
    s->lightning = top.picture("images/vl_mountain4_lightning.jpg", 474, 128, kLightning.w, kLightning.h, false);
    s->forceField = top.picture("images/vl_mountain4_forcefield.png", 480, 330, kForceField.w, kForceField.h, false);
    // Added after the poses and the orbs so that it covers them; the burst picture follows and
    // stays on top of it.
    s->whiteOut = newRect(top.scene.get(), 480, 320, 1440, 726);
    s->whiteOut->setFill(1, 1, 1);
    s->whiteOut->alpha = 0;
    s->finalWhite = top.picture("images/vl_mountain4_finalwhite.png", 491, 426, kFinalWhite.w, kFinalWhite.h, false);

    top.hotspots({
        {{100, 200, 200, 320}, [s](SceneRun&, const Rect&) { breakTube(s, leftPowerTubeBroken, s->brokenLeft); },
         unless(leftPowerTubeBroken)},
        {{100, 200, 760, 320}, [s](SceneRun&, const Rect&) { breakTube(s, rightPowerTubeBroken, s->brokenRight); },
         unless(rightPowerTubeBroken)},
        {{400, 370, 480, 340}, [s](SceneRun&, const Rect&) { touchSorceress(s); }},
    });
    for (int orb = 1; orb <= 5; ++orb) {
        const Place& p = kOrbAreas[size_t(orb - 1)];
        // Each handler keeps its own copy of the orb number, so the loop variable can go on
        // changing.
        top.hotspot({{120, 120, p.x, p.y}, [s, orb](SceneRun&, const Rect&) { touchOrb(s, orb); }});
    }

    if (!slotSet(sorceressMet)) {
        // The first touch anywhere opens her dialogue; the lava waits for it.
        top.hotspot({{1136, 726, 480, 320}, fadingAmbient(dialogue("vl_closeup_sorceress", "fade")), {}, true});
    } else {
        // Sound and scrolling start only once she has been met. The glint starts here if the tubes
        // were broken on an earlier visit; otherwise liftCovers starts it.
        startAmbientLoop(*top.run, "sfx_vl_lava", false);
        scrollLava(*top.run, lava);
        if (tubesBroken()) sweepGlint(s, 1000);
    }
    saveMapLocation(51);
    return top.build();
}

const SceneRegistration registration("vl_mountain4", vl_mountain4);

}  // namespace
}  // namespace qv::scenes
