/*
 * Gives the scenes their shared machinery: a SceneBuilder fills a Scene and a SceneRun side by
 * side, and its hotspots hand accepted touches to actions that change slots, inventory or scene.
 * Slot writes are saved at once, and slotWithin reads them back with a check on type and range.
 * Leaving cleans up the run before the scene changes, which clears the running flag that frame
 * handlers and idle cycles test. Timed work therefore holds the run weakly or is removed in that
 * clean-up.
 */
#include "scenes/common/Blocks.hpp"

#include <algorithm>
#include <cmath>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "core/Stagehand.hpp"
#include "engine/Audio.hpp"

namespace qv::scenes {

// ---- SceneRun ------------------------------------------------------------------------------

ListenerId SceneRun::addFrameHandler(std::function<void()> fn) {
    // The listener holds a bare this, so it must be removed before the run is destroyed; listing
    // its id in handlers_ lets cleanUp do that.
    ListenerId id = addFrameListener([this, fn = std::move(fn)] {
        if (running) fn();
    });
    handlers_.push_back(id);
    return id;
}

void SceneRun::removeFrameHandler(ListenerId id) {
    removeFrameListener(id);
    std::erase(handlers_, id);
}

void SceneRun::cleanUp() {
    // Cleared before anything else, so a handler or idle timer that still fires finds the run
    // stopped and does nothing.
    running = false;
    for (ListenerId id : handlers_) removeFrameListener(id);
    handlers_.clear();
    for (auto& w : sprites_)
        if (auto s = w.lock()) s->pause();
    for (auto& fn : extra_) fn();
    if (fadesAmbientInCleanUp) fadeOutAmbientLoop();
}

// ---- state ---------------------------------------------------------------------------------

void setSlot(int slot, Value value) {
    // Slots count from 1; a number outside the range changes nothing and saves nothing.
    if (slot < 1 || slot > kGameDataSlots) return;
    gameData[size_t(slot)] = value;
    saveGameData();
}

void markHintsDone(std::initializer_list<int> hints) {
    for (int h : hints)
        if (h > 0 && size_t(h) < removedHints.size()) removedHints[size_t(h)] = 0;
    saveRemovedHints();
}

int chapter() { return userSettings[7].integer(1, 4, 1); }

bool selected(int item) { return !currentInv.empty() && item > 0 && size_t(item) < invnames.size() && currentInv == invnames[size_t(item)]; }

int slotWithin(int slot, int lo, int hi, int fallback) {
    if (slot < 1 || slot > kGameDataSlots) return fallback;
    const Value& v = gameData[size_t(slot)];
    if (!v.isNumber()) return fallback;
    double n = v.number();
    // The half-unit margin only lets rounding noise through to the next test. For 0 to 1, a stored
    // 2 fails here, 0.5 passes but lies 0.5 from its rounded value and gives the fallback, and
    // 1.0000000001 counts as 1.
    if (!std::isfinite(n) || n < lo - 0.5 || n > hi + 0.5) return fallback;
    double whole = std::round(n);
    return std::abs(n - whole) < 1e-9 ? clampedInt(whole, lo, hi, fallback) : fallback;
}

// ---- pictures and hotspots -----------------------------------------------------------------

Guard unless(int slot) {
    return [slot] { return !slotSet(slot); };
}
Guard when(int slot) {
    return [slot] { return slotSet(slot); };
}

Action say(int gameText) {
    return [gameText](SceneRun&, const Rect&) { popText(gameText); };
}

void leave(SceneRun& run, const std::string& scene, const std::string& effect, const EffectArgs& args) {
    if (!findScene(scene)) return;  // a way to a place not built yet: the scene goes on as it was
    // Only after the target is known to exist: a cleaned-up run is not started again, so a failed
    // walk would leave the scene dead.
    run.cleanUp();
    stagehand::changeScene(scene, effect, args);
}

Action walk(const std::string& scene, const std::string& effect) {
    return [scene, effect](SceneRun& run, const Rect&) { leave(run, scene, effect); };
}

Action closeUp(const std::string& scene) {
    // The old scene zooms about the hotspot's own centre, not the finger's.
    return [scene](SceneRun& run, const Rect& r) { leave(run, scene, "zoomAndFade", {.x = r.x, .y = r.y}); };
}

SceneBuilder::SceneBuilder() : scene(std::make_shared<Scene>()), run(std::make_shared<SceneRun>()) {
    // The callback shares ownership of the run, which keeps it alive while idle timers hold it
    // only weakly.
    scene->cleanUp = [run = run] { run->cleanUp(); };
}

std::shared_ptr<Image> SceneBuilder::background(const std::string& path) { return picture(path, 480, 320, 1440, 726); }

std::shared_ptr<Image> SceneBuilder::picture(const std::string& path, float x, float y, float w, float h, bool shown,
                                             Group* parent) {
    auto img = newImage(parent ? parent : scene.get(), path, w, h);
    img->x = x;
    img->y = y;
    // A hidden picture is still built, so a later step can reveal it just by raising its alpha.
    img->alpha = shown ? 1.0f : 0.0f;
    return img;
}

GroupPtr SceneBuilder::group(Group* parent) { return newGroup(parent ? parent : scene.get()); }

GroupPtr SceneBuilder::maskedGroup(const std::string& mask, Group* parent) {
    GroupPtr g = group(parent);
    g->setMask(mask);
    g->setMaskPosition(480, 320);
    return g;
}

std::shared_ptr<Shape> SceneBuilder::hotspot(const Hotspot& spot) {
    auto area = newHitArea(scene.get(), spot.rect.x, spot.rect.y, spot.rect.w, spot.rect.h);
    area->rotation = spot.rect.rotation;
    area->onTouch([run = run, spot](const TouchEvent& e) {
        // The guard is asked at each tap, not at build time, so setting a slot switches the spot
        // off at once. A consuming spot keeps the touch even when its guard refuses.
        if (tapAccepted(e) && (!spot.guard || spot.guard())) spot.action(*run, spot.rect);
        return spot.consumes;
    });
    return area;
}

void SceneBuilder::hotspots(const std::vector<Hotspot>& spots) {
    for (const auto& s : spots) hotspot(s);
}

// ---- item use and taking -------------------------------------------------------------------

void itemUseTest(const ItemUse& use) {
    if (currentInv.empty()) {
        if (use.emptyHand)
            use.emptyHand();
        else
            popText(use.describeText);
    } else if (selected(use.item)) {
        // Runs before this function returns, so callers may capture their locals by reference.
        // Using up the item is left to the effect.
        use.effect();
    } else {
        popText(0);
    }
}

void takeSteps(const TakeItem& take, const std::function<void()>& showTaken) {
    markHintDone(take.hint);
    // The item is added before its slot is set, so the slot never says taken while the item is
    // still to come.
    updateInventory(take.item);
    setSlot(take.takenSlot);
    if (showTaken) showTaken();
    playSFX(take.sound);
    popText(take.text);
}

Hotspot takeHotspot(const Rect& area, const TakeItem& take, const std::shared_ptr<Image>& picture) {
    return {area, [take, picture](SceneRun&, const Rect&) { takeSteps(take, [picture] { picture->alpha = 0; }); },
            unless(take.takenSlot)};
}

ScenePtr takeItemHotspot(const TakeItemCloseUp& setup) {
    SceneBuilder b;
    b.background(setup.background);
    // Works the other way round from takeHotspot: taking the item reveals this patch over the
    // background instead of hiding a picture.
    auto patch = b.picture(setup.emptyPicture, setup.x, setup.y, setup.w, setup.h, slotSet(setup.take.takenSlot));
    TakeItem take = setup.take;
    b.hotspot({{800, 600, 480, 320}, [take, patch](SceneRun&, const Rect&) { takeSteps(take, [patch] { patch->alpha = 1; }); },
               unless(take.takenSlot)});
    return b.build();
}

// ---- arrival, shake, ambient, idle, chapter ------------------------------------------------

bool playArrivalAnimation(bool condition, int shownSlot, double delayMs,
                          std::function<void(std::function<void()> done)> animation, bool holdsBusy) {
    if (!condition || slotSet(shownSlot)) return false;
    // Saved before the animation starts, so leaving halfway does not play it again; the next build
    // has to show the finished state from the slot.
    setSlot(shownSlot);
    if (holdsBusy) ++busy;
    // Shared by every copy of done, so busy falls once however often done is called. It starts
    // true when no lock was taken, which makes done do nothing. An animation that holds the lock
    // must call done, or busy stays raised.
    auto lowered = std::make_shared<bool>(!holdsBusy);
    std::function<void()> done = [lowered] {
        if (*lowered) return;
        *lowered = true;
        --busy;
    };
    if (delayMs <= 0)
        animation(done);
    else
        timerAfter(delayMs, [animation = std::move(animation), done] { animation(done); });
    return true;
}

Shake shakeScene(SceneRun& run, const ObjectPtr& target, float start, float step) {
    Shake s;
    s.target = target;
    auto amplitude = std::make_shared<float>(start);
    std::weak_ptr<DisplayObject> weak = target;
    s.listener = run.addFrameHandler([weak, amplitude, step] {
        auto t = weak.lock();
        if (!t) return;
        Engine& engine = Engine::get();
        // The position is set outright, not added to, so the target should rest at 0, 0. With
        // start 2 and step 0.5 the random factor is scaled by 2, then 2.5, then 3 on successive
        // frames.
        t->x = *amplitude * float(engine.randomInt(-1, 1));
        t->y = *amplitude * float(engine.randomInt(-1, 1));
        *amplitude += step;
    });
    return s;
}

void stopShake(SceneRun& run, Shake& shake) {
    // A zero id marks a shake already stopped, so a second call only puts the target back at 0, 0.
    if (shake.listener) run.removeFrameHandler(shake.listener);
    shake.listener = 0;
    if (auto t = shake.target.lock()) t->x = t->y = 0;
}

void startAmbientLoop(SceneRun& run, const std::string& key, bool fadeInCleanUp) {
    run.fadesAmbientInCleanUp = fadeInCleanUp;
    Audio& audio = Engine::get().audio();
    if (audio.isPlaying(3) && audio.playingOn(3) == audio.loadSound("sounds/" + key + ".wav")) {
        // Left playing on the way here: it goes on, back at full volume if a fade had begun.
        audio.setVolume(3, float(userSettings[3].number(0.8)));
        // Returning here keeps the loop from starting again from its beginning.
        return;
    }
    playSFX(key, -1);
}

void fadeOutAmbientLoop(double ms) { fadeOutChannel(3, ms); }

void playIdleCycle(const RunPtr& run, int minMs, int maxMs, std::function<void(std::function<void()> done)> animate) {
    if (!run->running) return;
    // Each round runs from the timer to animate to its callback, which calls this function again
    // with a fresh random wait. An animation ends the cycle by not calling back.
    std::weak_ptr<SceneRun> weak = run;
    timerAfter(double(Engine::get().randomInt(minMs, maxMs)), [weak, minMs, maxMs, animate] {
        auto r = weak.lock();
        if (!r || !r->running) return;
        animate([weak, minMs, maxMs, animate] {
            if (auto again = weak.lock()) playIdleCycle(again, minMs, maxMs, animate);
        });
    });
}

void raiseChapter(int n) {
    // The chapter only rises: asking for 2 while in 3 changes neither the setting nor the music.
    if (chapter() >= n) return;
    userSettings[7] = Value(n);
    saveUserSettings();
    playMusic({n + 1});
}

}  // namespace qv::scenes
