/*
 * Runs the game one frame at a time: a step sets the clock, hands out queued touches and pointer
 * moves, then runs timers, transitions, sprites, frame listeners, sound and particles in that
 * order, and draws when there is a window to show. The work to run sits in file-level lists, which
 * the free functions add to, update() walks and shutdown() empties. Timers, listeners and
 * transitions carry the scope that was current when they were made and are dropped unrun once it
 * is cancelled. Cancelling only marks an entry and erasing waits for the end of a pass, so
 * callbacks may add and cancel while a list is being walked.
 */
#include "engine/Engine.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

#include "engine/Assets.hpp"
#include "engine/Audio.hpp"
#include "engine/EngineInternals.hpp"
#include "engine/Files.hpp"
#include "engine/Particles.hpp"
#include "engine/Renderer.hpp"

namespace qv {

namespace {

// Headless, each step moves the clock by this much whatever the real time, so 60 steps are one
// second of game time.
constexpr double kFrameMs = 1000.0 / 60.0;
// Slack for rounding, used both on milliseconds and on the 0..1 progress of a transition: a time
// that lands a hair short of its mark still counts as reached in that frame.
constexpr double kEpsilon = 1e-6;
constexpr int kMaxHeldFrames = 12;        // then the frame is drawn, waiting for its art
constexpr std::uint64_t kSweepFrames = 64;  // how often unused art is looked for
constexpr int kHiddenStepMs = 100;        // minimised: a step this often keeps the game's time

// Milliseconds of game time since init(). It changes only between updates, so all callbacks of one
// frame see the same time.
double g_now = 0;
// One counter serves timers, listeners and transitions. It starts at 1 because transitionTo()
// returns 0 for "nothing started", and init() does not reset it, so an id kept from before a
// shutdown matches no newer entry.
std::uint64_t g_nextId = 1;

struct TimerEntry {
    TimerId id;
    double due;
    std::function<void()> fn;
    ScopePtr scope;
    // Also set when the timer fires, which is what makes it run once.
    bool cancelled = false;
};
std::vector<TimerEntry> g_timers;

bool scopeAlive(const ScopePtr& s);

// Callbacks that run on an event until removed, each in the scope it was added in.
template <class... Args>
class CallbackList {
public:
    std::uint64_t add(std::function<void(Args...)> fn) {
        std::uint64_t id = g_nextId++;
        entries_.push_back({id, std::move(fn), Scope::current()});
        return id;
    }
    // Marks only: run() may be walking the entries by index, and erasing here would shift them
    // under it.
    void remove(std::uint64_t id) {
        for (auto& e : entries_)
            if (e.id == id) e.removed = true;
    }
    // Those added by a callback wait for the next run.
    void run(Args... args) {
        // The count is fixed before the first call, which leaves out entries added on the way. The
        // second bound in the loop covers a callback that empties the list.
        size_t count = entries_.size();
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (entries_[i].removed || !scopeAlive(entries_[i].scope)) continue;
            // A copy, because the callback may add an entry and so move the vector's storage while
            // its own function is still running.
            auto fn = entries_[i].fn;
            ScopeGuard guard(entries_[i].scope);
            fn(args...);
        }
        std::erase_if(entries_, [](const Entry& e) { return e.removed || !scopeAlive(e.scope); });
    }
    void clear() { entries_.clear(); }
    // Those that would still run: not removed and in a scope that lives.
    size_t live() const {
        size_t n = 0;
        for (const auto& e : entries_)
            if (!e.removed && scopeAlive(e.scope)) ++n;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        std::function<void(Args...)> fn;
        ScopePtr scope;
        bool removed = false;
    };
    std::vector<Entry> entries_;
};

CallbackList<> g_listeners;
CallbackList<const PointerEvent&> g_pointerListeners;

// The properties a transition can move. A channel names its field instead of pointing at
// it, because the mask that holds a field may be replaced or cleared while it moves.
enum Field { FieldX, FieldY, FieldXScale, FieldYScale, FieldRotation, FieldAlpha, FieldWidth, FieldHeight, FieldMaskX,
             // FieldPath must stay last: the numbers from it upwards are corner coordinates, so
             // FieldPath + 2 is v[2], the x of the bottom-left corner.
             FieldMaskY, FieldMaskRotation, FieldMaskXScale, FieldMaskYScale, FieldPath /* + corner coordinate 0..7 */ };

// One property channel of a transition: a float inside the target, and where it goes.
struct Channel {
    int field;
    float from = 0, to = 0;
};

// Holds its target weakly, so a running transition does not keep an object alive; runTransitions()
// ends the entry once the object is gone or removed.
struct TransitionEntry {
    TransitionId id;
    std::weak_ptr<DisplayObject> target;
    // Compared by address in cancelTransitionsOf() and never followed, since the object may
    // already be gone.
    const DisplayObject* raw;
    Tween tween;
    double created, time, delay;
    Easing easing;
    std::function<void()> onComplete;
    ScopePtr scope;
    bool started = false, done = false;
    // Empty until the delay is over, when bindChannels() fills it.
    std::vector<Channel> channels;
};
std::vector<TransitionEntry> g_transitions;

std::vector<std::weak_ptr<Sprite>> g_sprites;
std::weak_ptr<DisplayObject> g_focus;

// No scope counts as alive: what was added outside any scope runs until it is removed or the
// engine shuts down.
bool scopeAlive(const ScopePtr& s) { return !s || !s->cancelled(); }

// The field a channel moves, or nullptr when the object has no such field now.
float* fieldOf(DisplayObject& o, int field) {
    // Fetched on each call, so a channel moves whichever mask the object has at that moment and
    // rests while it has none.
    MaskState* m = o.mask();
    switch (field) {
        case FieldX: return &o.x;
        case FieldY: return &o.y;
        case FieldXScale: return &o.xScale;
        case FieldYScale: return &o.yScale;
        case FieldRotation: return &o.rotation;
        case FieldAlpha: return &o.alpha;
        case FieldWidth: return &o.width;
        case FieldHeight: return &o.height;
        case FieldMaskX: return m ? &m->x : nullptr;
        case FieldMaskY: return m ? &m->y : nullptr;
        case FieldMaskRotation: return m ? &m->rotation : nullptr;
        case FieldMaskXScale: return m ? &m->xScale : nullptr;
        case FieldMaskYScale: return m ? &m->yScale : nullptr;
        default: break;
    }
    // Only snapshots have corners; the kind is tested before the cast below relies on it.
    int corner = field - FieldPath;
    if (o.kind != DisplayObject::Kind::Snapshot || corner < 0 || corner >= 8) return nullptr;
    return &static_cast<Snapshot&>(o).path.v[size_t(corner)];
}

// Reads the starting values when the movement begins, not when it was requested. A second
// transition delayed until the first has ended therefore starts from where the first left the
// object.
void bindChannels(TransitionEntry& t, DisplayObject& o) {
    auto add = [&](const std::optional<float>& target, int field) {
        // A property that the tween leaves unset, or that the object does not have now, gets no
        // channel. A mask set later is therefore not picked up by a transition already started.
        if (float* f = fieldOf(o, field); target && f) t.channels.push_back({field, *f, *target});
    };
    const Tween& w = t.tween;
    add(w.x, FieldX);
    add(w.y, FieldY);
    add(w.xScale, FieldXScale);
    add(w.yScale, FieldYScale);
    add(w.rotation, FieldRotation);
    add(w.alpha, FieldAlpha);
    add(w.width, FieldWidth);
    add(w.height, FieldHeight);
    add(w.maskX, FieldMaskX);
    add(w.maskY, FieldMaskY);
    add(w.maskRotation, FieldMaskRotation);
    add(w.maskXScale, FieldMaskXScale);
    add(w.maskYScale, FieldMaskYScale);
    for (int i = 0; i < 8; ++i) add(w.path[size_t(i)], FieldPath + i);
}

void runTimers() {
    // Timers made by a callback wait at least until the next frame.
    std::vector<TimerId> due;
    // Ids are collected rather than pointers, because the callbacks below may grow the list and
    // move its entries.
    for (auto& t : g_timers)
        if (!t.cancelled && t.due <= g_now + kEpsilon) due.push_back(t.id);
    // Earliest due time first, then lowest id, which is the order of creation. If a slow frame
    // makes timers of 30 ms and 20 ms due together, the 20 ms one still runs first.
    std::stable_sort(due.begin(), due.end(), [](TimerId a, TimerId b) {
        auto find = [](TimerId id) {
            return std::find_if(g_timers.begin(), g_timers.end(), [id](const TimerEntry& e) { return e.id == id; })->due;
        };
        double da = find(a), db = find(b);
        return da < db || (da == db && a < b);
    });
    for (TimerId id : due) {
        // Looked up afresh, as an earlier callback in this pass may have cancelled this timer or
        // moved the list.
        auto it = std::find_if(g_timers.begin(), g_timers.end(), [id](const TimerEntry& e) { return e.id == id; });
        if (it == g_timers.end() || it->cancelled) continue;
        it->cancelled = true;
        if (!scopeAlive(it->scope)) continue;
        // Taken out of the entry, since a new timer made by the callback may move the storage
        // under it; the iterator is not used after the call.
        auto fn = std::move(it->fn);
        ScopeGuard guard(it->scope);
        fn();
    }
    std::erase_if(g_timers, [](const TimerEntry& t) { return t.cancelled || !scopeAlive(t.scope); });
}

void runTransitions() {
    size_t count = g_transitions.size();  // those started by callbacks wait for the next frame
    for (size_t i = 0; i < count && i < g_transitions.size(); ++i) {
        // Taken again on each turn, because a callback of an earlier transition may have
        // reallocated the list.
        TransitionEntry* t = &g_transitions[i];
        if (t->done) continue;
        auto obj = t->target.lock();
        // Ends quietly: the fields stay where they are and onComplete does not run.
        if (!obj || obj->removed() || !scopeAlive(t->scope)) {
            t->done = true;
            continue;
        }
        // Still negative during the delay. Created at 100 with a delay of 50 and a time of 200, at
        // clock 250 it has elapsed 100, so the progress below is 0.5.
        double elapsed = g_now - t->created - t->delay;
        if (elapsed < -kEpsilon) continue;
        if (!t->started) {
            t->started = true;
            bindChannels(*t, *obj);
        }
        // A time of zero is treated as finished at once, which also avoids dividing by it.
        double p = t->time <= 0 ? 1.0 : std::clamp(elapsed / t->time, 0.0, 1.0);
        // The exact end values are written instead of eased ones, so no rounding is left over.
        // They are in place, and the entry is marked done, before onComplete runs, so the callback
        // sees the final state and may start the next movement.
        if (p >= 1.0 - kEpsilon) {
            for (auto& c : t->channels)
                if (float* f = fieldOf(*obj, c.field)) *f = c.to;
            t->done = true;
            if (t->onComplete) {
                auto cb = std::move(t->onComplete);
                ScopeGuard guard(t->scope);
                cb();  // may add transitions: t is not used after this
            }
            continue;
        }
        double e = ease(t->easing, p);
        // From 10 to 30 with OutQuad at progress 0.5, e is 0.75 and the field becomes 25. When two
        // transitions move the same field, the one later in the list writes last and wins.
        for (auto& c : t->channels)
            if (float* f = fieldOf(*obj, c.field)) *f = float(c.from + (c.to - c.from) * e);
    }
    std::erase_if(g_transitions, [](const TransitionEntry& t) { return t.done; });
}

void runListeners() { g_listeners.run(); }

}  // namespace

