/*
 * Runs a storm as a chain of cycles: four timed fades are queued on one picture, and the end of
 * the last one starts the next cycle. The callbacks hold weak pointers, so the storm keeps neither
 * the run nor the picture alive.
 */
#include "scenes/common/Storm.hpp"

#include "core/Sound.hpp"

namespace qv::scenes {

void playLightningStorm(const RunPtr& run, const std::shared_ptr<Image>& lightning, std::vector<std::string> thunder) {
    // Checked at the start of each cycle, so a stopped run ends the chain; an empty list would
    // leave no sound to pick.
    if (!run->running || thunder.empty()) return;
    Engine& engine = Engine::get();
    // All four delays count from now, so they share one wait: with 4000 ms, the fades start at
    // 4000, 4100, 4200 and 4400, and the next cycle begins at 4700.
    double d = engine.randomInt(3000, 5000);
    std::weak_ptr<SceneRun> weak = run;
    std::weak_ptr<Image> picture = lightning;
    transitionTo(lightning, {.alpha = 1.0f}, {.time = 10, .delay = d, .onComplete = [weak, thunder] {
                                                  auto r = weak.lock();
                                                  if (!r || !r->running) return;
                                                  playSFX(thunder[size_t(Engine::get().randomInt(0, int(thunder.size()) - 1))]);
                                              }});
    transitionTo(lightning, {.alpha = 0.0f}, {.time = 10, .delay = d + 100});
    transitionTo(lightning, {.alpha = 1.0f}, {.time = 10, .delay = d + 200});
    transitionTo(lightning, {.alpha = 0.0f}, {.time = 300, .delay = d + 400, .onComplete = [weak, picture, thunder] {
                                                  auto r = weak.lock();
                                                  auto p = picture.lock();
                                                  if (r && p) playLightningStorm(r, p, thunder);
                                              }});
}

}  // namespace qv::scenes
