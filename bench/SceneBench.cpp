#include "bench/SceneBench.hpp"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "bench/PlainDraw.hpp"
#include "bench/StandInArt.hpp"
#include "core/Scene.hpp"
#include "core/Stagehand.hpp"
#include "core/State.hpp"
#include "engine/App.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Renderer.hpp"
#include "engine/Script.hpp"

namespace fs = std::filesystem;

namespace bench {

namespace {

// The two screens: a desktop window with @1x backgrounds, and a device of twice its pixels with @2x.
struct Setup {
    const char* label;
    int width, height;
    float density;
    const char* platform;
    const char* folder;
};
const Setup kSetups[2] = {{"1136x726 with @1x art", 1136, 726, 1, "Linux", "1x"},
                          {"2272x1452 with @2x art", 2272, 1452, 2, "Android", "2x"}};
// Idle frames are timed here; the first has masks of its own as well as the HUD's.
const char* const kIdleScenes[3] = {"vl_shrine1", "vl_outside_planetarium", "vl_intro1"};
constexpr int kIdleFrames = 60, kBlock = 10, kWarmup = 10, kSettleFrames = 30, kAfterChangeFrames = 20;

fs::path benchDir() { return fs::path(QV_BENCH_DIR) / "scene-bench"; }
fs::path artRoot(const char* folder) { return benchDir() / "stand-in" / folder; }

// An assets root: the game's own texts, and the given art (none for the empty one).
bool prepareRoot(const fs::path& root) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (!fs::exists(root / "text", ec)) fs::create_directory_symlink(fs::path(QV_ASSETS_ROOT) / "text", root / "text", ec);
    return fs::exists(root / "text", ec);
}

qv::EngineConfig configFor(const Setup& s, const fs::path& root, bool headless) {
    qv::EngineConfig c;
    c.headless = headless;
    c.assetsRoot = root;
    c.saveDir = benchDir() / "saves";
    c.seed = 1;
    c.vsync = false;
    c.system.screenWidth = s.width;
    c.system.screenHeight = s.height;
    c.system.platform = s.platform;
    if (qv::gameHooks().configure) qv::gameHooks().configure(c);
    return c;
}

bool startGame(const qv::EngineConfig& c) {
    std::error_code ec;
    fs::remove_all(c.saveDir, ec);  // a fresh install each time
    fs::create_directories(c.saveDir, ec);
    if (!qv::Engine::get().init(c)) return false;
    if (qv::gameHooks().start && !qv::gameHooks().start()) {
        qv::Engine::get().shutdown();
        return false;
    }
    return true;
}

void stopGame() {
    if (qv::gameHooks().stop) qv::gameHooks().stop();
    qv::Engine::get().shutdown();
}

// Enters a scene the way the test scripts do (the HUD and music of the world's scenes).
bool goTo(const std::string& scene) {
    fs::path script = benchDir() / "goto.play";
    std::ofstream(script) << "goto " << scene << "\n";
    std::ostringstream sink;
    return qv::runScript(script, sink, sink) == 0;
}

// Makes the GPU finish the frame.
void finish() {
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(qv::Engine::get().renderer().sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

template <typename Fn>
double timed(Fn&& fn) {
    auto start = std::chrono::steady_clock::now();
    fn();
    finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void settle() {
    qv::Engine& e = qv::Engine::get();
    for (int i = 0; i < kSettleFrames; ++i) {
        e.renderer().decoder().drain();
        e.step();
    }
}

double residentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::vector<std::string> idleScenes() {
    std::vector<std::string> names;
    for (const char* n : kIdleScenes)
        if (qv::findScene(n)) names.push_back(n);
    return names;
}

// Every scene built, at the pixel sizes it asks for, on each screen.
bool writeArt() {
    for (const Setup& s : kSetups) {
        fs::path empty = artRoot("none"), root = artRoot(s.folder);
        if (!prepareRoot(empty) || !prepareRoot(root)) return false;
        if (!startGame(configFor(s, empty, true))) return false;
        ArtList art;
        for (const auto& name : qv::sceneNames()) {
            goTo(name);
            collectArt(qv::Engine::get().stage(), qv::stagehand::stagehandView.get(), s.density, art);
        }
        stopGame();
        auto start = std::chrono::steady_clock::now();
        if (!writeStandIns(root, art)) return false;
        std::printf("stand-in art for %s: %zu pictures (%.1f s to write)\n", s.label, art.size(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return true;
}

// Engine and plain frames of one scene, timed in alternating blocks; the medians.
void idleFrames(PlainDraw& plain, double& engineMs, double& plainMs, double& differs) {
    qv::Engine& e = qv::Engine::get();
    qv::Renderer& r = e.renderer();
    auto engineFrame = [&] { r.draw(e.stage(), false); };
    auto plainFrame = [&] { plain.draw(e.stage()); };
    int w = 0, h = 0;
    engineFrame();
    auto a = r.readPixels(w, h);
    plainFrame();
    auto b = r.readPixels(w, h);
    long off = 0;
    for (size_t i = 0; i < a.size(); ++i) off += std::abs(int(a[i]) - int(b[i])) > 8;
    differs = 100.0 * double(off) / double(std::max<size_t>(a.size(), 1));
    for (int i = 0; i < kWarmup; ++i) timed(engineFrame), timed(plainFrame);
    std::vector<double> en, pl;
    for (int done = 0; done < kIdleFrames; done += kBlock) {
        for (int i = 0; i < kBlock; ++i) en.push_back(timed(engineFrame));
        for (int i = 0; i < kBlock; ++i) pl.push_back(timed(plainFrame));
    }
    engineMs = median(en);
    plainMs = median(pl);
}

// Frames of the window's own pace: a frame that finishes early leaves the rest of its refresh
// to the workers and the driver, as in play. Idle frames and the frames of a change are timed
// alike, so that the one is a fair measure of the other.
class PacedFrames {
public:
    PacedFrames()
        : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / qv::Engine::get().refreshRate()))),
          next_(Clock::now()) {}
    double step() {
        next_ += period_;
        std::this_thread::sleep_until(next_);
        if (next_ < Clock::now()) next_ = Clock::now();
        return timed([] { qv::Engine::get().step(); });
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration period_;
    Clock::time_point next_;
};

// Idle frames of the scene shown, then a change of scene as a walk makes it, begun inside a
// frame; every frame until it is over and a few after, timed whole.
double changeFrames(const std::string& to, int& frames, std::uint64_t& held, std::vector<double>& idle) {
    qv::Engine& e = qv::Engine::get();
    PacedFrames paced;
    for (int i = 0; i < kIdleFrames; ++i) idle.push_back(paced.step());
    std::uint64_t heldBefore = e.heldFrameCount();
    qv::timerAfter(0, [to] {
        if (qv::Scene* current = qv::stagehand::currentScene(); current && current->cleanUp) current->cleanUp();
        qv::stagehand::changeScene(to, "fade");
    });
    double longest = 0;
    frames = 0;
    int after = 0;
    for (bool begun = false; after < kAfterChangeFrames && frames < 2000; ++frames) {
        longest = std::max(longest, paced.step());
        begun = begun || qv::stagehand::changing();
        if (begun && !qv::stagehand::changing() && qv::busy == 0) ++after;
    }
    held = e.heldFrameCount() - heldBefore;
    return longest;
}

}  // namespace

// Two scenes, then every scene the game has built in turn, then the same two again from the
// same saved game (the walk itself moves the game on: pages taken, slots set), so that what
// the walk left behind in the engine shows as the difference.
int memoryWalk() {
    const Setup& s = kSetups[1];
    const qv::EngineConfig config = configFor(s, artRoot(s.folder), false);
    if (!startGame(config)) return 1;
    auto ends = idleScenes();
    ends.resize(std::min<size_t>(ends.size(), 2));
    auto visit = [](const std::string& name) {
        goTo(name);
        settle();
    };
    for (const auto& name : ends) visit(name);
    double two = residentMb();
    std::error_code ec;
    const fs::path kept = benchDir() / "saves-after-two";
    fs::remove_all(kept, ec);
    qv::finishWrites();  // the saves are written in the background in a window
    fs::copy(config.saveDir, kept, fs::copy_options::recursive, ec);
    auto names = qv::sceneNames();
    for (const auto& name : names) visit(name);

    // The game starts again from the saves kept; the engine, its caches and the driver stay.
    if (qv::gameHooks().stop) qv::gameHooks().stop();
    qv::Engine::get().stage().clear();
    qv::finishWrites();
    fs::remove_all(config.saveDir, ec);
    fs::copy(kept, config.saveDir, fs::copy_options::recursive, ec);
    if (ec || (qv::gameHooks().start && !qv::gameHooks().start())) return 1;
    for (const auto& name : ends) visit(name);
    double all = residentMb();
    std::printf("scenes %zu\ntwo %.1f\nall %.1f\n", names.size(), two, all);
    stopGame();
    return 0;
}

bool sceneBenchmarks(const std::string& self, SceneFigures& out) {
    if (!writeArt()) {
        std::fprintf(stderr, "bench: cannot write the stand-in art under %s\n", benchDir().string().c_str());
        return false;
    }
    std::vector<double> idleSteps;
    for (int k = 0; k < 2; ++k) {
        const Setup& s = kSetups[k];
        if (!startGame(configFor(s, artRoot(s.folder), false))) return false;
        qv::Engine& e = qv::Engine::get();
        double engineSum = 0, plainSum = 0;
        {
            PlainDraw plain(e.renderer().sdl(), e.system().screenWidth, e.system().screenHeight);
            for (const auto& scene : idleScenes()) {
                goTo(scene);
                settle();
                double en = 0, pl = 0, differs = 0;
                idleFrames(plain, en, pl, differs);
                engineSum += en;
                plainSum += pl;
                std::printf("idle %s at %s: engine %.2f ms, plain SDL %.2f ms (frames differ in %.2f%% of channels)\n",
                            scene.c_str(), s.label, en, pl, differs);
            }
        }
        (k == 0 ? out.idleRatio1x : out.idleRatio2x) = plainSum > 0 ? engineSum / plainSum : 0;
        if (k == 1) {
            auto scenes = idleScenes();
            double longest = 0;
            for (size_t i = 0; i < scenes.size(); ++i) {
                const std::string& to = scenes[i];
                int frames = 0;
                std::uint64_t held = 0;
                double ms = changeFrames(to, frames, held, idleSteps);
                longest = std::max(longest, ms);
                std::printf("change to %s at %s: longest of %d frames %.2f ms, %llu held for art\n", to.c_str(), s.label,
                            frames, ms, static_cast<unsigned long long>(held));
            }
            double idle = median(idleSteps);
            std::printf("median idle frame at %s: %.2f ms\n", s.label, idle);
            out.changeRatio = idle > 0 ? longest / idle : 0;
        }
        stopGame();
    }

    // The paced loop: a static screen in the window's own loop for two seconds of wall time.
    {
        const Setup& s = kSetups[0];
        if (!startGame(configFor(s, artRoot(s.folder), false))) return false;
        qv::Engine& e = qv::Engine::get();
        goTo(qv::findScene("mainmenu") ? "mainmenu" : idleScenes().front());
        settle();
        qv::timerAfter(2000, [] { qv::Engine::get().requestQuit(); });
        std::uint64_t frames = e.frameCount();
        double cpu = cpuSeconds();
        auto start = std::chrono::steady_clock::now();
        e.run();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double drawn = double(e.frameCount() - frames), refreshes = wall * e.refreshRate();
        out.pacedRatio = drawn / refreshes;
        out.cpuShare = (cpuSeconds() - cpu) / wall;
        std::printf("paced loop: %.0f frames in %.2f s at %d Hz, CPU time %.2f s\n", drawn, wall, e.refreshRate(),
                    cpuSeconds() - cpu);
        stopGame();
    }

    // Memory, in a process of its own so that nothing measured before weighs in.
    std::string command = "'" + self + "' --memory-walk";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return false;
    char line[256];
    double two = 0, all = 0;
    long scenes = 0;
    while (std::fgets(line, sizeof line, child)) {
        std::sscanf(line, "scenes %ld", &scenes);
        std::sscanf(line, "two %lf", &two);
        std::sscanf(line, "all %lf", &all);
    }
    if (pclose(child) != 0 || two <= 0) return false;
    std::printf("resident memory at %s: %.1f MB after two scenes, %.1f MB after all %ld and the same two again\n",
                kSetups[1].label, two, all, scenes);
    out.memoryRatio = all / two;
    return true;
}

}  // namespace bench