// ---- clock, timers, listeners --------------------------------------------------------------

double now() { return g_now; }

// A negative delay counts as zero. A zero timer made by a touch handler still runs in the same
// frame, as touches come before timers; one made by a timer waits for the next frame.
TimerId timerAfter(double ms, std::function<void()> fn) {
    TimerId id = g_nextId++;
    g_timers.push_back({id, g_now + std::max(0.0, ms), std::move(fn), Scope::current()});
    return id;
}

// An unknown id, or that of a timer that has already fired, changes nothing.
void cancelTimer(TimerId id) {
    for (auto& t : g_timers)
        if (t.id == id) t.cancelled = true;
}

ListenerId addFrameListener(std::function<void()> fn) { return g_listeners.add(std::move(fn)); }

void removeFrameListener(ListenerId id) { g_listeners.remove(id); }

size_t frameListenerCount() { return g_listeners.live(); }

ListenerId addPointerListener(std::function<void(const PointerEvent&)> fn) { return g_pointerListeners.add(std::move(fn)); }

void removePointerListener(ListenerId id) { g_pointerListeners.remove(id); }

// ---- transitions ---------------------------------------------------------------------------

double ease(Easing e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
        case Easing::Linear: return t;
        case Easing::InQuad: return t * t;
        case Easing::OutQuad: return -t * (t - 2);
        // Two parabolas that meet halfway: at t = 0.5 both give 0.5.
        case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        // Swings past the goal before settling: at t = 0.15 it gives about 1.35. The ends are
        // returned as they are because the formula gives about 1.0005 at t = 1.
        case Easing::OutElastic: {
            if (t <= 0 || t >= 1) return t;
            const double period = 0.3, shift = period / 4;
            return std::pow(2.0, -10 * t) * std::sin((t - shift) * (2 * M_PI) / period) + 1;
        }
        // Four arcs of one parabola, with t shifted to the middle of each. The first reaches 1 at
        // t = 1/2.75; the next dips to 0.75 at 1.5/2.75 and is back at 1 at 2/2.75.
        case Easing::OutBounce: {
            const double n = 7.5625, d = 2.75;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
            if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
            t -= 2.625 / d;
            return n * t * t + 0.984375;
        }
    }
    return t;
}

