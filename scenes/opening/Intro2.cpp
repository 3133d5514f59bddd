// vl_intro2: the room next to the bedroom, with the mosaic box, the uncle's chest under its
// junk (vl_closeup_crate) and the painting that hides a nook (vl_closeup_intro2painting).
#include <algorithm>
#include <array>
#include <unordered_map>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "engine/Assets.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"

namespace qv::scenes {
namespace {

// ---- the room ------------------------------------------------------------------------------

ScenePtr vl_intro2() {
    SceneBuilder room;
    bool unlocked = slotSet(chestUnlocked), revealed = slotSet(nookRevealed), taken = slotSet(overlayTaken);

    room.background("images/vl_intro2_bg.jpg");
    auto nook = room.picture("images/vl_intro2_nook.jpg", 149, 192, kIntro2Nook.w, kIntro2Nook.h, unlocked && revealed);
    auto overlay = room.picture("images/vl_intro2_overlay.jpg", 149, 192, kIntro2Overlay.w, kIntro2Overlay.h,
                                unlocked && revealed && !taken);
    auto paintingGroup = room.group();
    paintingGroup->setMask("images/vl_intro2_paintingmask.jpg");
    paintingGroup->setMaskPosition(480, 320);
    // Built hidden in every case: only the arrival animation below shows the painting, so a room
    // entered after the reveal has the nook without it.
    auto painting = room.picture("images/vl_intro2_painting.png", 149, 192, kIntro2Painting.w, kIntro2Painting.h, false,
                                 paintingGroup.get());

    room.hotspots({
        {{150, 600, -20, 300}, say(141)},
        {{170, 140, 150, 190}, closeUp("vl_closeup_intro2painting"), unless(overlayTaken)},
        {{310, 300, 220, 420}, closeUp("vl_closeup_crate"), unless(chestUnlocked)},
        {{180, 600, 960, 300}, say(141)},
        {{200, 200, 680, 150}, say(142)},
        {{250, 80, 660, 320}, say(143)},
        {{150, 150, 620, 460}, closeUp("vl_closeup_magicbox"), unless(symbolCodeRead)},
        {{1440, 150, 480, 615}, walk("vl_intro1")},
    });

    // The painting slides up out of its mask and shows the nook.
    playArrivalAnimation(unlocked, nookRevealed, 1000, [nook, overlay, painting, taken](std::function<void()> done) {
        nook->alpha = 1;
        if (!taken) overlay->alpha = 1;
        painting->alpha = 1;
        // From y 192 to 92, a rise of 100 in one second; done is called only when the slide has
        // ended.
        transitionTo(painting, {.y = 92.0f}, {.time = 1000, .onComplete = done});
    });
    saveMapLocation(6);
    playMusic({chapter() >= 3 ? chapter() + 1 : 1});
    return room.build();
}

// ---- the chest and its junk ----------------------------------------------------------------

struct JunkPlace {
    float x, y;
};
// Entry k, counted from 0, places picture item k + 1. The order is also the stacking order, later
// pieces lying over earlier ones until kJunkOnTop is applied.
constexpr std::array<JunkPlace, 35> kJunk{{
    {300, 281}, {628, 253}, {285, 377}, {470, 413}, {491, 340}, {236, 353}, {517, 183}, {305, 435}, {427, 544},
    {493, 126}, {145, 118}, {794, 109}, {492, 430}, {201, 219}, {441, 520}, {200, 186}, {781, 150}, {780, 72},
    {575, 118}, {728, 322}, {336, 291}, {454, 494}, {321, 283}, {639, 505}, {462, 340}, {204, 540}, {366, 139},
    {608, 138}, {337, 475}, {89, 271},  {692, 475}, {272, 120}, {878, 399}, {837, 445}, {128, 481},
}};
// Lifted to the top after the pile is stacked, in this order.
constexpr std::array<int, 3> kJunkOnTop{3, 32, 35};

// An image that takes touches only on its opaque pixels (all of it while the art is missing).
class OpaqueImage : public Image {
public:
    using Image::Image;
    // The box test comes first, so the pixel lookup only sees points inside the image. This lets a
    // touch on a transparent corner pass to whatever lies beneath the piece.
    bool containsLocal(Vec2 p) const override {
        if (!Image::containsLocal(p)) return false;
        const Alpha& a = alphaOf(path);
        if (a.w == 0) return true;
        Vec2 o = boxOrigin();
        // Scales from the drawn size to the picture's own: 25 units from the left edge of a 100
        // wide image with 200 pixel columns gives column 50. The clamp catches the far edge, which
        // would otherwise give column 200, one past the last.
        int px = std::clamp(int((p.x - o.x) / width * float(a.w)), 0, a.w - 1);
        int py = std::clamp(int((p.y - o.y) / height * float(a.h)), 0, a.h - 1);
        return a.values[size_t(py) * size_t(a.w) + size_t(px)] > 0;
    }

private:
    struct Alpha {
        int w = 0, h = 0;
        std::vector<unsigned char> values;
    };
    // Loads each picture's alpha once and keeps it for the rest of the program, shared by all
    // pieces. A failed load is kept too, as an entry of width 0, so it is not tried again. The
    // returned references stay valid while the map grows, since an unordered_map does not move its
    // elements.
    static const Alpha& alphaOf(const std::string& path) {
        static std::unordered_map<std::string, Alpha> cache;
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
        Alpha a;
        if (SDL_Surface* s = Assets::loadSurface(path)) {
            SDL_LockSurface(s);
            a.w = s->w;
            a.h = s->h;
            a.values.resize(size_t(a.w) * size_t(a.h));
            // Source rows are pitch bytes apart, which may be more than w * 4, while the copy is
            // packed. The offset 3 takes the fourth byte of a four-byte pixel, so loadSurface must
            // deliver that layout with alpha last.
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    a.values[size_t(y) * size_t(a.w) + size_t(x)] = static_cast<Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3];
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
        return cache[path] = std::move(a);
    }
};

// Makes a piece follow the finger from touch to release. The grip offset and the lift transition
// live in shared state because the handler needs them again in later events. The piece is held
// weakly, since a strong pointer in its own handler would keep it alive forever.
void makeDraggable(const std::shared_ptr<Image>& piece) {
    auto offset = std::make_shared<Vec2>();
    auto lift = std::make_shared<TransitionId>(0);
    std::weak_ptr<Image> weak = piece;
    piece->onTouch([weak, offset, lift](const TouchEvent& e) {
        auto p = weak.lock();
        if (!p || busy > 0) return true;  // consumed, also while the lock is held
        Group* parent = p->parent();
        if (!parent) return true;
        // Touches are converted to the parent's coordinates, the ones the piece's x and y use.
        // Taken at x 320, a piece at 300 has an offset of 20, so moving the finger to 420 puts it
        // at 400 without a jump.
        Vec2 at = parent->contentToLocal(e.x, e.y);
        if (e.phase == TouchEvent::Began) {
            playSFX("sfx_click");
            setFocus(p.get());
            p->toFront();
            *offset = {at.x - p->x, at.y - p->y};
            *lift = transitionTo(p, {.xScale = 1.1f, .yScale = 1.1f, .rotation = -2.0f}, {.time = 100});
        } else if (focus() != p.get()) {
            return true;  // a touch that began elsewhere does not take the piece along
        } else if (e.phase == TouchEvent::Moved) {
            // Half the size keeps the unscaled box within x 30 to 940 and y -30 to 630: a piece
            // 100 wide can have its centre from 80 to 890.
            float hw = p->width / 2, hh = p->height / 2;
            p->x = std::clamp(at.x - offset->x, 30 + hw, 940 - hw);
            p->y = std::clamp(at.y - offset->y, -30 + hh, 630 - hh);
        } else {
            // Every phase other than Began and Moved ends up here, so a cancelled touch drops the
            // piece just as a release does.
            setFocus(nullptr);
            *offset = {};
            cancelTransition(*lift);  // a quick tap must not leave the piece lifted
            transitionTo(p, {.xScale = 1.0f, .yScale = 1.0f, .rotation = 0.0f}, {.time = 50});
        }
        return true;
    });
}

struct ChestParts {
    std::shared_ptr<Image> key, cover, handle;
    std::vector<std::shared_ptr<Image>> junk;
};

// Runs as the key's effect: saves the result, clears the junk from the middle, then turns key and
// handle together and goes back to the room. There the chest slot, now set, is the condition for
// the painting's slide.
void unlockChest(const RunPtr& run, const ChestParts& c) {
    // The chest is saved open before the key leaves the satchel: a close between the two
    // must not lose the key with the chest still locked.
    markHintsDone({123, 124});
    setSlot(chestUnlocked);
    updateInventory(itemName(itemStrangeKey), 0);
    // Held from here until the key has turned, about 3300 ms later; meanwhile makeDraggable
    // ignores touches, so no piece can be pulled back over the lock.
    ++busy;
    // Only pieces strictly between 200 and 800 move, each to the nearer side: 470 goes to 200, 491
    // to 800. Where the player has dragged them counts, not their place in kJunk.
    for (auto& piece : c.junk)
        if (piece->x > 200 && piece->x < 800)
            transitionTo(piece, {.x = piece->x < 480 ? 200.0f : 800.0f}, {.time = 1000, .easing = Easing::OutQuad});
    // Waits 100 ms longer than the junk needs to slide away. The parts are captured by copy, which
    // keeps the pictures alive until the timer fires.
    timerAfter(1100, [run, c] {
        playSFX("sfx_vl_unlock_uncles_chest");
        for (auto& part : {c.key, c.cover, c.handle}) part->alpha = 1;
        transitionTo(c.handle, {.rotation = 360.0f}, {.time = 2000, .delay = 200, .easing = Easing::InOutQuad});
        // Key and handle turn with the same delay, time and easing, so the end of one stands for
        // both. The lock is released before leaving, to keep the count balanced for the next
        // scene.
        transitionTo(c.key, {.rotation = 360.0f}, {.time = 2000, .delay = 200, .easing = Easing::InOutQuad, .onComplete = [run] {
                                                      --busy;
                                                      leave(*run, "vl_intro2", "fade");
                                                  }});
    });
}

ScenePtr vl_closeup_crate() {
    SceneBuilder crate;
    crate.background("images/vl_closeup_crate_bg.jpg");
    ChestParts c;
    c.key = crate.picture("images/vl_closeup_crate_key.png", 477, 312, kCrateKey.w, kCrateKey.h, false);
    c.cover = crate.picture("images/vl_closeup_crate_block.png", 478, 318, kCrateBlock.w, kCrateBlock.h, false);
    c.handle = crate.picture("images/vl_closeup_crate_keyhandle.png", 478, 316, kCrateKeyHandle.w, kCrateKeyHandle.h, false);
    // Left without an action for now: its handler needs the full junk list and is attached after
    // the pile is built.
    auto keyhole = crate.hotspot({{120, 120, 480, 320, 45}, {}, unless(chestUnlocked), true});

    for (size_t k = 0; k < kJunk.size(); ++k) {
        auto piece = std::make_shared<OpaqueImage>("images/vl_closeup_crate_item" + std::to_string(k + 1) + ".png",
                                                   kCrateJunk.w, kCrateJunk.h);
        piece->x = kJunk[k].x;
        piece->y = kJunk[k].y;
        crate.scene->insert(piece);
        makeDraggable(piece);
        c.junk.push_back(piece);
    }
    // The numbers count from 1. Each piece goes above the one before, so item 35 ends on top.
    for (int k : kJunkOnTop) c.junk[size_t(k - 1)]->toFront();

    RunPtr run = crate.run;
    // The parts are copied into the handler here, so any piece added to the list later would be
    // missed by unlockChest.
    keyhole->onTouch([run, c](const TouchEvent& e) {
        if (!tapAccepted(e) || slotSet(chestUnlocked)) return true;
        itemUseTest({.item = itemStrangeKey, .describeText = 145, .effect = [run, c] { unlockChest(run, c); }});
        return true;
    });
    return crate.build();
}

// ---- the painting --------------------------------------------------------------------------

ScenePtr vl_closeup_intro2painting() {
    SceneBuilder view;
    bool unlocked = slotSet(chestUnlocked);
    view.background("images/vl_closeup_intro2painting_bg.jpg");
    view.picture("images/vl_closeup_intro2painting_nook.jpg", 475, 320, 614, 360, unlocked);
    auto overlay = view.picture("images/vl_closeup_intro2painting_overlay1.jpg", 475, 320, 614, 360,
                                unlocked && !slotSet(overlayTaken));
    // The enlarged overlay starts invisible, and its alpha serves as the state of the touch area:
    // below 1 a touch fades it in, at 1 a touch takes it.
    auto full = view.picture("images/vl_closeup_intro2painting_overlay2.jpg", 480, 320, 1440, 726, false);
    auto fade = std::make_shared<TransitionId>(0);
    view.hotspot({{800, 600, 480, 320}, [overlay, full, fade](SceneRun&, const Rect&) {
                      if (!slotSet(chestUnlocked)) {
                          popText(150);
                      } else if (slotSet(overlayTaken)) {
                          return;
                      } else if (full->alpha < 1) {
                          // A touch during the fade starts it again from where it stands.
                          playSFX("sfx_vl_overlay");
                          // The running fade is stopped first, so that two transitions do not
                          // drive the same alpha.
                          cancelTransition(*fade);
                          *fade = transitionTo(full, {.alpha = 1.0f}, {.time = 400});
                      } else {
                          // Reached only at full alpha, so taking the overlay needs a second touch
                          // after the 400 ms fade is complete. With the slot set, later touches
                          // return early and the room no longer offers this close-up.
                          markHintDone(125);
                          updateInventory(itemTransparentOverlay);
                          setSlot(overlayTaken);
                          overlay->alpha = 0;
                          full->alpha = 0;
                          playSFX("sfx_takeitem");
                          popText(149);
                      }
                  }});
    return view.build();
}

// These names are the keys by which scenes are opened, as in closeUp("vl_closeup_crate") above; a
// changed name must be changed in those calls too.
const SceneRegistration roomRegistration("vl_intro2", vl_intro2);
const SceneRegistration crateRegistration("vl_closeup_crate", vl_closeup_crate);
const SceneRegistration paintingRegistration("vl_closeup_intro2painting", vl_closeup_intro2painting);

}  // namespace
}  // namespace qv::scenes
