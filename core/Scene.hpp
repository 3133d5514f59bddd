// A scene: the display group one screen of the game builds, found by its name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Display.hpp"

namespace qv {

class Scene : public Group {
public:
    // Stops the scene's per-frame work and idle loops and fades its looping sound; whoever
    // leaves the scene calls it first.
    std::function<void()> cleanUp;
    // Journal pages: turn to the page with the given key.
    std::function<void(const std::string&)> goToNextJournalPage, goToPrevJournalPage;

protected:
    // The scene's routines often hold the scene's own parts: dropping them frees the scene.
    void destroy() override {
        cleanUp = nullptr;
        goToNextJournalPage = goToPrevJournalPage = nullptr;
        Group::destroy();
    }
};
using ScenePtr = std::shared_ptr<Scene>;
using SceneFactory = std::function<ScenePtr()>;

void registerScene(const std::string& name, SceneFactory factory);
const SceneFactory* findScene(const std::string& name);
std::vector<std::string> sceneNames();

// Registers a scene from a static initialiser: `static SceneRegistration r("vl_intro1", vl_intro1);`
struct SceneRegistration {
    SceneRegistration(const std::string& name, SceneFactory factory) { registerScene(name, std::move(factory)); }
};

}  // namespace qv