// Returns 0 for a null or removed target, and onComplete then never runs. The target's values are
// not read here but when the delay is over.
TransitionId transitionTo(const ObjectPtr& target, const Tween& to, TweenOptions o) {
    if (!target || target->removed()) return 0;
    TransitionEntry t;
    t.id = g_nextId++;
    t.target = target;
    t.raw = target.get();
    t.tween = to;
    t.created = g_now;
    // A negative time asks for the default; zero is kept and means a jump on the first run after
    // the delay.
    t.time = o.time < 0 ? kDefaultTransitionTime : o.time;
    t.delay = std::max(0.0, o.delay);
    t.easing = o.easing.value_or(kDefaultEasing);
    t.onComplete = std::move(o.onComplete);
    t.scope = Scope::current();
    g_transitions.push_back(std::move(t));
    return g_transitions.back().id;
}

// The fields stay at their last values and onComplete is not called.
void cancelTransition(TransitionId id) {
    for (auto& t : g_transitions)
        if (t.id == id) t.done = true;
}

void cancelTransitionsOf(const DisplayObject* target) {
    for (auto& t : g_transitions)
        if (t.raw == target) t.done = true;
}

// Also true while the transition is still waiting out its delay.
bool transitionRunning(TransitionId id) {
    return std::any_of(g_transitions.begin(), g_transitions.end(), [id](const TransitionEntry& t) { return t.id == id && !t.done; });
}

