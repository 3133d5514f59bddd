// The whole game started headless on a fresh save folder (or one a test prepares first), with
// the real text tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Stagehand.hpp"
#include "core/Startup.hpp"
#include "core/State.hpp"
#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"

namespace qv::test {

class CoreFixture : public ::testing::Test {
protected:
    SystemInfo system;
    std::filesystem::path saves;
    std::filesystem::path assets = QV_SOURCE_DIR;  // a test may point it at a copy it damages

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-core-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        saves = pattern;
    }

    void TearDown() override {
        stop();
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }

    // Starts the game as the app does; false when it refused to start.
    bool start() {
        stop();
        EngineConfig config{.headless = true, .system = system, .assetsRoot = assets, .saveDir = saves, .seed = 3};
        if (!Engine::get().init(config)) return false;
        running_ = true;
        return startUp();
    }

    void stop() {
        if (!running_) return;
        stagehand::teardown();
        Engine::get().shutdown();
        running_ = false;
    }

    static void steps(int n) {
        for (int i = 0; i < n; ++i) Engine::get().step();
    }
    // Runs frames until the condition holds, for at most the given game time, so that a wait
    // never runs on to the test's timeout; a failure names what was awaited. Returns the game
    // time it took, or -1 when it never came.
    static double runUntil(const std::string& what, double maxMs, const std::function<bool()>& done) {
        const double t0 = now();
        const int limit = int(std::ceil(maxMs * 60 / 1000));
        for (int frame = 0; !done(); ++frame) {
            if (frame >= limit) {
                ADD_FAILURE() << "waited " << maxMs << " ms for " << what;
                return -1;
            }
            steps(1);
        }
        return now() - t0;
    }
    // Frames until nothing holds the lock and no change runs.
    static void settle() {
        runUntil("the lock to fall and the scene change to end", 30000, [] { return busy == 0 && !stagehand::changing(); });
    }
    // A touch that begins at the point and ends one frame later, in device pixels or design units.
    static void tapDevice(float x, float y) {
        Engine::get().injectTouch(TouchEvent::Began, x, y);
        steps(1);
        Engine::get().injectTouch(TouchEvent::Ended, x, y);
        steps(1);
    }
    // How often the sound was played since the log was last cleared.
    static int plays(const std::string& key) {
        int n = 0;
        for (auto& e : Engine::get().audio().log())
            if (e.op == "play" && e.name == "sounds/" + key + ".wav") ++n;
        return n;
    }
    static bool played(const std::string& key) { return plays(key) > 0; }
    // Whether the ambient loop (channel 3) was faded out since the log was last cleared.
    static bool fadedAmbient() {
        for (auto& e : Engine::get().audio().log())
            if (e.op == "fadeOut" && e.channel == 3) return true;
        return false;
    }
    static void tapDesign(float x, float y) {
        Vec2 d = Engine::get().designToDevice(x, y);
        tapDevice(d.x, d.y);
    }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(saves / name, std::ios::binary) << content;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(saves / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static std::string lines(const std::vector<std::string>& values) {
        std::string s;
        for (const auto& v : values) s += v + "\n";
        return s;
    }

private:
    bool running_ = false;
};

// The game started without its front end: each test opens the scenes it needs, and no splash
// timeline runs beside them.
class QuietCoreFixture : public CoreFixture {
protected:
    void SetUp() override {
        firstScene.clear();
        CoreFixture::SetUp();
    }
    void TearDown() override {
        CoreFixture::TearDown();
        firstScene = "splash";
    }
};

}  // namespace qv::test
