/*
 * Builds and keeps the tree of objects on screen: groups own their children through shared
 * pointers, and a child points back with a plain parent_ that is cleared on detaching. The
 * construction functions make an object and insert it; removal detaches it and marks it removed
 * for good, after which inserting, touches and playing do nothing. Touch handlers run under the
 * scope that was current when they were set. Sprites work out their frame from the clock, and text
 * is measured in pixels but sized in units.
 */
#include "engine/Display.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/EngineInternals.hpp"

namespace qv {

namespace {
long g_live = 0;
}

// ---- scopes --------------------------------------------------------------------------------

const ScopePtr& Scope::root() {
    static ScopePtr r = Scope::make();
    return r;
}

namespace {
ScopePtr& currentScopeSlot() {
    static ScopePtr c = Scope::root();
    return c;
}
}  // namespace

const ScopePtr& Scope::current() { return currentScopeSlot(); }

// previous_ copies the slot before it is overwritten, so guards must end in the reverse order of
// their making, as locals do. A null scope falls back to the root.
ScopeGuard::ScopeGuard(ScopePtr scope) : previous_(currentScopeSlot()) {
    currentScopeSlot() = scope ? std::move(scope) : Scope::root();
}
ScopeGuard::~ScopeGuard() { currentScopeSlot() = std::move(previous_); }

// ---- DisplayObject -------------------------------------------------------------------------

DisplayObject::DisplayObject(Kind k) : kind(k) { ++g_live; }
DisplayObject::~DisplayObject() { --g_live; }
long DisplayObject::liveCount() { return g_live; }

void DisplayObject::removeSelf() {
    if (removed_) return;
    auto keep = shared_from_this();  // the parent's reference goes first
    if (parent_) parent_->detach(this);
    destroy();
}

void DisplayObject::destroy() {
    if (removed_) return;
    // Set first, so that a call coming back here while callbacks and transitions are dropped
    // returns at once.
    removed_ = true;
    parent_ = nullptr;
    touch_ = nullptr;
    touchScope_ = nullptr;
    // Callbacks often hold the object itself or its relatives: dropping them breaks the cycles.
    if (auto* sprite = dynamic_cast<Sprite*>(this)) sprite->onSequenceEnd = nullptr;
    if (auto* custom = dynamic_cast<CustomObject*>(this)) custom->draw = nullptr;
    if (focus() == this) setFocus(nullptr);
    cancelTransitionsOf(this);
}

void DisplayObject::toFront() {
    if (!parent_) return;
    Group* p = parent_;
    p->insert(shared_from_this());
}

void DisplayObject::toBack() {
    if (!parent_) return;
    Group* p = parent_;
    auto self = shared_from_this();
    p->insert(0, self);
}

void DisplayObject::setMask(const std::string& image, float w, float h) {
    if (removed_) return;
    mask_ = std::make_unique<MaskState>();
    mask_->image = image;
    mask_->width = w;
    mask_->height = h;
    internals::artNamed(image, true);
}

void DisplayObject::clearMask() { mask_.reset(); }

void DisplayObject::setMaskPosition(float mx, float my) {
    if (!mask_) return;
    mask_->x = mx;
    mask_->y = my;
}

void DisplayObject::setMaskRotation(float degrees) {
    if (mask_) mask_->rotation = degrees;
}

// The scope current now is kept with the handler: once it is cancelled the handler no longer runs,
// and during a touch that scope is made current again.
void DisplayObject::onTouch(TouchHandler handler) {
    if (removed_) return;
    touch_ = std::move(handler);
    touchScope_ = Scope::current();
}

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
    if (removed_ || !touch_) return false;
    if (touchScope_ && touchScope_->cancelled()) return false;
    auto keep = shared_from_this();
    TouchHandler handler = touch_;  // the handler may replace itself or remove the object
    ScopeGuard guard(touchScope_);
    TouchEvent ev = e;
    ev.target = this;
    return handler(ev);
}