// ---- touch ---------------------------------------------------------------------------------

void setFocus(DisplayObject* object) {
    // Null or a removed object clears the focus. The object must be held by a shared pointer, as
    // shared_from_this() requires; the focus itself keeps only a weak one.
    if (object && !object->removed())
        g_focus = object->shared_from_this();
    else
        g_focus.reset();
}

DisplayObject* focus() {
    auto f = g_focus.lock();
    return f && !f->removed() ? f.get() : nullptr;
}

namespace {

// Objects with a handler under the point, topmost first.
void collectHits(DisplayObject& o, const Affine& parent, float parentAlpha, Vec2 p, std::vector<ObjectPtr>& out) {
    if (o.removed()) return;
    // Alpha multiplies down the tree, so an object inside a fully transparent group is not shown,
    // whatever its own alpha.
    float a = parentAlpha * o.alpha;
    bool shown = o.isVisible && a > 0;
    Affine m = parent * o.localTransform();
    if (m.a * m.d - m.b * m.c == 0) return;  // scaled to nothing: its inverse would map every point inside
    if (o.kind == DisplayObject::Kind::Group) {
        // An invisible group hides its whole subtree from touches unless it is hit-testable. A
        // group at alpha 0 is still walked, so hit-testable children in it can be reached.
        if (!o.isVisible && !o.isHitTestable) return;
        auto children = static_cast<Group&>(o).children();
        // The last child is drawn on top, so the walk goes backwards. The group itself comes after
        // its children and gets only the touches they let through.
        for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(**it, m, a, p, out);
        if (o.hasTouchHandler() && (shown || o.isHitTestable) && o.containsLocal(m.inverse().apply(p)))
            out.push_back(o.shared_from_this());
        return;
    }
    if (!o.hasTouchHandler() || !(shown || o.isHitTestable)) return;
    if (o.containsLocal(m.inverse().apply(p))) out.push_back(o.shared_from_this());
}

}  // namespace

