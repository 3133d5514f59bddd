// The page curl: a sheet lifts at the outer edge and swings over the spine, cut along a moving
// fold by masks, with a shadow and a glossy highlight. An invisible driver moves from the outer
// edge to the spine, and every part of the curl is derived from its x each frame.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/Scene.hpp"
#include "engine/Display.hpp"
#include "engine/Engine.hpp"
#include "engine/Geometry.hpp"

namespace qv::journal {

enum class TurnDirection { Forward, Back };

// Where everything of the curl stands for one driver x.
struct CurlPose {
    float foldAngle = 0;   // the fold masks of the page and sheet layers
    float sheetAngle = 0;  // the sheet, and the highlight mask
    float pictureX = 0;    // the picture's corner inside the sheet
    float edgeAngle = 0;   // the shadow and the highlight
    float shadowAlpha = 0, shadowXScale = 0;
    float highlightAlpha = 0, highlightXScale = 0;
};
CurlPose curlPose(TurnDirection direction, float driverX);

// The highlight mask's recorded sweep, one point a frame.
inline constexpr int kHighlightPathPoints = 66;
const std::array<Vec2, kHighlightPathPoints>& highlightPath(TurnDirection direction);

inline constexpr double kSwingTime = 900, kSettleTime = 150;

class PageTurn : public std::enable_shared_from_this<PageTurn> {
public:
    PageTurn(Group& screen, ScopePtr scope) : screen_(screen), scope_(std::move(scope)) {}
    // Builds the curl from the page with the given key and plays it; at its end the journal
    // changes to the page now shown by the HUD.
    void start(TurnDirection direction, const std::string& key);
    bool turning() const { return turning_; }

private:
    void build(const std::string& key);
    void animatePageTurnNext();
    void animatePageTurnPrev();
    void apply();
    void end();

    Group& screen_;
    ScopePtr scope_;
    TurnDirection direction_ = TurnDirection::Forward;
    bool turning_ = false;
    int pathIndex_ = 1;
    ListenerId listener_ = 0;
    GroupPtr turnGroup_, pageLayer_, shadowLayer_, sheetLayer_, sheet_, highlightLayer_;
    std::shared_ptr<Image> sheetPicture_, shadow_, highlight_;
    std::shared_ptr<Shape> driver_;
};

}  // namespace qv::journal
