// The engine: clock, timers, per-frame listeners, transitions, touch, the stage and the
// backend that shows it. One thread; everything that moves follows the engine clock, which
// follows real time in a window and advances exactly 1000/60 ms a frame headless.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Display.hpp"

namespace qv {

class Audio;
class ParticleSystem;
class Renderer;

// What the device reports about itself; every field can be set from the command line.
struct SystemInfo {
    std::string environment = "device";
    std::string platform = "Linux";
    std::string model = "Linux";
    std::string store = "none";
    std::string language = "en";  // the game's codes: "de", "zh_Hans", ...
    int screenWidth = 1136, screenHeight = 726;  // device pixels
    int pixelHeight = 0;                         // 0: the screen's height
    float contentScale = 1;
    std::array<int, 4> insets{0, 0, 0, 0};       // left, top, right, bottom
};

// ---- clock, timers, listeners --------------------------------------------------------------

double now();  // engine time in ms

using TimerId = std::uint64_t;
// Runs fn once after ms of engine time, in the scope current now.
TimerId timerAfter(double ms, std::function<void()> fn);
void cancelTimer(TimerId id);

using ListenerId = std::uint64_t;
ListenerId addFrameListener(std::function<void()> fn);
void removeFrameListener(ListenerId id);
// The per-frame listeners that would run on the next frame.
size_t frameListenerCount();

// ---- transitions ---------------------------------------------------------------------------

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutElastic, OutBounce };
double ease(Easing easing, double t);  // t in 0..1; 0 maps to 0 and 1 to 1

// The properties a transition moves; those left empty stay where they are.
// (Every member has an initialiser so that designated initialisers may name any few of them.)
struct Tween {
    std::optional<float> x = {}, y = {}, xScale = {}, yScale = {}, rotation = {}, alpha = {};
    std::optional<float> width = {}, height = {};
    std::optional<float> maskX = {}, maskY = {}, maskRotation = {}, maskXScale = {}, maskYScale = {};
    std::array<std::optional<float>, 8> path = {};  // snapshot corners: x1, y1, x2, y2, x3, y3, x4, y4
};

struct TweenOptions {
    double time = -1;  // ms; negative: the default duration
    double delay = 0;
    std::optional<Easing> easing = {};  // empty: the default easing
    std::function<void()> onComplete = {};
};
constexpr double kDefaultTransitionTime = 500;
constexpr Easing kDefaultEasing = Easing::Linear;

using TransitionId = std::uint64_t;
// Starts values move when the delay has passed; the last frame sets the targets exactly.
TransitionId transitionTo(const ObjectPtr& target, const Tween& to, TweenOptions options = {});
void cancelTransition(TransitionId id);
void cancelTransitionsOf(const DisplayObject* target);
bool transitionRunning(TransitionId id);

// ---- touch ---------------------------------------------------------------------------------

// The object that receives every further phase of the current touch, or nullptr.
void setFocus(DisplayObject* object);
DisplayObject* focus();

struct PointerEvent {
    float x = 0, y = 0;  // device pixels
};
// Pointer movement without a pressed button (desktop hover).
ListenerId addPointerListener(std::function<void(const PointerEvent&)> fn);
void removePointerListener(ListenerId id);

// ---- the engine ----------------------------------------------------------------------------

struct EngineConfig {
    bool headless = false;
    SystemInfo system;
    std::filesystem::path assetsRoot;
    std::filesystem::path saveDir;  // empty: the per-user preference folder
    std::uint32_t seed = 0;         // 0: from the time of day
    bool vsync = true;
};

class Engine {
public:
    static Engine& get();
    static bool running();

    // Opens the backend: a window, or headless the offscreen driver. False on failure.
    bool init(const EngineConfig& config);
    void shutdown();

    const EngineConfig& config() const { return config_; }
    const SystemInfo& system() const { return config_.system; }
    Group& stage() { return *stage_; }
    const GroupPtr& stagePtr() { return stage_; }
    Audio& audio() { return *audio_; }
    ParticleSystem& particles() { return *particles_; }
    Renderer& renderer() { return *renderer_; }
    std::mt19937& random() { return random_; }
    // A whole number from a to b, both included.
    int randomInt(int a, int b);

    // One frame: the clock, input, timers, transitions, sprites, listeners, audio, particles,
    // then drawing (in a window; headless draws only when asked). In a window a frame whose art
    // is not uploaded yet is held: nothing moves and the last frame stays on the screen, a few
    // frames at most; headless, drawing waits for the art instead, so nothing changes there.
    void step();
    // The window's loop, until the window is closed: at most one frame a display refresh,
    // sleeping the rest; while the window is minimised or hidden, nothing is drawn and the game
    // goes on in wall-clock time a few times a second.
    void run();
    // The display's refresh rate, 60 when it reports none.
    int refreshRate() const { return refreshRate_; }
    // Frames held for art since the engine opened.
    std::uint64_t heldFrameCount() const { return heldTotal_; }
    // The display list tells of a scene being destroyed: its art is kept for a walk back.
    void sceneLeaving(DisplayObject& scene);
    // A group at opacity 0 that is about to fade in: the renderer readies what it will need.
    void showSoon(const GroupPtr& group);
    bool hasRenderer() const { return bool(renderer_); }
    void requestQuit() { quit_ = true; }
    std::uint64_t frameCount() const { return frames_; }
    // For tests: called at the end of every frame, once nothing of the frame is left to run (a
    // kill between two frames finds the game as the hook does). Empty removes it; it outlives
    // shutdown and init.
    void setFrameEndHookForTest(std::function<void()> hook) { frameEndHook_ = std::move(hook); }

    void render();
    bool screenshot(const std::filesystem::path& png);

    // Synthetic touches in device pixels, delivered in the next step.
    void injectTouch(TouchEvent::Phase phase, float x, float y, int id = 0);
    void injectPointer(float x, float y);

    // The design space of 960x640 fitted to the screen: scale and offset in device pixels.
    struct DesignFit {
        float scale = 1, offsetX = 0, offsetY = 0;
    };
    DesignFit designFit() const;
    Vec2 designToDevice(float x, float y) const;

    void openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

private:
    Engine();
    void dispatchTouch(const TouchEvent& e);
    void advanceSprites();
    void pollEvents();
    void update();
    bool windowShown() const;

    EngineConfig config_;
    GroupPtr stage_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<ParticleSystem> particles_;
    std::unique_ptr<Renderer> renderer_;
    std::mt19937 random_;
    std::vector<TouchEvent> pendingTouches_;
    std::vector<PointerEvent> pendingPointer_;
    std::vector<std::string> openedURLs_;
    std::uint64_t frames_ = 0;
    std::function<void()> frameEndHook_;
    double realStart_ = 0, lastTicks_ = 0;
    bool holding_ = false, sweepSoon_ = false;
    int heldFrames_ = 0, refreshRate_ = 60;
    std::uint64_t heldTotal_ = 0;
    bool quit_ = false;
    bool initialised_ = false;
    friend double now();
    friend struct EngineInternals;
};

}  // namespace qv
