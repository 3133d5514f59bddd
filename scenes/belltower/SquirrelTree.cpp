// vl_squirreltree: the great tree on the way to the city edge. The wooden bucket hung on the
// rope's empty hook goes down and comes back holding the wax stamp (vl_closeup_bucket); the
// squirrel up in the tree talks (vl_closeup_squirrel), and once it has its acorns it drops the
// empty tincture bottle (vl_closeup_bottle).
#include <memory>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Cards.hpp"
#include "scenes/common/Creatures.hpp"
#include "scenes/common/Exits.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the pictures the art will bring; placeholders stand in until then.
constexpr ArtSize kBlink{60, 30};
constexpr ArtSize kSquirrelPop{170, 150};
constexpr ArtSize kBottle{50, 80};
constexpr ArtSize kHook{90, 150};
constexpr ArtSize kRope{40, 330};

struct Rope {
    std::shared_ptr<Image> emptyHook, bucketHook, rope;
};

// The bucket goes down on the rope and is hauled up again; the lock is held throughout.
void hangBucket(const Rope& r) {
    useUpItem(itemWoodenBucket, 88, bucketOnHook);
    r.emptyHook->alpha = 0;
    r.bucketHook->alpha = 1;
    ++busy;
    playSFX("sfx_vl_bucket_sequence");
    transitionTo(r.bucketHook, {.y = 400.0f}, {.time = 1500, .delay = 500, .easing = Easing::InOutQuad});
    transitionTo(r.bucketHook, {.y = 72.0f}, {.time = 1500, .delay = 2400, .easing = Easing::OutQuad, .onComplete = [] { --busy; }});
    transitionTo(r.rope, {.x = 164.0f}, {.time = 1000, .delay = 500});
    transitionTo(r.rope, {.x = 177.0f}, {.time = 1500, .delay = 2400});
}

// After the second talk the squirrel lets the bottle fall; it bounces to rest on the branch.
void dropBottle(const std::shared_ptr<Image>& bottle) {
    playArrivalAnimation(slotSet(squirrelFed), squirrelBottleDropped, 500, [bottle](std::function<void()> done) {
        playSFX("sfx_vl_squirrel_gives_bottle");
        bottle->y = 100;
        transitionTo(bottle, {.alpha = 1.0f}, {.time = 200});
        transitionTo(bottle, {.y = 190.0f}, {.time = 1000, .easing = Easing::OutBounce, .onComplete = done});
    });
}

void touchSquirrel(SceneRun& run, const Rect& r, const ObjectPtr& pop) {
    if (!slotSet(squirrelMet) || !slotSet(squirrelFed))
        talkToCreature(run, r, squirrelCardSetup(), pop);
    else if (!slotSet(tinctureBottleTaken))
        closeUp("vl_closeup_bottle")(run, r);
}

ScenePtr vl_squirreltree() {
    SceneBuilder tree;
    RunPtr run = tree.run;
    bool hung = slotSet(bucketOnHook);

    tree.background("images/vl_squirreltree_bg.jpg");
    auto blink = tree.picture("images/vl_squirreltree_blink.jpg", 773, 159, kBlink.w, kBlink.h, false);
    auto pop = tree.picture("images/vl_squirreltree_squirrelpop.png", 760, 180, kSquirrelPop.w, kSquirrelPop.h, false);
    pop->anchorX = pop->anchorY = 1;  // pops out from its bottom-right corner
    auto bottle = tree.picture("images/vl_squirreltree_bottle.png", 678, 190, kBottle.w, kBottle.h,
                               slotSet(squirrelBottleDropped) && !slotSet(tinctureBottleTaken));
    Rope rope;
    auto hook = tree.group();
    hook->setMask("images/vl_squirreltree_hookmask.jpg");
    hook->setMaskPosition(480, 320);
    rope.emptyHook = tree.picture("images/vl_squirreltree_hook1.png", 156, 72, kHook.w, kHook.h, !hung, hook.get());
    rope.bucketHook = tree.picture("images/vl_squirreltree_hook2.png", 156, 72, kHook.w, kHook.h, hung, hook.get());
    auto line = tree.group();
    line->setMask("images/vl_squirreltree_ropemask.jpg");
    line->setMaskPosition(480, 320);
    rope.rope = tree.picture("images/vl_squirreltree_rope.png", 177, 166, kRope.w, kRope.h, true, line.get());

    tree.hotspots({
        {{200, 480, 160, 280},
         [rope](SceneRun& r, const Rect& rect) {
             if (slotSet(bucketOnHook)) {
                 closeUp("vl_closeup_bucket")(r, rect);
                 return;
             }
             itemUseTest({.item = itemWoodenBucket, .describeText = 111, .effect = [&] { hangBucket(rope); }});
         },
         unless(waxStampTaken)},
        {{250, 200, 760, 150}, [pop](SceneRun& r, const Rect& rect) { touchSquirrel(r, rect, pop); }},
        {{240, 300, 515, 200}, walk("vl_cityedge")},
        backStrip("vl_outside_belltower"),
    });

    playIdleCycle(run, 2000, 6000, [blink](std::function<void()> done) {
        transitionTo(blink, {.alpha = 1.0f}, {.time = 100});
        transitionTo(blink, {.alpha = 0.0f}, {.time = 100, .delay = 200, .onComplete = done});
    });
    dropBottle(bottle);
    saveMapLocation(33);
    return tree.build();
}

const SceneRegistration treeRegistration("vl_squirreltree", vl_squirreltree);

}  // namespace
}  // namespace qv::scenes
