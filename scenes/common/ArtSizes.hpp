// Sizes of the pieces of art whose size the scenes do not state: each is drawn at this size,
// and a placeholder of this size stands in while the art is missing.
#pragma once

namespace qv::scenes {

struct ArtSize {
    float w, h;
};

inline constexpr ArtSize kContinueButton{220, 64};
// The two glows of the shrine square's orb, which the garden's flower case shows too.
inline constexpr ArtSize kOrbGlow1{200, 200};
inline constexpr ArtSize kOrbGlow2{260, 260};
// The bedroom.
inline constexpr ArtSize kIntro1Portal{300, 330};
inline constexpr ArtSize kIntro1Wall{250, 240};
inline constexpr ArtSize kIntro1LightBeam{240, 160};
inline constexpr ArtSize kIntro1Block{100, 420};
// The mantel's symbol tiles.
inline constexpr ArtSize kMantelTile{128, 128};
// The second room.
inline constexpr ArtSize kIntro2Painting{150, 120};
inline constexpr ArtSize kIntro2Nook{150, 120};
inline constexpr ArtSize kIntro2Overlay{90, 70};
// The chest close-up.
inline constexpr ArtSize kCrateKey{60, 150};
inline constexpr ArtSize kCrateBlock{110, 110};
inline constexpr ArtSize kCrateKeyHandle{80, 80};
inline constexpr ArtSize kCrateJunk{140, 100};

}  // namespace qv::scenes
