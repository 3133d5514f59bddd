/*
 * Plays one page curl from a single number, the driver's x, and then changes the scene. start()
 * builds the layers, launches two consecutive moves of the driver and adds a frame listener; on
 * each frame apply() turns the driver's x into angles, offsets and fades through curlPose() and
 * writes them to the layers. The position of the highlight's mask comes from elsewhere, a table of
 * points interpolated once and stepped by pathIndex_. When the second move completes, end() draws
 * the last pose, releases busy and the listener, and opens the next screen.
 */
#include "journal/PageTurn.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Stagehand.hpp"
#include "core/State.hpp"
#include "journal/Journal.hpp"

namespace qv::journal {

namespace {

// The fold masks are applied larger than their art (1136 x 726): nothing shows outside a mask,
// and the whole spread must lie inside them at every angle of the fold.
constexpr float kFoldMaskWidth = 2272, kFoldMaskHeight = 2178;
constexpr float kScreenMaskWidth = 1136, kScreenMaskHeight = 726;
constexpr float kHighlightMaskWidth = kPageWidth, kHighlightMaskHeight = kPageHeight;

// The recorded sweeps, by point number: the points the curve must pass through.
struct Knot {
    int point;
    Vec2 forward, back;
};
// Points are 1-based and must rise strictly, since smoothThrough() divides by their differences.
// The first is 1 and the last equals kHighlightPathPoints, so sampling stays inside the table.
constexpr Knot kKnots[] = {
    {1, {1180, 824}, {-220, 824}},           {2, {1179.76f, 821.60f}, {-219.79f, 821.85f}},
    {3, {1172.49f, 776.07f}, {-212.42f, 775.75f}}, {10, {1133.80f, 666.13f}, {-179.86f, 678.89f}},
    {20, {1028.30f, 517.93f}, {-80.13f, 530.46f}}, {30, {868.04f, 395.84f}, {79.13f, 403.16f}},
    {40, {671.80f, 319.73f}, {270.79f, 324.12f}},  {49, {472.05f, 297.30f}, {468.73f, 297.32f}},
    {50, {447.65f, 297.90f}, {490.06f, 297.32f}},  {56, {317.49f, 313.36f}, {632.66f, 311.46f}},
    {57, {315.34f, 313.79f}, {644.65f, 313.79f}},  {60, {305.09f, 315.93f}, {655, 315.95f}},
    {66, {284.59f, 320.61f}, {675.70f, 320.68f}},
};

// A shape-preserving cubic through the knots (no overshoot where the sweep slows down sharply).
std::vector<float> smoothThrough(const std::vector<float>& t, const std::vector<float>& v, int samples) {
    // h holds the interval widths, d the slopes between neighbouring knots and m the tangent at
    // each knot. At least two knots are needed, or the end tangents have no slope to copy.
    size_t n = t.size();
    std::vector<float> h(n - 1), d(n - 1), m(n);
    for (size_t k = 0; k + 1 < n; ++k) {
        h[k] = t[k + 1] - t[k];
        d[k] = (v[k + 1] - v[k]) / h[k];
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (size_t k = 1; k + 1 < n; ++k) {
        // At a turning point or beside a flat stretch the tangent is 0, which stops the curve from
        // passing the knot's value and keeps a zero slope out of the divisions below. The forward
        // y does this at point 49, where 319.73, 297.30, 297.90 falls and then rises.
        if (d[k - 1] * d[k] <= 0) {
            m[k] = 0;
        } else {
            // A weighted harmonic mean leans towards the gentler slope: with equal widths, slopes
            // 1 and 3 give 1.5 rather than 2.
            float w1 = 2 * h[k] + h[k - 1], w2 = h[k] + 2 * h[k - 1];
            m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
        }
    }
    std::vector<float> out;
    // The samples only rise, so k never has to go back; the k + 2 < n test keeps k + 1 a valid
    // knot in the last interval.
    size_t k = 0;
    for (int i = 1; i <= samples; ++i) {
        float x = float(i);
        while (k + 2 < n && x > t[k + 1]) ++k;
        // x = 35 lies between points 30 and 40, so s = 0.5: both values weigh 0.5, and the
        // tangents count 0.125 and -0.125 times the width.
        float s = (x - t[k]) / h[k], s2 = s * s, s3 = s2 * s;
        out.push_back((2 * s3 - 3 * s2 + 1) * v[k] + (s3 - 2 * s2 + s) * h[k] * m[k] + (-2 * s3 + 3 * s2) * v[k + 1] +
                      (s3 - s2) * h[k] * m[k + 1]);
    }
    return out;
}

std::array<Vec2, kHighlightPathPoints> recordedPath(TurnDirection direction) {
    std::vector<float> t, xs, ys;
    for (const Knot& k : kKnots) {
        const Vec2& p = direction == TurnDirection::Forward ? k.forward : k.back;
        t.push_back(float(k.point));
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    auto x = smoothThrough(t, xs, kHighlightPathPoints), y = smoothThrough(t, ys, kHighlightPathPoints);
    std::array<Vec2, kHighlightPathPoints> path;
    for (size_t i = 0; i < path.size(); ++i) path[i] = {x[i], y[i]};
    // Put the recorded values back exactly, as the interpolation can miss them by float rounding.
    for (const Knot& k : kKnots) path[size_t(k.point - 1)] = direction == TurnDirection::Forward ? k.forward : k.back;
    return path;
}

}  // namespace

const std::array<Vec2, kHighlightPathPoints>& highlightPath(TurnDirection direction) {
    // Both paths are computed on the first call, whichever direction is asked for; being static,
    // they keep the returned reference valid.
    static const auto forward = recordedPath(TurnDirection::Forward), back = recordedPath(TurnDirection::Back);
    return direction == TurnDirection::Forward ? forward : back;
}

// Depends on its arguments alone. Forward X runs from 874 to 480: at 677, t is 0.5, so the fold
// stands at 22.5, the sheet at 45 and the picture at -197, with shadow and highlight at full
// alpha.
CurlPose curlPose(TurnDirection direction, float X) {
    CurlPose p;
    if (direction == TurnDirection::Forward) {
        float t = (X - kSpine) / kPageWidth;                // 1 at the outer edge, 0 at the spine
        float f = std::floor(X - kSpine) / kPageWidth;
        float r = 45 * t;
        // An r of 8.5 is kept, 7 becomes 3 and 2 stays 2.
        p.foldAngle = r > 8 ? r : std::min(3.0f, r);     // the fold snaps flatter near the spine
        p.sheetAngle = 90 * t;
        p.pictureX = X - kRightEdge;
        p.edgeAngle = r;
        // The shadow keeps full alpha until f drops to 0.5 and the highlight until 0.3; both then
        // fade to 0 at the spine. The 0.1 floors keep the widths above zero.
        p.shadowAlpha = std::min(1.0f, 2 * f);
        p.shadowXScale = std::max(0.1f, 2 * f);
        p.highlightAlpha = std::min(1.0f, f / 0.3f);
        p.highlightXScale = std::max(0.1f, 1.5f - f);
    } else {
        float u = (X - kLeftEdge) / kPageWidth;             // 0 at the outer edge, 1 at the spine
        // X lies left of the spine here, so dividing by the negated width makes g run from 1 down
        // to 0, as f does above.
        float g = std::floor(X - kSpine) / -kPageWidth;
        float r = -45 + 45 * u;
        p.foldAngle = r < -8 ? r : std::max(-3.0f, r);
        p.sheetAngle = -90 + 90 * u;
        p.pictureX = X - kLeftEdge;
        p.edgeAngle = r;
        p.shadowAlpha = std::min(1.0f, 2 * g);
        p.shadowXScale = std::max(0.1f, 2 * g);
        p.highlightAlpha = std::min(1.0f, g / 0.3f);
        p.highlightXScale = std::max(0.1f, 1.5f - g);
    }
    return p;
}

// direction_ must already be set. The layers are created bottom to top: uncovered half, shadow,
// sheet, highlight. Their angles are those curlPose() gives at the outer edge, 45 and 90 in size,
// so apply() takes over from the same pose.
void PageTurn::build(const std::string& key) {
    bool forward = direction_ == TurnDirection::Forward;
    float edge = forward ? kRightEdge : kLeftEdge;
    float side = forward ? 1.0f : -1.0f;  // the backward turn is the mirror image about the spine

    turnGroup_ = newGroup(&screen_);

    // The half of the next page that the sheet uncovers.
    pageLayer_ = newGroup(turnGroup_);
    auto uncovered = forward ? newRightHalf(pageLayer_.get(), key) : newLeftHalf(pageLayer_.get(), key);
    uncovered->x = kSpine;
    uncovered->y = kPageBottom;
    pageLayer_->setMask(forward ? "images/pageflip_right_mask.png" : "images/pageflip_left_mask.png", kFoldMaskWidth,
                        kFoldMaskHeight);
    pageLayer_->setMaskPosition(edge, kPageBottom);
    pageLayer_->setMaskRotation(45 * side);

    shadowLayer_ = newGroup(turnGroup_);
    shadow_ = newImage(shadowLayer_.get(), forward ? "images/pageflip_shadowright.png" : "images/pageflip_shadowleft.png",
                       100, 900);
    shadow_->anchorX = forward ? 0.0f : 1.0f;
    shadow_->anchorY = 0.5f;
    shadow_->yScale = 1.5f;
    shadow_->x = edge;
    shadow_->y = kPageBottom;
    shadow_->rotation = 45 * side;
    shadowLayer_->setMask(forward ? "images/pageflip_shadowright_mask.png" : "images/pageflip_shadowleft_mask.png",
                          kScreenMaskWidth, kScreenMaskHeight);
    shadowLayer_->setMaskPosition(480, 320);

    // The turning sheet: the other half of the next page on its back.
    sheetLayer_ = newGroup(turnGroup_);
    sheet_ = newGroup(sheetLayer_);
    sheet_->x = edge;
    sheet_->y = kPageBottom;
    sheet_->rotation = 90 * side;
    sheetPicture_ = forward ? newLeftHalf(sheet_.get(), key) : newRightHalf(sheet_.get(), key);
    // The helpers anchor a half on its spine side; the sheet needs the opposite edge as its
    // corner, while the bottom anchor they set is kept.
    sheetPicture_->anchorX = forward ? 0.0f : 1.0f;  // its corner at the fold, in the sheet's own units
    sheetPicture_->x = 0;
    sheetPicture_->y = 0;
    sheetLayer_->setMask(forward ? "images/pageflip_left_mask.png" : "images/pageflip_right_mask.png", kFoldMaskWidth,
                         kFoldMaskHeight);
    sheetLayer_->setMaskPosition(edge, kPageBottom);
    sheetLayer_->setMaskRotation(45 * side);

    highlightLayer_ = newGroup(turnGroup_);
    highlight_ = newImage(highlightLayer_.get(),
                          forward ? "images/pageflip_highlightright.png" : "images/pageflip_highlightleft.png", kPageWidth,
                          kPageHeight);
    highlight_->anchorX = forward ? 1.0f : 0.0f;
    highlight_->anchorY = 0.6f;
    highlight_->yScale = 2;
    highlight_->x = edge;
    highlight_->y = kPageBottom;
    highlight_->rotation = 45 * side;
    highlightLayer_->setMask("images/pageflip_highlight_mask.png", kHighlightMaskWidth, kHighlightMaskHeight);
    const Vec2& first = highlightPath(direction_)[0];
    highlightLayer_->setMaskPosition(first.x, first.y);
    highlightLayer_->setMaskRotation(90 * side);

    driver_ = newRect(turnGroup_.get(), edge, kPageBottom, 50, 50);
    driver_->alpha = 0;

    turnGroup_->setMask("images/journalgroupmask.png", kScreenMaskWidth, kScreenMaskHeight);
    turnGroup_->setMaskPosition(480, 320);
}

void PageTurn::start(TurnDirection direction, const std::string& key) {
    if (turning_) return;  // a turn is never interrupted
    // Entered before build(), so that the transitions and the listener made below belong to the
    // screen's scope and not to the caller's.
    ScopeGuard inScreen(scope_);
    direction_ = direction;
    bool forward = direction == TurnDirection::Forward;
    ++busy;
    build(key);
    turning_ = true;

    // The callbacks hold the turn weakly: they do not keep it alive, and do nothing once it is
    // gone.
    std::weak_ptr<PageTurn> self = weak_from_this();
    // Forward goes from 874 to 490 in 900 ms, then to 480 in 150; back goes from 86 to 470, then
    // to 480. The second move's delay equals the first one's time, so they never overlap.
    transitionTo(driver_, {.x = forward ? 490.0f : 470.0f}, {.time = kSwingTime, .easing = Easing::OutQuad});
    transitionTo(driver_, {.x = kSpine},
                 {.time = kSettleTime,
                  .delay = kSwingTime,
                  .easing = forward ? Easing::InOutQuad : Easing::Linear,
                  .onComplete = [self] {
                      if (auto turn = self.lock()) turn->end();
                  }});
    listener_ = addFrameListener([self, forward] {
        auto turn = self.lock();
        if (!turn) return;
        if (forward)
            turn->animatePageTurnNext();
        else
            turn->animatePageTurnPrev();
    });
}

void PageTurn::animatePageTurnNext() {
    if (turning_) apply();
}

void PageTurn::animatePageTurnPrev() {
    if (turning_) apply();
}

void PageTurn::apply() {
    float X = driver_->x;
    CurlPose p = curlPose(direction_, X);
    pageLayer_->setMaskPosition(X, kPageBottom);
    pageLayer_->setMaskRotation(p.foldAngle);
    // At the spine the forward offset is -394 and the sheet is unrotated, so the picture spans 86
    // to 480, exactly the left page's place.
    sheetPicture_->x = p.pictureX;
    sheet_->x = X;
    sheet_->y = kPageBottom;
    sheet_->rotation = p.sheetAngle;
    sheetLayer_->setMaskPosition(X, kPageBottom);
    sheetLayer_->setMaskRotation(p.foldAngle);
    shadow_->x = X;
    shadow_->rotation = p.edgeAngle;
    shadow_->alpha = p.shadowAlpha;
    shadow_->xScale = p.shadowXScale;
    highlight_->x = X;
    highlight_->rotation = p.edgeAngle;
    highlight_->alpha = p.highlightAlpha;
    highlight_->xScale = p.highlightXScale;
    // The highlight's mask steps along its path once a frame, whatever the driver does.
    const Vec2& at = highlightPath(direction_)[size_t(pathIndex_ - 1)];
    highlightLayer_->setMaskPosition(at.x, at.y);
    highlightLayer_->setMaskRotation(p.sheetAngle);
    // The index is 1-based and stops at 66, so any further frames hold the last point instead of
    // reading past the array.
    pathIndex_ = std::min(pathIndex_ + 1, kHighlightPathPoints);
}

void PageTurn::end() {
    // Keeps busy from being lowered twice for one turn.
    if (!turning_) return;
    apply();  // the driver is at the spine: the last frame shows the page at rest
    --busy;
    turning_ = false;
    removeFrameListener(listener_);
    listener_ = 0;
    // The setting, not the key given to start(), decides which screen opens. It is 1-based: 3
    // opens element 2. Values below 1 are rejected before the cast to size_t, where a negative
    // would wrap to a huge number; when out of range, the turn still finishes but no scene
    // changes.
    int position = userSettings[6].integer(1);
    if (position < 1 || size_t(position) > unlockedJournalPages.size()) return;
    stagehand::changeScene("journal_" + unlockedJournalPages[size_t(position - 1)]);
}

}  // namespace qv::journal