// Scale applies first, then rotation, then the move: with x 100, xScale 2 and no rotation, local
// 10 lands on 120.
Affine DisplayObject::localTransform() const {
    return Affine::translate(x, y) * Affine::rotation(rotation) * Affine::scaling(xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
    Affine m = localTransform();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Vec2 DisplayObject::contentToLocal(float cx, float cy) const { return contentTransform().inverse().apply({cx, cy}); }
Vec2 DisplayObject::localToContent(float lx, float ly) const { return contentTransform().apply({lx, ly}); }

bool DisplayObject::containsLocal(Vec2 p) const {
    Vec2 o = boxOrigin();
    return p.x >= o.x && p.x <= o.x + width && p.y >= o.y && p.y <= o.y + height;
}

// ---- Group ---------------------------------------------------------------------------------

void Group::insert(const ObjectPtr& child) { insert(children_.size(), child); }

// Moves the child here from any parent it has, but refuses removed objects, the group itself and
// its ancestors. index counts the list without the child: in [a, b, c], inserting a at 2 gives [b,
// c, a].
void Group::insert(size_t index, const ObjectPtr& child) {
    if (removed() || !child || child->removed() || child.get() == this) return;
    for (DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get()) return;  // would make a cycle
    // child may refer to an element of the very list that detach() erases from, so a copy is
    // needed to keep it alive.
    ObjectPtr keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + std::ptrdiff_t(index), keep);
    keep->parent_ = this;
}

void Group::detach(DisplayObject* c) {
    auto it = std::find_if(children_.begin(), children_.end(), [c](const ObjectPtr& p) { return p.get() == c; });
    if (it == children_.end()) return;
    ObjectPtr keep = *it;  // released when the caller is done with it
    children_.erase(it);
    keep->parent_ = nullptr;
}

void Group::clear() {
    // Each child leaves the list before it is destroyed, so whatever its destruction sets off
    // finds a consistent list, and the loop holds no iterator.
    while (!children_.empty()) {
        ObjectPtr last = children_.back();
        children_.pop_back();
        last->parent_ = nullptr;
        last->destroy();
    }
}

// The scene hook runs while the children are still attached, the scope is cancelled before they
// go, and the group itself is marked removed last.
void Group::destroy() {
    if (removed()) return;
    if (scope_) {
        internals::sceneLeaving(*this);  // a scene: its art is kept a while for a walk back
        scope_->cancel();
    }
    clear();
    DisplayObject::destroy();
}

// A group has no box of its own: it contains a point when a child does, tested in the child's
// coordinates. Hidden children count only if they are hit-testable.
bool Group::containsLocal(Vec2 p) const {
    for (const auto& c : children_) {
        if (!c->isVisible && !c->isHitTestable) continue;
        Affine m = c->localTransform();
        if (m.a * m.d - m.b * m.c == 0) continue;  // scaled to nothing: its inverse would map every point to its centre
        Vec2 q = m.inverse().apply(p);
        if (c->containsLocal(q)) return true;
    }
    return false;
}

// ---- Image, sheets, sprites ----------------------------------------------------------------

Image::Image(std::string p, float w, float h) : DisplayObject(Kind::Image), path(std::move(p)) {
    width = w;
    height = h;
}

// Frames count from 1, left to right and then down, and n is clamped. Frames of 100x50 with border
// 1 on a sheet 408 wide make 4 columns, so frame 6 starts at 103, 53. Without a sheet width they
// are taken as one row.
void ImageSheet::frameRect(int n, float& fx, float& fy, float& fw, float& fh) const {
    int cellW = frameWidth + 2 * border, cellH = frameHeight + 2 * border;
    int cols = std::max(1, (sheetWidth > 0 ? sheetWidth : cellW * std::max(numFrames, 1)) / std::max(cellW, 1));
    n = std::clamp(n, 1, std::max(numFrames, 1)) - 1;
    fx = float((n % cols) * cellW + border);
    fy = float((n / cols) * cellH + border);
    fw = float(frameWidth);
    fh = float(frameHeight);
}

Sprite::Sprite(SheetPtr s, std::vector<SpriteSequence> seqs, float w, float h)
    : DisplayObject(Kind::Sprite), sheet(std::move(s)), sequences_(std::move(seqs)) {
    // Guarantees at least one sequence, since other methods index sequences_ unchecked. The
    // default runs through the whole sheet, endlessly, at 30 frames a second.
    if (sequences_.empty()) sequences_.push_back({"default", 1, sheet ? sheet->numFrames : 1, {}, 0, 0});
    width = w > 0 ? w : float(sheet ? sheet->frameWidth : 0);
    height = h > 0 ? h : float(sheet ? sheet->frameHeight : 0);
}

static int sequenceLength(const SpriteSequence& s) { return s.frames.empty() ? std::max(1, s.count) : int(s.frames.size()); }

// Leaves the sprite stopped on the first frame, so play() must follow. An unknown name changes
// nothing, and of equal names the first wins.
void Sprite::setSequence(const std::string& n) {
    for (size_t i = 0; i < sequences_.size(); ++i)
        if (sequences_[i].name == n) {
            seq_ = i;
            frameIndex_ = 0;
            playing_ = false;
            ended_ = false;
            return;
        }
}

void Sprite::play() {
    if (removed() || playing_) return;
    playing_ = true;
    ended_ = false;
    startTime_ = now();
    startIndex_ = frameIndex_;
}

void Sprite::pause() {
    advance(now());
    playing_ = false;
}

// Takes a frame counted from 1 within the sequence; in one of 8, 12 becomes 8. Resetting the start
// makes a playing sprite carry on from there.
void Sprite::setFrame(int i) {
    frameIndex_ = std::clamp(i - 1, 0, sequenceLength(sequences_[seq_]) - 1);
    startTime_ = now();
    startIndex_ = frameIndex_;
}

int Sprite::frame() const { return frameIndex_ + 1; }

// Gives the sheet's own frame number: start 5 at index 2 is 7, while the list 3, 9 at index 1 is
// 9.
int Sprite::sheetFrame() const {
    const SpriteSequence& s = sequences_[seq_];
    return s.frames.empty() ? s.start + frameIndex_ : s.frames[size_t(frameIndex_)];
}

// Counts from the start point rather than adding up steps, so slow frames cause no drift. With 4
// frames in 400 ms and loopCount 2, 550 ms gives 5 steps and index 1, and 800 ms reaches 8, which
// ends on index 3. A loopCount of 0 never ends.
void Sprite::advance(double t) {
    if (!playing_ || removed()) return;
    const SpriteSequence& s = sequences_[seq_];
    int len = sequenceLength(s);
    double perFrame = s.time > 0 ? s.time / len : 1000.0 / 30.0;
    long steps = long(std::floor((t - startTime_) / perFrame + 1e-6));
    long total = startIndex_ + steps;
    if (s.loopCount > 0 && total >= long(len) * s.loopCount) {
        frameIndex_ = len - 1;
        playing_ = false;
        if (!ended_) {
            ended_ = true;
            if (onSequenceEnd) {
                // The state is settled before the callback, which may remove the sprite, replace
                // onSequenceEnd or start another sequence; the two copies keep sprite and callback
                // alive meanwhile.
                auto keep = shared_from_this();
                auto cb = onSequenceEnd;
                cb();
            }
        }
        return;
    }
    frameIndex_ = int(total % len);
}

// ---- shapes, text, snapshots ---------------------------------------------------------------

bool Shape::containsLocal(Vec2 p) const {
    if (kind == Kind::Circle) {
        Vec2 o = boxOrigin();
        float cx = o.x + width / 2, cy = o.y + height / 2;
        float dx = p.x - cx, dy = p.y - cy;
        return dx * dx + dy * dy <= cornerRadius * cornerRadius;
    }
    return DisplayObject::containsLocal(p);
}

Text::Text(TextOptions o) : DisplayObject(Kind::Text), options_(std::move(o)) { layout(1); }

void Text::setText(const std::string& t) {
    if (removed() || t == options_.text) return;
    options_.text = t;
    // Zero defeats the early return in layout(), which would otherwise keep the old text's size.
    rasterScale_ = 0;
    ++version_;
    layout(1);
}

bool Text::layout(float pixelsPerUnit) {
    pixelsPerUnit = std::max(pixelsPerUnit, 0.05f);
    // Changes under one percent are ignored: at scale 2, 2.01 is skipped and 2.05 is measured
    // anew.
    if (rasterScale_ > 0 && std::fabs(pixelsPerUnit - rasterScale_) < 0.01f * rasterScale_) return false;
    TextRequest req;
    req.text = options_.text;
    req.font = options_.font;
    req.sizePx = options_.size * pixelsPerUnit;
    req.wrapWidthPx = options_.width * pixelsPerUnit;
    req.align = options_.align;
    TextMetrics m = TextLayout::instance().measure(req);
    // Pixels go back to units: 300 px measured at scale 2 make 150. A set wrap width is the width,
    // however short the lines.
    width = options_.width > 0 ? options_.width : float(m.width) / pixelsPerUnit;
    height = float(m.height) / pixelsPerUnit;
    bool changed = rasterScale_ != pixelsPerUnit;
    rasterScale_ = pixelsPerUnit;
    if (changed) ++version_;
    return changed;
}

Snapshot::Snapshot(float w, float h) : DisplayObject(Kind::Snapshot), group(std::make_shared<Group>()) {
    width = w;
    height = h;
}

void Snapshot::destroy() {
    if (removed()) return;
    // The group has no parent to destroy it, so the snapshot does.
    group->removeSelf();
    DisplayObject::destroy();
}

// ---- construction --------------------------------------------------------------------------

template <class T>
static std::shared_ptr<T> adopt(Group* parent, std::shared_ptr<T> obj) {
    // Without a parent, or when insert() refuses, the object is still returned, unattached, and
    // the caller must hold or insert it.
    if (parent) parent->insert(obj);
    return obj;
}

GroupPtr newGroup(Group* parent) { return adopt(parent, std::make_shared<Group>()); }

std::shared_ptr<Image> newImage(Group* parent, const std::string& path, float w, float h) {
    // Each missing side is filled in by itself, without keeping proportions: 200 by 0 for a
    // 400x300 picture becomes 200x300.
    if (w <= 0 || h <= 0) {
        Vec2 size = internals::imageSize(path);
        if (w <= 0) w = size.x;
        if (h <= 0) h = size.y;
    }
    internals::artNamed(path, false);
    return adopt(parent, std::make_shared<Image>(path, w, h));
}

std::shared_ptr<Image> newImageRect(Group* parent, const SheetPtr& sheet, int frame, float w, float h) {
    auto img = std::make_shared<Image>(sheet->path, w > 0 ? w : float(sheet->frameWidth), h > 0 ? h : float(sheet->frameHeight));
    sheet->frameRect(frame, img->srcX, img->srcY, img->srcW, img->srcH);
    internals::artNamed(sheet->path, false);
    return adopt(parent, img);
}

std::shared_ptr<Sprite> newSprite(Group* parent, const SheetPtr& sheet, std::vector<SpriteSequence> sequences, float w,
                                  float h) {
    auto s = std::make_shared<Sprite>(sheet, std::move(sequences), w, h);
    internals::registerSprite(s);
    if (sheet) internals::artNamed(sheet->path, false);
    return adopt(parent, s);
}

std::shared_ptr<Shape> newRect(Group* parent, float x, float y, float w, float h) {
    auto r = std::make_shared<Shape>(DisplayObject::Kind::Rect, w, h);
    r->x = x;
    r->y = y;
    return adopt(parent, r);
}

std::shared_ptr<Shape> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius) {
    auto r = std::make_shared<Shape>(DisplayObject::Kind::RoundedRect, w, h, radius);
    r->x = x;
    r->y = y;
    return adopt(parent, r);
}

