// The parts every scene is made of: the scene's run state and clean-up, pictures and the
// hotspot table, the tap guard, hints, the item-use test, the take steps, the one-shot arrival
// animation, the shake, the ambient loop, idle cycles and the chapter raise.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/Hud.hpp"
#include "core/Scene.hpp"
#include "core/Stagehand.hpp"
#include "core/State.hpp"
#include "engine/Engine.hpp"

namespace qv::scenes {

// ---- the run state of one visit ------------------------------------------------------------

// What a visit started that must stop when it is left: the running flag, per-frame handlers,
// animated sprites and (where the scene says so) the ambient loop.
class SceneRun {
public:
    bool running = true;
    bool fadesAmbientInCleanUp = false;

    // A per-frame handler that acts only while the scene runs; cleanUp removes it.
    ListenerId addFrameHandler(std::function<void()> fn);
    void removeFrameHandler(ListenerId id);
    void pauseOnCleanUp(const std::shared_ptr<Sprite>& sprite) { sprites_.push_back(sprite); }
    void onCleanUp(std::function<void()> fn) { extra_.push_back(std::move(fn)); }
    void cleanUp();

private:
    std::vector<ListenerId> handlers_;
    std::vector<std::weak_ptr<Sprite>> sprites_;
    std::vector<std::function<void()>> extra_;
};
using RunPtr = std::shared_ptr<SceneRun>;

// ---- small state helpers -------------------------------------------------------------------

// The tap guard: the touch's first contact while nothing holds the input lock.
inline bool tapAccepted(const TouchEvent& e) { return e.phase == TouchEvent::Began && busy == 0; }
// Sets a progress slot and saves the table.
void setSlot(int slot, Value value = Value(true));
// Marks the hints of a step done and saves once.
void markHintsDone(std::initializer_list<int> hints);
inline void markHintDone(int hint) { markHintsDone({hint}); }
// The chapter, userSettings slot 7, read as a number and kept within 1 to 4.
int chapter();
// True when the item is the one selected in the satchel.
bool selected(int item);
// A saved whole number within [lo, hi]; anything else the file may hold (a boolean, a fraction,
// a number out of range) gives the fallback, the puzzle's default.
int slotWithin(int slot, int lo, int hi, int fallback);

// ---- pictures and hotspots -----------------------------------------------------------------

// A hotspot's rectangle as the tables give it: width, height, centre, rarely a rotation.
struct Rect {
    float w = 0, h = 0, x = 0, y = 0, rotation = 0;
};

using Action = std::function<void(SceneRun&, const Rect&)>;
using Guard = std::function<bool()>;

struct Hotspot {
    Rect rect;
    Action action;
    Guard guard = {};       // empty: always
    bool consumes = false;  // as a rule a touch goes on to the hotspots beneath
};

// Guards and actions the tables use.
Guard unless(int slot);
Guard when(int slot);
Action say(int gameText);
Action walk(const std::string& scene, const std::string& effect = "fade");
Action closeUp(const std::string& scene);
// cleanUp, then the change of scene: the way every scene leaves by itself.
void leave(SceneRun& run, const std::string& scene, const std::string& effect = "fade", const EffectArgs& args = {});

// Builds one scene: its group, pictures in drawing order, hotspots, then its own rules.
class SceneBuilder {
public:
    SceneBuilder();
    ScenePtr scene;
    RunPtr run;

    // The 1440x726 background centred at (480, 320).
    std::shared_ptr<Image> background(const std::string& path);
    // A picture centred at (x, y), shown (alpha 1) or hidden (alpha 0).
    std::shared_ptr<Image> picture(const std::string& path, float x, float y, float w, float h, bool shown = true,
                                   Group* parent = nullptr);
    GroupPtr group(Group* parent = nullptr);
    // A group seen only through a mask picture centred on (480, 320), at the picture's own size.
    GroupPtr maskedGroup(const std::string& mask, Group* parent = nullptr);
    std::shared_ptr<Shape> hotspot(const Hotspot& spot);
    void hotspots(const std::vector<Hotspot>& spots);
    ScenePtr build() { return scene; }
};

// ---- the item-use test ---------------------------------------------------------------------

struct ItemUse {
    int item = 0;                          // the expected item
    int describeText = 0;                  // nothing selected
    std::function<void()> effect;          // the expected item selected
    std::function<void()> emptyHand = {};  // replaces the describing text
};
void itemUseTest(const ItemUse& use);

// ---- taking an item ------------------------------------------------------------------------

struct TakeItem {
    int item = 0, takenSlot = 0, hint = 0, text = 0;
    std::string sound = "sfx_takeitem";  // one take sounds otherwise
};
// The take steps: hint, item, slot, `showTaken` (patch shown or item hidden), sound, text. The
// item is always saved before the slot that says it was taken, so that a kill between the two
// writes leaves the item to be taken again rather than lost.
void takeSteps(const TakeItem& take, const std::function<void()>& showTaken);
// A hotspot over an item lying in a location: the take steps, the item's picture hidden; inert
// once taken.
Hotspot takeHotspot(const Rect& area, const TakeItem& take, const std::shared_ptr<Image>& picture);

struct TakeItemCloseUp {
    TakeItem take;
    std::string background;
    std::string emptyPicture;  // the patch that shows the place empty
    float x = 480, y = 320, w = 1440, h = 726;
};
// A close-up that shows one thing: one touch anywhere takes it (`takeItemHotspot`).
ScenePtr takeItemHotspot(const TakeItemCloseUp& setup);

// ---- arrival animation, shake, ambient loop, idle cycle -------------------------------------

// When `condition` holds and the shown slot is not set: sets and saves it, raises busy and after
// `delayMs` (none: at once, within the build) runs `animation`, which calls the done routine it
// is given on its last step. With `holdsBusy` false the lock is left alone. Returns whether it
// plays.
bool playArrivalAnimation(bool condition, int shownSlot, double delayMs,
                          std::function<void(std::function<void()> done)> animation, bool holdsBusy = true);

// A shake of `target`: amplitude from `start`, growing by `step` after every frame.
struct Shake {
    ListenerId listener = 0;
    std::weak_ptr<DisplayObject> target;
};
Shake shakeScene(SceneRun& run, const ObjectPtr& target, float start, float step);
// Removes the shake and puts the target back at its rest position (0, 0).
void stopShake(SceneRun& run, Shake& shake);

// Loops the sound on channel 3; faded in cleanUp when `fadeInCleanUp`, else only on the exits
// that call fadeOutAmbientLoop. The same loop left playing by the scene before goes on.
void startAmbientLoop(SceneRun& run, const std::string& key, bool fadeInCleanUp = true);
void fadeOutAmbientLoop(double ms = 1000);

// Waits a random time in [minMs, maxMs], plays `animate` (which calls its done routine), and
// starts over, for as long as the scene runs.
void playIdleCycle(const RunPtr& run, int minMs, int maxMs, std::function<void(std::function<void()> done)> animate);

// The passage that opens chapter n: raises the chapter when it is lower, saves it and plays
// its music.
void raiseChapter(int n);

}  // namespace qv::scenes
