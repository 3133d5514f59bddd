// Hooks between the display list and the engine that scene code does not use.
#pragma once

#include <memory>
#include <string>

#include "engine/Geometry.hpp"

namespace qv {
class Sprite;
namespace internals {
// The natural size of an image in units (its pixels), or a placeholder size when it is missing.
Vec2 imageSize(const std::string& path);
void registerSprite(const std::shared_ptr<Sprite>& sprite);
}  // namespace internals
}  // namespace qv
