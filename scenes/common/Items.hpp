// Item ids by name: the index into the item names and the frame of the icon sheet.
#pragma once

namespace qv::scenes {

inline constexpr int itemBlankJournal = 1;
inline constexpr int itemStrangeKey = 2;
inline constexpr int itemHatchet = 3;
inline constexpr int itemFireflies = 20;
inline constexpr int itemFeather = 30;
inline constexpr int itemAcorns = 40;
inline constexpr int itemTransparentOverlay = 48;

}  // namespace qv::scenes
