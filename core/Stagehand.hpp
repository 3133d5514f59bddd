// The scene manager: the layers scenes live in, the fitting of the 960x640 design space to the
// screen, and changeScene, the one way from one screen to the next.
#pragma once

#include <string>

#include "core/Scene.hpp"

namespace qv {

// Arguments of an effect: the point of "zoomAndFade", the colour of "fadetocolor".
struct EffectArgs {
    float x = 0, y = 0;
    std::string color = {};
};

namespace stagehand {

// Builds the layers once and fits the root to the screen (sets yShift).
void build();
// Drops every layer (for a restart of the app in the same process).
void teardown();

extern GroupPtr stagehandView, currentView, nextView, effectView;

// Shows the named scene with the named effect; a call naming the current scene (any letter
// case), made while busy is above 0, or naming no known scene does nothing. Always true.
bool changeScene(const std::string& name, const std::string& effect = "", const EffectArgs& args = {});
// The scene on screen (the incoming one during a change is not yet current), or nullptr.
Scene* currentScene();
const std::string& currentSceneName();
// True from an accepted changeScene until its finishSceneChange.
bool changing();
// Whether entering the scene saves it as the resume location: the locations and the
// rainbow-machine cut-scene, never a front-end screen, close-up, journal page, map or hints.
bool isResumeLocation(const std::string& name);

inline constexpr double kBaseTime = 600;

}  // namespace stagehand
}  // namespace qv