void Engine::dispatchTouch(const TouchEvent& e) {
    // A new touch is always tried against the tree. Later phases go to the focused object alone,
    // even when its handler returns false, so a drag keeps its object after leaving its area.
    if (e.phase != TouchEvent::Began) {
        if (auto f = g_focus.lock(); f && !f->removed()) {
            f->dispatchTouch(e);
            // Released after the handler has run, so the handler still finds itself in focus, and
            // any focus it sets during the last phase is dropped too.
            if (e.phase == TouchEvent::Ended || e.phase == TouchEvent::Cancelled) g_focus.reset();
            return;
        }
    }
    std::vector<ObjectPtr> hits;
    // The hits are gathered before any handler runs and held by shared pointers, so a handler may
    // remove objects, even itself; those removed on the way are skipped below.
    collectHits(*stage_, Affine{}, 1, {e.x, e.y}, hits);
    for (auto& h : hits) {
        if (h->removed()) continue;
        if (h->dispatchTouch(e)) break;
    }
    if (e.phase == TouchEvent::Ended || e.phase == TouchEvent::Cancelled) g_focus.reset();
}

// ---- internals -----------------------------------------------------------------------------

namespace internals {
Vec2 imageSize(const std::string& path) { return Assets::imageSize(path); }
void registerSprite(const std::shared_ptr<Sprite>& sprite) { g_sprites.push_back(sprite); }
void artNamed(const std::string& path, bool mask) {
    Engine& e = Engine::get();
    if (e.hasRenderer()) e.renderer().prefetch(path, mask ? ArtDecoder::Kind::Mask : ArtDecoder::Kind::Image);
}
void sceneLeaving(DisplayObject& scene) { Engine::get().sceneLeaving(scene); }
}  // namespace internals

void Engine::sceneLeaving(DisplayObject& scene) {
    if (!renderer_) return;
    renderer_->noteLeaving(scene);
    // Has the next sweep check look for unused art at once instead of waiting for the 64-frame
    // turn.
    sweepSoon_ = true;
}

void Engine::showSoon(const GroupPtr& group) {
    if (renderer_) renderer_->showSoon(group);
}

void Engine::advanceSprites() {
    for (auto& w : g_sprites)
        if (auto s = w.lock()) s->advance(g_now);
    // Playback holds sprites weakly; those gone or removed are dropped here so that the list does
    // not grow from scene to scene.
    std::erase_if(g_sprites, [](const std::weak_ptr<Sprite>& w) {
        auto s = w.lock();
        return !s || s->removed();
    });
}

