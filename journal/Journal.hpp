// The journal: one screen per page found, showing the page's two halves as an open book, and
// the page curl that turns from one screen to the next.
#pragma once

#include <memory>
#include <string>

#include "core/Scene.hpp"
#include "engine/Display.hpp"

namespace qv::journal {

// The open book, in design units.
inline constexpr float kSpine = 480;
inline constexpr float kLeftEdge = 86;
inline constexpr float kRightEdge = 874;
inline constexpr float kPageWidth = 394;  // kRightEdge - kSpine = kSpine - kLeftEdge
inline constexpr float kPageHeight = 612;
inline constexpr float kPageBottom = 627;

std::string leftPicture(const std::string& key);   // "images/journal_page3_left.jpg"
std::string rightPicture(const std::string& key);  // "images/journal_page3_right.jpg"

// A page half, anchored at its bottom corner on the spine side.
std::shared_ptr<Image> newLeftHalf(Group* parent, const std::string& key);
std::shared_ptr<Image> newRightHalf(Group* parent, const std::string& key);

// The screen of one page: "journal_" followed by its key.
ScenePtr journalPage(const std::string& key);

}  // namespace qv::journal