std::shared_ptr<Shape> newCircle(Group* parent, float x, float y, float radius) {
    auto c = std::make_shared<Shape>(DisplayObject::Kind::Circle, 2 * radius, 2 * radius, radius);
    c->x = x;
    c->y = y;
    return adopt(parent, c);
}

std::shared_ptr<Text> newText(Group* parent, TextOptions options) {
    return adopt(parent, std::make_shared<Text>(std::move(options)));
}

std::shared_ptr<Snapshot> newSnapshot(Group* parent, float w, float h) {
    return adopt(parent, std::make_shared<Snapshot>(w, h));
}

std::shared_ptr<Shape> newHitArea(Group* parent, float x, float y, float w, float h) {
    auto r = newRect(parent, x, y, w, h);
    r->isVisible = false;
    r->isHitTestable = true;
    r->name = "hotspot";
    return r;
}

std::shared_ptr<Shape> newHitCircle(Group* parent, float x, float y, float radius) {
    auto c = newCircle(parent, x, y, radius);
    c->isVisible = false;
    c->isHitTestable = true;
    c->name = "hotspot";
    return c;
}

// Visits the parent before its children. The copied list holds references, so a child that fn
// removes stays alive and is still visited, while one added to a group already copied is not.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn) {
    fn(root);
    if (root.kind == DisplayObject::Kind::Group) {
        auto children = static_cast<Group&>(root).children();  // a copy: fn may change the tree
        for (auto& c : children) forEachObject(*c, fn);
    } else if (root.kind == DisplayObject::Kind::Snapshot) {
        forEachObject(*static_cast<Snapshot&>(root).group, fn);
    }
}

}  // namespace qv