// ---- the engine ----------------------------------------------------------------------------

Engine::Engine() : stage_(std::make_shared<Group>()) {}

Engine& Engine::get() {
    static Engine* engine = new Engine();  // lives to the end of the process
    return *engine;
}

bool Engine::running() { return get().initialised_; }

int Engine::randomInt(int a, int b) {
    // The distribution requires a <= b. Both ends are included: randomInt(6, 1) draws from 1 to 6.
    if (b < a) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(random_);
}

namespace {

// SDL falls through to drivers that draw nowhere when there is no display; they serve only
// when asked for by name in SDL_VIDEODRIVER (a comma-separated list).
bool showsWindows(const char* driver) {
    if (!driver) return false;
    std::string d = driver;
    if (d != "offscreen" && d != "dummy" && d != "evdev") return true;
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    std::string list = wanted ? wanted : "";
    // Walks the comma-separated names. For "x11,dummy", a = 0 and b = 3 give "x11", a = 4 and b =
    // 9 give "dummy", and a = 10 ends the loop. The min() turns "no comma found" into the end of
    // the list.
    for (size_t a = 0; a <= list.size();) {
        size_t b = std::min(list.find(',', a), list.size());
        if (SDL_strcasecmp(list.substr(a, b - a).c_str(), driver) == 0) return true;
        a = b + 1;
    }
    return false;
}

// A phone may suspend or end the app soon after these: the saves on their way are finished now.
int finishWritesBeforeSuspend(void*, SDL_Event* e) {
    // Called by SDL as the event arrives, without waiting for pollEvents(), which might not run
    // again before the app is suspended.
    switch (e->type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_TERMINATING: finishWrites(); break;
        default: break;
    }
    return 1;
}

}  // namespace

bool Engine::init(const EngineConfig& config) {
    // A second init() starts from a clean slate. Later failures leave initialised_ false, since it
    // is set only at the very end.
    if (initialised_) shutdown();
    config_ = config;
    Assets::setRoot(config.assetsRoot.empty() ? std::filesystem::path(QV_ASSETS_ROOT) : config.assetsRoot);
    // A seed of 0 takes one from the clock; any other makes the random draws repeatable.
    random_.seed(config.seed ? config.seed : std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (!config.saveDir.empty()) {
        setDocumentsDir(config.saveDir);
    } else if (std::string why; userDocumentsDir(why).empty()) {
        std::fprintf(stderr, "quorvane: cannot find a per-user folder for the saves (%s); give one with --save-dir DIR\n",
                     why.c_str());
        return false;
    }

    if (config.headless) {
        // SDL lets the environment variable override a hint of normal priority, so the variable is
        // set as well, but only when it is empty of a choice: a driver named by the user stands.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "quorvane: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    if (!config.headless && !showsWindows(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr,
                     "quorvane: no display to open a window on: SDL fell back to its video driver \"%s\", which shows "
                     "nothing (run with --headless, or set SDL_VIDEODRIVER=%s to run so on purpose)\n",
                     SDL_GetCurrentVideoDriver(), SDL_GetCurrentVideoDriver());
        SDL_Quit();
        return false;
    }
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->open(config.system.screenWidth, config.system.screenHeight, config.headless, config.vsync)) {
        renderer_.reset();
        SDL_Quit();
        return false;
    }
    if (config.headless) {
        audio_ = makeHeadlessAudio();
    } else {
        // No frame waits on the disk; headless, a save is done within its call, so that tests see it at once.
        setBackgroundWrites(true);
        SDL_AddEventWatch(finishWritesBeforeSuspend, nullptr);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        audio_ = makeSdlAudio();
    }
    particles_ = std::make_unique<ParticleSystem>(random_);
    refreshRate_ = 60;
    // Asks the window's display first, then the first desktop display, and keeps 60 when neither
    // reports a rate above zero.
    if (SDL_DisplayMode mode; SDL_GetWindowDisplayMode(renderer_->window(), &mode) == 0 && mode.refresh_rate > 0)
        refreshRate_ = mode.refresh_rate;
    else if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        refreshRate_ = mode.refresh_rate;
    g_now = 0;
    frames_ = 0;
    holding_ = sweepSoon_ = false;
    heldFrames_ = 0;
    heldTotal_ = 0;
    // Both start at the same tick, so the first frame's time is measured from here and not from
    // when SDL started.
    realStart_ = lastTicks_ = double(SDL_GetTicks64());
    quit_ = false;
    initialised_ = true;
    return true;
}

