// vl_closeup_colormachine: three powder hoppers, a pull handle and a spigot over an empty jar.
// The red powder fills the first hopper; the pull pours red, orange, green and blue layers into
// the jar, which becomes the missing bottle of the shelf's puzzle.
#include <array>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"
#include "scenes/common/Items.hpp"
#include "scenes/common/Steps.hpp"

namespace qv::scenes {
namespace {

// Sizes of the machine's own pictures, which the art will bring; placeholders stand in until then.
constexpr ArtSize kHandle{200, 40};
constexpr ArtSize kSpigotCover{60, 60};
constexpr ArtSize kHopperPowder{180, 120};
constexpr ArtSize kJar{220, 260};

constexpr float kFlat = 0.001f;  // height scale of a stream not yet poured

// The jar's layers from the bottom up; their colours are what the bottle puzzle counts.
struct Layer {
    Color colour;
    float height, y;
    double pourAt, riseMs;
};
constexpr std::array<Layer, 4> kLayers{{
    {{1, 0, 0, 1}, 25, 554, 500, 500},
    {{1, 0.6f, 0, 1}, 50, 521, 1000, 1000},
    {{0.4f, 1, 0, 1}, 25, 487, 2000, 500},
    {{0, 0.4f, 1, 1}, 25, 466, 2500, 500},
}};

struct Machine {
    std::shared_ptr<Image> handle, powder, jar;
    std::shared_ptr<Shape> falling, filling, stream;
    std::array<std::shared_ptr<Shape>, 4> layers;
};
using MachinePtr = std::shared_ptr<Machine>;

std::shared_ptr<Shape> redRect(SceneBuilder& b, Group* parent, float x, float y, float w, float h, float anchorY) {
    auto r = newRect(parent ? parent : b.scene.get(), x, y, w, h);
    r->setFillColor(1, 0, 0);
    r->anchorY = anchorY;
    return r;
}

// ---- the first hopper ----------------------------------------------------------------------

void pourIntoHopper(const MachinePtr& m) {
    playSFX("sfx_vl_fill_red_hopper");
    ++busy;
    m->powder->alpha = m->falling->alpha = m->filling->alpha = 1;
    transitionTo(m->powder, {.y = 150.0f}, {.time = 1000});
    transitionTo(m->falling, {.yScale = 1.0f}, {.time = 500, .delay = 500});
    transitionTo(m->filling, {.yScale = 1.0f}, {.time = 1500, .delay = 800});
    transitionTo(m->falling, {.y = 300.0f}, {.time = 200, .delay = 2100, .onComplete = [] { --busy; }});
}

void touchFirstHopper(const MachinePtr& m) {
    if (slotSet(redHopperFilled)) {
        popText(63);
        return;
    }
    itemUseTest({.item = itemRedPowder, .describeText = 62, .effect = [m] {
                     useUpItem(itemRedPowder, 43, redHopperFilled);
                     pourIntoHopper(m);
                 }});
}

// ---- the handle and the jar ----------------------------------------------------------------

void pourIntoJar(const MachinePtr& m) {
    playSFX("sfx_vl_fill_alchemy_bottle");
    m->stream->setFillColor(1, 0, 0);
    m->stream->alpha = 1;
    transitionTo(m->stream, {.yScale = 1.0f}, {.time = 500});
    for (size_t k = 0; k < kLayers.size(); ++k) {
        const Layer& l = kLayers[k];
        timerAfter(l.pourAt, [m, k, l] {
            m->stream->setFillColor(l.colour.r, l.colour.g, l.colour.b);
            const auto& layer = m->layers[k];
            layer->y = l.y + l.height;
            layer->alpha = 1;
            transitionTo(layer, {.y = l.y}, {.time = l.riseMs});
        });
    }
    transitionTo(m->stream, {.y = 500.0f, .yScale = 0.1f}, {.time = 300, .delay = 3000});
    timerAfter(3300, [m] {
        --busy;
        m->stream->alpha = 0;
        transitionTo(m->handle, {.rotation = 0.0f}, {.time = 300});
    });
}

// The lock is held from the pull, and the jar counts as filled from the pull: neither a second
// pull nor a close during the handle's turn can leave the step half done.
void pullHandle(const MachinePtr& m) {
    if (!slotSet(redHopperFilled)) {
        playSFX("sfx_vl_locked_color_machine");
        transitionTo(m->handle, {.rotation = -5.0f}, {.time = 100});
        transitionTo(m->handle, {.rotation = 0.0f}, {.time = 100, .delay = 100});
        popText(67);
    } else if (!slotSet(jarFilled)) {
        ++busy;
        markHintDone(44);
        setSlot(jarFilled);
        transitionTo(m->handle, {.rotation = -40.0f}, {.time = 300, .onComplete = [m] { pourIntoJar(m); }});
    }
}

void touchJar(const MachinePtr& m) {
    if (!slotSet(jarFilled)) {
        popText(66);
    } else if (!slotSet(filledJarTaken)) {
        takeSteps({.item = itemFilledJar, .takenSlot = filledJarTaken, .hint = 45, .text = 68}, [m] {
            m->jar->alpha = 0;
            for (auto& layer : m->layers) layer->alpha = 0;
        });
    }
}

ScenePtr vl_closeup_colormachine() {
    SceneBuilder view;
    auto m = std::make_shared<Machine>();
    bool full = slotSet(jarFilled) && !slotSet(filledJarTaken);

    view.background("images/vl_closeup_colormachine_bg.jpg");
    m->handle = view.picture("images/vl_closeup_colormachine_handle.png", 780, 160, kHandle.w, kHandle.h);
    m->handle->anchorX = 0;  // turns about its left end
    view.picture("images/vl_closeup_colormachine_spigotcover.png", 783, 171, kSpigotCover.w, kSpigotCover.h);
    auto powderWindow = view.group();
    powderWindow->setMask("images/vl_closeup_colormachine_powdermask.jpg");
    powderWindow->setMaskPosition(480, 320);
    m->powder = view.picture("images/vl_closeup_colormachine_powder.png", 150, 80, kHopperPowder.w, kHopperPowder.h, false,
                             powderWindow.get());
    auto hopper = view.group();
    hopper->setMask("images/vl_closeup_colormachine_redmask.jpg");
    hopper->setMaskPosition(480, 320);
    m->falling = redRect(view, hopper.get(), 150, 150, 10, 400, 0);  // hangs from its top
    m->falling->yScale = kFlat;
    m->falling->alpha = 0;  // flat streams are not drawn at all, not even as a hairline
    m->filling = redRect(view, hopper.get(), 150, 555, 200, 280, 1);  // stands on its bottom
    m->filling->yScale = slotSet(redHopperFilled) ? 1 : kFlat;
    m->filling->alpha = slotSet(redHopperFilled) ? 1 : 0;
    m->stream = redRect(view, nullptr, 845, 311, 8, 250, 0);
    m->stream->yScale = kFlat;
    m->stream->alpha = 0;
    auto inside = view.group();
    inside->setMask("images/vl_closeup_colormachine_bottlemask.jpg");
    inside->setMaskPosition(480, 320);
    for (size_t k = 0; k < kLayers.size(); ++k) {
        const Layer& l = kLayers[k];
        m->layers[k] = newRect(inside.get(), 850, l.y, 200, l.height);
        m->layers[k]->fill = l.colour;
        m->layers[k]->alpha = full ? 1 : 0;
    }
    m->jar = view.picture("images/vl_closeup_colormachine_bottle.png", 850, 483, kJar.w, kJar.h, !slotSet(filledJarTaken));

    view.hotspots({
        {{200, 600, 150, 300}, [m](SceneRun&, const Rect&) { touchFirstHopper(m); }},
        {{200, 600, 370, 300}, say(64)},
        {{200, 600, 590, 300}, say(65)},
        {{250, 250, 880, 200}, [m](SceneRun&, const Rect&) { pullHandle(m); }},
        {{200, 200, 860, 480}, [m](SceneRun&, const Rect&) { touchJar(m); }},
    });
    return view.build();
}

const SceneRegistration machineRegistration("vl_closeup_colormachine", vl_closeup_colormachine);

}  // namespace
}  // namespace qv::scenes
