/*
 * Swaps one scene for another across stacked layers scaled to fit the screen. changeScene filters
 * the request, raises busy, updates the saved state and HUD, and passes the scene's factory to
 * runEffect. That builds the new scene in nextView and starts the animation, and finishSceneChange
 * later puts the scene in currentView and lowers busy again. build must have run before this;
 * until then changeScene returns without doing anything.
 */
#include "core/Stagehand.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "core/HudPort.hpp"
#include "core/Saves.hpp"
#include "core/State.hpp"
#include "engine/Engine.hpp"

namespace qv::stagehand {

GroupPtr stagehandView, currentView, nextView, effectView;

namespace {

// Takes the new name as soon as the effect has started, while currentScene still returns the old
// scene until the swap.
std::string g_current = "main";
// Holds the built scene from loadNextScene until finishSceneChange puts it in place.
ScenePtr g_incoming;
bool g_changing = false;
float g_fitScale = 1;

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The casts to unsigned char matter because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isDialogueCloseUp(const std::string& name) {
    return name == "vl_closeup_frog" || name == "vl_closeup_owl" || name == "vl_closeup_mirror" ||
           name == "vl_closeup_squirrel" || name == "vl_closeup_sorceress";
}


void resetView(Group& v) {
    v.x = v.y = 0;
    v.xScale = v.yScale = 1;
    v.rotation = 0;
}

// Each accepted change has to end here exactly once, as this is the step that balances the ++busy
// in changeScene. Without it later changes would be ignored.
void finishSceneChange() {
    resetView(*currentView);
    currentView->drawFromCache = false;
    currentView->clear();  // the old scene, children last to first; its scope dies with it
    if (g_incoming) currentView->insert(g_incoming);
    g_incoming.reset();
    resetView(*nextView);
    nextView->alpha = 1;
    g_changing = false;
    --busy;
}

void loadNextScene(const SceneFactory& factory) {
    auto scope = Scope::make();
    ScenePtr scene;
    {
        // The new scope is current only while the factory runs, so what the scene starts during
        // its building belongs to that scene and ends with it.
        ScopeGuard guard(scope);
        scene = factory();
    }
    // A factory that returns null still yields an empty scene, so the scope has an owner and the
    // swap has something to insert.
    if (!scene) scene = std::make_shared<Scene>();
    scene->attachScope(scope);
    g_incoming = scene;
    nextView->insert(scene);
}

// An effect name that matches no branch, the empty default included, swaps without animation.
void runEffect(const std::string& effect, const EffectArgs& args, const SceneFactory& factory) {
    if (effect == "fade" || effect == "fadetocolor") currentView->drawFromCache = true;  // it stays still beneath
    if (effect == "fade") {
        nextView->alpha = 0;
        loadNextScene(factory);
        Engine::get().showSoon(nextView);
        transitionTo(nextView, {.alpha = 1.0f}, {.time = 800, .delay = 200, .easing = Easing::Linear, .onComplete = finishSceneChange});
    } else if (effect == "zoomAndFade") {
        nextView->alpha = 0;
        loadNextScene(factory);
        Engine::get().showSoon(nextView);
        // Doubling the scale while shifting by minus the point keeps that point still: x = 300
        // lands at 2 * 300 - 300 = 300. The picture grows around it.
        transitionTo(currentView, {.x = -args.x, .y = -args.y, .xScale = 2.0f, .yScale = 2.0f},
                     {.time = 800, .delay = 200, .easing = Easing::Linear});
        transitionTo(nextView, {.alpha = 1.0f}, {.time = 800, .delay = 200, .easing = Easing::Linear, .onComplete = finishSceneChange});
    } else if (effect == "fadetocolor") {
        nextView->alpha = 0;
        loadNextScene(factory);
        Engine::get().showSoon(nextView);
        // Dividing by the fit scale cancels the scaling of the root layer, so the cover is three
        // screens wide and high whatever the device.
        float w = 3 * float(deviceWidth) / g_fitScale, h = 3 * float(deviceHeight) / g_fitScale;
        auto cover = newRect(effectView.get(), 480, 320, w, h);
        if (args.color == "white")
            cover->setFill(1, 1, 1);
        else
            cover->setFill(0, 0, 0);
        cover->alpha = 0;
        // The swap happens at 600 ms, when the cover is opaque and hides it. The second tween then
        // uncovers the new scene from 600 to 1200 ms, with busy already lowered.
        transitionTo(cover, {.alpha = 1.0f}, {.time = kBaseTime, .easing = Easing::Linear, .onComplete = finishSceneChange});
        transitionTo(cover, {.alpha = 0.0f},
                     {.time = kBaseTime, .delay = kBaseTime, .easing = Easing::Linear, .onComplete = [cover] {
                          timerAfter(kBaseTime, [cover] { cover->removeSelf(); });
                      }});
    } else if (effect == "slideRight" || effect == "slideLeft") {
        float dir = effect == "slideRight" ? 1.0f : -1.0f;
        // For slideRight the new scene starts at x = 1440 and the old one leaves to -1440;
        // slideLeft mirrors both.
        nextView->x = 1440 * dir;
        loadNextScene(factory);
        TweenOptions o{.time = kBaseTime + 400, .delay = 200, .easing = Easing::InOutQuad};
        transitionTo(currentView, {.x = -1440 * dir}, o);
        o.onComplete = finishSceneChange;  // after the old scene's last step, in the same frame
        transitionTo(nextView, {.x = 0.0f}, o);
    } else if (effect == "slideUp" || effect == "slideDown") {
        float dir = effect == "slideUp" ? -1.0f : 1.0f;
        // For slideUp dir is -1, so the new scene starts at y = -726 and the old one leaves to
        // 726.
        nextView->y = 726 * dir;
        loadNextScene(factory);
        TweenOptions o{.time = 1.5 * kBaseTime, .delay = 200, .easing = Easing::InOutQuad};
        transitionTo(currentView, {.y = -726 * dir}, o);
        o.onComplete = finishSceneChange;
        transitionTo(nextView, {.y = 0.0f}, o);
    } else {
        loadNextScene(factory);
        timerAfter(0, finishSceneChange);  // the swap happens on the next frame
    }
}

}  // namespace

void build() {
    Group& stage = Engine::get().stage();
    stagehandView = newGroup(&stage);
    currentView = newGroup(stagehandView);
    nextView = newGroup(stagehandView);
    effectView = newGroup(stagehandView);
    // A placeholder until the first change, when finishSceneChange clears it along with the rest
    // of currentView.
    auto sizer = newImage(currentView, "images/sizer.png", 1440, 726);
    sizer->x = 480;
    sizer->y = 320;

    float w = float(deviceWidth), h = float(deviceHeight);
    float scale, offsetX = 0, offsetY = 0;
    // 1.5 is 960 / 640. Wider screens fit by height and centre sideways: 1136x726 gives scale
    // 1.134 and offsetX 23.5. The others fit by width and centre vertically.
    if (w / h > 1.5f) {
        scale = h / 640;
        offsetX = (w - 960 * scale) / 2;
    } else {
        scale = w / 960;
        offsetY = (h - 640 * scale) / 2;
    }
    stagehandView->x = offsetX;
    stagehandView->y = offsetY;
    stagehandView->xScale = stagehandView->yScale = scale;
    g_fitScale = scale;
    // startUp resets the globals, yShift among them, before it calls build; the other order would
    // lose this value. A 960x800 screen has offsetY 80, which is capped to 42.
    yShift = std::min(offsetY, 42.0f);
    g_current = "main";
    g_incoming.reset();
    g_changing = false;
}

void teardown() {
    // Goes from the inner layers out, so the root is removed last.
    for (auto* v : {&effectView, &nextView, &currentView, &stagehandView})
        if (*v) (*v)->removeSelf();
    stagehandView = currentView = nextView = effectView = nullptr;
    g_incoming.reset();
    g_changing = false;
    g_current = "main";
}

bool changeScene(const std::string& name, const std::string& effect, const EffectArgs& args) {
    if (!stagehandView) return true;
    if (equalsIgnoringCase(name, g_current)) return true;
    if (busy > 0) return true;
    const SceneFactory* factory = findScene(name);
    if (!factory) {
        // Remembers the names already reported, so a repeated request for an unknown scene prints
        // one line only.
        static std::set<std::string> reported;
        if (reported.insert(name).second) std::fprintf(stderr, "quorvane: no scene named \"%s\"\n", name.c_str());
        return true;
    }
    // Raised before the factory runs, so a changeScene called while the new scene builds is
    // ignored.
    ++busy;
    g_changing = true;
    // The change belongs to the core: leaving the old scene must not cancel it.
    ScopeGuard core(Scope::root());

    // Journal pages, the map and the hints leave returnScene alone, so it still names the scene
    // they were opened from.
    if (!contains(name, "journal") && name != "map" && name != "hints") returnScene = name;
    if (isResumeLocation(name)) {
        userSettings[4] = Value(name);
        saveUserSettings();
    }
    if (contains(name, "closeup")) {
        isCloseUp = true;
        // The dialogue close-ups leave the back button as it was, neither showing nor hiding it.
        if (!isDialogueCloseUp(name)) callHud(hudPort().showBackButton);
    } else {
        isCloseUp = false;
        callHud(hudPort().hideBackButton);
    }
    if (name == "vl_ending") callHud(hudPort().changeHUDfromGameToMenu);
    callHud(hudPort().clearText);
    callHud(hudPort().lowerInventory);

    SceneFactory make = *factory;  // the registry may change while the scene builds
    runEffect(effect, args, make);
    // Set after the build, so a factory that asks currentSceneName still gets the scene being
    // left.
    g_current = name;
    return true;
}

Scene* currentScene() {
    if (!currentView || currentView->numChildren() == 0) return nullptr;
    auto first = currentView->child(0);
    // The cast gives nullptr while the first child is no Scene, as with the sizer image before the
    // first change.
    return dynamic_cast<Scene*>(first.get());
}

const std::string& currentSceneName() { return g_current; }

bool changing() { return g_changing; }

// The listed parts match anywhere in a name: "vl_closeup_owl" is refused for "closeup", while
// "vl_intro1" contains none and is accepted. A new location whose name happens to contain "map" or
// "story" would not be saved. Only "splash" is compared whole.
bool isResumeLocation(const std::string& name) {
    if (name == "splash") return false;
    for (const char* part : {"title", "mainmenu", "options", "othergames", "instructions", "story", "journal", "closeup",
                             "map", "hints", "selectlanguage", "credits2", "ending"})
        if (contains(name, part)) return false;
    return true;
}


}  // namespace qv::stagehand