void Engine::shutdown() {
    if (!initialised_) return;
    // The tree goes first, while the lists, the renderer and the sound still exist for anything
    // its destruction calls on.
    stage_->clear();
    g_timers.clear();
    g_transitions.clear();
    g_listeners.clear();
    g_pointerListeners.clear();
    g_sprites.clear();
    g_focus.reset();
    pendingTouches_.clear();
    pendingPointer_.clear();
    openedURLs_.clear();
    particles_.reset();
    audio_.reset();
    // Before SDL_Quit(), which would otherwise take the video system away under the renderer's
    // window.
    renderer_.reset();
    Assets::clearCaches();
    SDL_DelEventWatch(finishWritesBeforeSuspend, nullptr);
    setBackgroundWrites(false);
    SDL_Quit();
    initialised_ = false;
}

// Only queues the event; the next update() fills in the starting point and delivers it.
void Engine::injectTouch(TouchEvent::Phase phase, float x, float y, int id) {
    TouchEvent e;
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.id = id;
    pendingTouches_.push_back(e);
}

void Engine::injectPointer(float x, float y) { pendingPointer_.push_back({x, y}); }

void Engine::pollEvents() {
    SDL_Event ev;
    static float startX = 0, startY = 0;
    // Motion with the left button held is a touch move, otherwise a plain pointer move. A release
    // without a press seen here is ignored.
    static bool down = false;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    down = true;
                    startX = float(ev.button.x);
                    startY = float(ev.button.y);
                    injectTouch(TouchEvent::Began, startX, startY);
                }
                break;
            case SDL_MOUSEMOTION:
                if (down)
                    injectTouch(TouchEvent::Moved, float(ev.motion.x), float(ev.motion.y));
                else
                    injectPointer(float(ev.motion.x), float(ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && down) {
                    down = false;
                    injectTouch(TouchEvent::Ended, float(ev.button.x), float(ev.button.y));
                }
                break;
            default: break;
        }
    }
}

void Engine::update() {
    // The queue is taken whole, so touches injected by a handler wait for the next update.
    auto touches = std::move(pendingTouches_);
    pendingTouches_.clear();
    // Kept between calls, as a drag spans many frames: after a Began at (10, 20), a Moved at (15,
    // 20) arrives with its start still at (10, 20).
    static float beganX = 0, beganY = 0;
    for (auto& t : touches) {
        if (t.phase == TouchEvent::Began) {
            beganX = t.x;
            beganY = t.y;
        }
        t.xStart = beganX;
        t.yStart = beganY;
        dispatchTouch(t);
    }
    auto pointer = std::move(pendingPointer_);
    pendingPointer_.clear();
    for (auto& p : pointer) g_pointerListeners.run(p);

    // Timers come before transitions, so a movement started by a timer or a touch takes its
    // starting values in this same frame. Listeners run after both and see the frame's final
    // positions.
    runTimers();
    runTransitions();
    advanceSprites();
    runListeners();
    if (audio_) audio_->update(g_now);
    if (particles_) particles_->update(g_now);
}

