/*
 * Makes exits by wrapping: each function returns an action or hotspot that does its own step first
 * and then leaves or runs the exit it was given.
 */
#include "scenes/common/Exits.hpp"

#include "core/Hud.hpp"

namespace qv::scenes {

Hotspot backStrip(const std::string& scene) { return {{1440, 150, 480, 615}, walk(scene)}; }

Action fadingAmbient(Action exit) {
    return [exit = std::move(exit)](SceneRun& run, const Rect& r) {
        fadeOutAmbientLoop();
        exit(run, r);
    };
}

Action keepingAmbient(Action exit) {
    return [exit = std::move(exit)](SceneRun& run, const Rect& r) {
        // Must come before the exit, whose cleanUp would otherwise fade the loop.
        run.fadesAmbientInCleanUp = false;
        exit(run, r);
    };
}

Action closeUpAbout(const std::string& scene, float x, float y) {
    return [scene, x, y](SceneRun& run, const Rect&) { leave(run, scene, "zoomAndFade", {.x = x, .y = y}); };
}

Action dialogue(const std::string& scene, const std::string& effect) {
    return [scene, effect](SceneRun& run, const Rect& r) {
        hud::changeHUDfromGameToMenu();
        leave(run, scene, effect, effect == "zoomAndFade" ? EffectArgs{.x = r.x, .y = r.y} : EffectArgs{});
    };
}

// The caller must have raised busy already, since the timer lowers it once.
void leaveWhenDone(const RunPtr& run, double ms, const std::string& scene, std::function<void()> first) {
    timerAfter(ms, [run, scene, first = std::move(first)] {
        --busy;
        if (first) first();
        leave(*run, scene);
    });
}

Guard both(Guard a, Guard b) {
    // An empty guard is tested first because calling an empty std::function throws.
    return [a = std::move(a), b = std::move(b)] { return (!a || a()) && (!b || b()); };
}

}  // namespace qv::scenes
