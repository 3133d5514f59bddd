// Hooks between the display list and the engine that scene code does not use.
#pragma once

#include <memory>
#include <string>

#include "engine/Geometry.hpp"

namespace qv {
class DisplayObject;
class Sprite;
namespace internals {
// The natural size of an image in units (its pixels), or a placeholder size when it is missing.
Vec2 imageSize(const std::string& path);
void registerSprite(const std::shared_ptr<Sprite>& sprite);
// An object names a picture (or a mask): it starts decoding ahead of the frame that draws it.
void artNamed(const std::string& path, bool mask);
// A group that owns a scope (a scene) is being destroyed.
void sceneLeaving(DisplayObject& scene);
}  // namespace internals
}  // namespace qv
