// The whole game started headless, with helpers to enter a scene, touch it and find its parts.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

#include "core/Hud.hpp"
#include "core/Saves.hpp"
#include "core/Stagehand.hpp"
#include "engine/Audio.hpp"
#include "tests/core/CoreFixture.hpp"

namespace qv::test {

class SceneFixture : public QuietCoreFixture {
protected:
    // Enters the scene with no effect and lets the change finish.
    void enter(const std::string& scene) {
        settle();
        stagehand::changeScene(scene);
        settle();
    }
    // Enters the scene and stops on the frame on which it has come in, before its own timers run.
    void enterNow(const std::string& scene) {
        settle();
        stagehand::changeScene(scene);
        steps(1);
    }
    static void run(double ms) {
        double end = now() + ms;
        while (now() < end - 0.001) steps(1);
    }
    static void tap(float x, float y) { tapDesign(x, y); }
    // The first object of the current scene drawn from this image, or nullptr.
    static DisplayObject* image(const std::string& path, int nth = 1) {
        DisplayObject* found = nullptr;
        Scene* s = stagehand::currentScene();
        if (!s) return nullptr;
        forEachObject(*s, [&](DisplayObject& o) {
            if (!found && o.kind == DisplayObject::Kind::Image && static_cast<Image&>(o).path == path && --nth == 0) found = &o;
        });
        return found;
    }
    // Sets the slots and saves them, as earlier play would have.
    static void given(std::initializer_list<int> slots) {
        for (int s : slots) gameData[size_t(s)] = Value(true);
        saveGameData();
    }
    // The slot's line in the saved table.
    std::string savedSlot(int slot) const {
        std::istringstream in(read("gamedata.txt"));
        std::string line;
        for (int k = 1; k <= slot && std::getline(in, line); ++k) {
        }
        return line;
    }
    static Text* textShowing(const std::string& s) {
        Text* found = nullptr;
        if (Scene* scene = stagehand::currentScene())
            forEachObject(*scene, [&](DisplayObject& o) {
                if (!found && o.kind == DisplayObject::Kind::Text && static_cast<Text&>(o).text() == s) found = static_cast<Text*>(&o);
            });
        return found;
    }
};

}  // namespace qv::test