void Engine::step() {
    ++frames_;
    if (config_.headless) {
        // Computed from the frame count rather than added up, so rounding errors do not build up
        // over a long run.
        g_now = double(frames_) * kFrameMs;
        update();
    } else {
        pollEvents();
        double ticks = double(SDL_GetTicks64());
        // The clock stands while a frame waits for its art, so that nothing moves on unseen.
        if (holding_) realStart_ += ticks - lastTicks_;
        // While a frame is held, the start moves along with the ticks: 16 ms of waiting moves
        // realStart_ by 16, and game time resumes where it stopped. Input is still polled then,
        // but stays queued until update() runs again.
        lastTicks_ = ticks;
        if (!holding_) {
            // The maximum keeps game time from ever stepping back.
            g_now = std::max(g_now, ticks - realStart_);
            update();
        }
    }
    if (renderer_ && (sweepSoon_ || frames_ % kSweepFrames == 0)) {
        sweepSoon_ = false;
        renderer_->sweep(*stage_);
    }
    if (!config_.headless) {
        // A hidden window cannot wait for art: holding_ is cleared so that the clock and the
        // updates go on.
        if (windowShown())
            render();
        else
            holding_ = false;
    }
    if (frameEndHook_) frameEndHook_();
}

bool Engine::windowShown() const {
    return renderer_ && !(SDL_GetWindowFlags(renderer_->window()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void Engine::run() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (!quit_) {
        if (!windowShown()) {
            step();  // draws nothing; timers, transitions and the sound timeline keep wall-clock time
            // With a null event SDL leaves what arrived in the queue for the next step to poll,
            // and the wait ends early when something comes.
            SDL_WaitEventTimeout(nullptr, kHiddenStepMs);
            next = Clock::now();
            continue;
        }
        step();
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshRate_));
        // Counted from the planned time, not from now, so a frame that took 5 ms too long is
        // followed by a shorter sleep and the beat holds.
        next += period;
        auto now = Clock::now();
        if (next + period < now)
            next = now;  // fell behind by more than a frame: start the beat afresh rather than race to catch up
        else
            std::this_thread::sleep_until(next);
    }
}

void Engine::render() {
    if (!renderer_) return;
    if (!config_.headless) {
        // Up to 12 frames in a row are held while prepare() reports false; the next one is drawn
        // regardless. heldFrames_ counts the current wait, heldTotal_ all of them since init().
        if (!renderer_->prepare(*stage_, holding_) && heldFrames_ < kMaxHeldFrames) {
            holding_ = true;  // nothing is presented: the last frame stays on the screen
            ++heldFrames_;
            ++heldTotal_;
            return;
        }
        holding_ = false;
        heldFrames_ = 0;
    }
    renderer_->draw(*stage_);
}

bool Engine::screenshot(const std::filesystem::path& png) {
    if (!renderer_) return false;
    // Draws afresh without waiting for art, and also serves headless runs, where step() itself
    // never draws.
    renderer_->draw(*stage_);
    return renderer_->savePNG(png);
}

Engine::DesignFit Engine::designFit() const {
    float w = float(config_.system.screenWidth), h = float(config_.system.screenHeight);
    DesignFit f;
    // Fits the 960 by 640 design area whole and centred on the screen. A 1920 by 1080 screen is
    // wider than 1.5, so the scale is 1080 / 640 = 1.6875, the area is 1620 wide and offsetX is
    // 150. A narrower screen fits the width and centres vertically.
    if (w / h > 1.5f) {
        f.scale = h / 640.0f;
        f.offsetX = (w - 960.0f * f.scale) / 2;
    } else {
        f.scale = w / 960.0f;
        f.offsetY = (h - 640.0f * f.scale) / 2;
    }
    return f;
}

Vec2 Engine::designToDevice(float x, float y) const {
    DesignFit f = designFit();
    // On that 1920 by 1080 screen the design's centre (480, 320) becomes (150 + 810, 540), the
    // centre of the screen.
    return {f.offsetX + x * f.scale, f.offsetY + y * f.scale};
}

void Engine::openURL(const std::string& url) {
    // Recorded before any check, so the list shows every request, including those of headless runs
    // and those not passed on.
    openedURLs_.push_back(url);
    if (config_.headless) return;
    // Only web links leave the game; the link is handed over as data, never to a shell.
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) SDL_OpenURL(url.c_str());
}

}  // namespace qv
