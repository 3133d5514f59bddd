// The scene effects played through as a player would reach them: by touching hotspots.
#include <sstream>

#include "core/Stagehand.hpp"
#include "engine/Script.hpp"
#include "tests/core/CoreFixture.hpp"

namespace qv::test {
namespace {

// Eight tall hotspots side by side, one for each effect, the last with an empty name. They stand
// 120 apart from x = 60, so "fadetocolor", at index 2, is touched at x = 300.
ScenePtr effectScene(const std::string& next) {
    auto s = std::make_shared<Scene>();
    const char* effects[] = {"fade", "zoomAndFade", "fadetocolor", "slideRight", "slideLeft", "slideUp", "slideDown", ""};
    for (int i = 0; i < 8; ++i) {
        float x = 60 + 120.0f * float(i);
        std::string effect = effects[i];
        newHitArea(s.get(), x, 320, 100, 600)->onTouch([next, effect, x](const TouchEvent& e) {
            if (e.phase != TouchEvent::Began || busy > 0) return true;
            stagehand::changeScene(next, effect, {.x = x, .y = 320});
            return true;
        });
    }
    return s;
}

// Runs at program start. The two scenes lead to each other, so a script can try one effect after
// another without returning to a hub.
const bool g_registered = [] {
    registerScene("tq_fx_a", [] { return effectScene("tq_fx_b"); });
    registerScene("tq_fx_b", [] { return effectScene("tq_fx_a"); });
    return true;
}();

class EffectsScript : public QuietCoreFixture {};

TEST_F(EffectsScript, EveryEffectFinishesAtItsTime) {
    // Must precede start, which copies system into the engine's configuration.
    system.platform = "Android";
    ASSERT_TRUE(start());
    // The splash does not exist here: enter the first test scene, whose hotspot leads on.
    auto hub = newHitArea(&Engine::get().stage(), 0, 0, 10000, 10000);
    hub->onTouch([](const TouchEvent& e) {
        if (e.phase == TouchEvent::Began && stagehand::currentSceneName() == "main") stagehand::changeScene("tq_fx_a");
        // Claims touches only while the current scene is "main"; afterwards they are left to the
        // test scenes' own hotspots.
        return stagehand::currentSceneName() == "main";
    });
    hub->toBack();
    std::ostringstream out;
    int code = runScript(std::string(QV_SOURCE_DIR) + "/tests/core/scripts/effects.play", out);
    EXPECT_EQ(code, 0) << out.str();
    hub->removeSelf();
}

}  // namespace
}  // namespace qv::test
