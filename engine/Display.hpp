// The display list: a tree of groups and drawable objects, drawn in insertion order.
//
// Objects are held by shared pointers. A parent owns its children; scene code may keep
// handles, and a removed object stays a valid, inert handle: every call on it is harmless,
// its transitions end quietly and its touch handler is dropped. Removing a group removes its
// children from the last to the first.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Scope.hpp"
#include "engine/TextLayout.hpp"

namespace qv {

class Group;
class DisplayObject;
using ObjectPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

enum class BlendMode { Normal, Add };

struct TouchEvent {
    enum Phase { Began, Moved, Ended, Cancelled } phase = Began;
    float x = 0, y = 0;            // device pixels
    float xStart = 0, yStart = 0;  // where the touch began
    int id = 0;
    DisplayObject* target = nullptr;
};
// Returns true when the touch is handled; false lets it reach the object beneath.
using TouchHandler = std::function<bool(const TouchEvent&)>;

struct MaskState {
    std::string image;      // greyscale image: light parts show, and nothing shows outside it
    float width = 0, height = 0;  // in the object's units; 0 = the image's own size
    float x = 0, y = 0;     // offset of the mask's centre from the object's centre
    float rotation = 0;
    float xScale = 1, yScale = 1;
};

// Offsets of the four corners of a snapshot's picture, in its units, as
// top-left, bottom-left, bottom-right, top-right.
struct Corners {
    std::array<float, 8> v{};  // x1, y1 (top-left), x2, y2 (bottom-left), x3, y3 (bottom-right), x4, y4 (top-right)
    float& x(int corner) { return v[size_t(corner - 1) * 2]; }
    float& y(int corner) { return v[size_t(corner - 1) * 2 + 1]; }
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind { Group, Image, Sprite, Rect, RoundedRect, Circle, Text, Snapshot, Custom };

    explicit DisplayObject(Kind kind);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    const Kind kind;
    float x = 0, y = 0;
    float xScale = 1, yScale = 1;
    float rotation = 0;              // degrees, clockwise, about the anchor point
    float alpha = 1;
    float anchorX = 0.5f, anchorY = 0.5f;  // 0..1 across the object's width and height (not used by groups)
    float width = 0, height = 0;     // the content box in local units (groups: 0)
    bool isVisible = true;
    bool isHitTestable = false;      // takes touches while invisible (alpha 0 or isVisible false)
    BlendMode blendMode = BlendMode::Normal;
    // A group drawn into a picture of its own and composed from it while nothing in it changes
    // (a scene held still under the one fading in). Ignored below full opacity.
    bool drawFromCache = false;
    Color fill{1, 1, 1, 1};          // rectangles and circles: the fill; images and sprites: the tint
    Color stroke{0, 0, 0, 0};
    float strokeWidth = 0;
    std::string name;                // for debugging and tests
    std::string artLabel;            // names the object while its art is missing; empty: the file's name

    Group* parent() const { return parent_; }
    bool removed() const { return removed_; }
    void removeSelf();
    void toFront();
    void toBack();

    void setFill(float r, float g, float b, float a = 1) { fill = {r, g, b, a}; }
    void setFillColor(float r, float g, float b, float a = 1) { setFill(r, g, b, a); }
    void setMask(const std::string& image, float width = 0, float height = 0);
    void clearMask();
    MaskState* mask() { return mask_.get(); }
    // Shorthands for the mask's placement; no-ops without a mask.
    void setMaskPosition(float mx, float my);
    void setMaskRotation(float degrees);

    // Touch: one handler per object; later calls replace it. It runs in the scope that was
    // current when it was set.
    void onTouch(TouchHandler handler);
    bool hasTouchHandler() const { return bool(touch_); }
    bool dispatchTouch(const TouchEvent& e);

    // Transform from local units to the parent's units.
    Affine localTransform() const;
    // Transform from local units to device pixels (the stage).
    Affine contentTransform() const;
    Vec2 contentToLocal(float cx, float cy) const;
    Vec2 localToContent(float lx, float ly) const;
    // Whether a point in local units lies inside the content box.
    virtual bool containsLocal(Vec2 p) const;
    // The content box's top-left corner in local units.
    Vec2 boxOrigin() const { return {-anchorX * width, -anchorY * height}; }

    static long liveCount();

protected:
    friend class Group;
    virtual void destroy();  // recursive, children last to first

private:
    Group* parent_ = nullptr;
    bool removed_ = false;
    std::unique_ptr<MaskState> mask_;
    TouchHandler touch_;
    ScopePtr touchScope_;
};

class Group : public DisplayObject {
public:
    Group() : DisplayObject(Kind::Group) {}
    // Adds (or moves) a child to the top of this group.
    void insert(const ObjectPtr& child);
    void insert(size_t index, const ObjectPtr& child);
    const std::vector<ObjectPtr>& children() const { return children_; }
    size_t numChildren() const { return children_.size(); }
    ObjectPtr child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Destroys every child, last to first, leaving the group itself in place.
    void clear();
    // Timers, transitions and listeners of this scope die with the group.
    void attachScope(ScopePtr scope) { scope_ = std::move(scope); }
    bool containsLocal(Vec2 p) const override;

protected:
    void destroy() override;

private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<ObjectPtr> children_;
    ScopePtr scope_;
};

class Image : public DisplayObject {
public:
    Image(std::string path, float w, float h);
    const std::string path;
    // A part of a sheet: source rectangle in the image's pixels (w == 0: the whole image).
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
};

// An image sheet: a grid of equal frames, each with a border about it.
struct ImageSheet {
    std::string path;
    int frameWidth = 0, frameHeight = 0;  // in the sheet's pixels
    int numFrames = 0;
    int border = 0;                       // pixels of border about each frame
    int sheetWidth = 0, sheetHeight = 0;  // 0: the image's own size
    // Source rectangle of frame n (1-based) in the sheet's pixels.
    void frameRect(int n, float& x, float& y, float& w, float& h) const;
};
using SheetPtr = std::shared_ptr<const ImageSheet>;

struct SpriteSequence {
    std::string name = {};
    int start = 1;           // first frame (1-based), when frames is empty
    int count = 1;
    std::vector<int> frames = {}; // explicit frame list, overrides start/count
    double time = 0;         // ms for one pass; 0: 1000/30 ms a frame
    int loopCount = 0;       // 0 = forever
};

class Sprite : public DisplayObject {
public:
    Sprite(SheetPtr sheet, std::vector<SpriteSequence> sequences, float w, float h);
    const SheetPtr sheet;
    void setSequence(const std::string& name);
    void play();
    void pause();
    void setFrame(int indexInSequence);  // 1-based
    int frame() const;                   // index in the current sequence, 1-based
    int sheetFrame() const;              // frame of the sheet, 1-based
    bool isPlaying() const { return playing_; }
    const std::string& sequence() const { return sequences_[seq_].name; }
    std::function<void()> onSequenceEnd;  // runs when a non-looping sequence ends

    // Advances playback to the engine time; called by the engine every frame.
    void advance(double nowMs);

private:
    std::vector<SpriteSequence> sequences_;
    size_t seq_ = 0;
    bool playing_ = false;
    int frameIndex_ = 0;  // 0-based within the sequence
    double startTime_ = 0;
    int startIndex_ = 0;
    bool ended_ = false;
};

class Shape : public DisplayObject {
public:
    Shape(Kind kind, float w, float h, float radius = 0) : DisplayObject(kind), cornerRadius(radius) {
        width = w;
        height = h;
    }
    float cornerRadius;  // rounded rectangles; circles: the radius
    bool containsLocal(Vec2 p) const override;
};

struct TextOptions {
    std::string text = {};
    std::string font = "system";
    float size = 20;      // in local units
    float width = 0;      // wrap width in local units; 0 = one line
    TextAlign align = TextAlign::Left;
};

class Text : public DisplayObject {
public:
    explicit Text(TextOptions options);
    const std::string& text() const { return options_.text; }
    void setText(const std::string& t);
    const TextOptions& options() const { return options_; }
    // Lays the text out at the given pixels per unit, updating width and height; returns true
    // when the cached picture must be rebuilt.
    bool layout(float pixelsPerUnit);
    float rasterScale() const { return rasterScale_; }
    unsigned version() const { return version_; }

private:
    TextOptions options_;
    float rasterScale_ = 0;
    unsigned version_ = 0;
};

// A group drawn into one picture, whose four corners can then be displaced.
class Snapshot : public DisplayObject {
public:
    Snapshot(float w, float h);
    const GroupPtr group;  // drawn with its origin at the picture's centre
    Corners path;
    void invalidate() { dirty = true; }
    bool dirty = true;

protected:
    void destroy() override;
};

// An object that draws itself: the renderer hands it a canvas each frame.
class Canvas;
class CustomObject : public DisplayObject {
public:
    CustomObject() : DisplayObject(Kind::Custom) {}
    std::function<void(Canvas&, const Affine&, float alpha)> draw;
};

// Construction helpers: each adds the new object to the top of its parent (if any).
GroupPtr newGroup(Group* parent = nullptr);
inline GroupPtr newGroup(const GroupPtr& parent) { return newGroup(parent.get()); }
std::shared_ptr<Image> newImage(Group* parent, const std::string& path, float w = 0, float h = 0);
inline std::shared_ptr<Image> newImage(const GroupPtr& parent, const std::string& path, float w = 0, float h = 0) {
    return newImage(parent.get(), path, w, h);
}
std::shared_ptr<Image> newImageRect(Group* parent, const SheetPtr& sheet, int frame, float w, float h);
std::shared_ptr<Sprite> newSprite(Group* parent, const SheetPtr& sheet, std::vector<SpriteSequence> sequences,
                                  float w = 0, float h = 0);
std::shared_ptr<Shape> newRect(Group* parent, float x, float y, float w, float h);
std::shared_ptr<Shape> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius);
std::shared_ptr<Shape> newCircle(Group* parent, float x, float y, float radius);
std::shared_ptr<Text> newText(Group* parent, TextOptions options);
std::shared_ptr<Snapshot> newSnapshot(Group* parent, float w, float h);
// An invisible rectangle that takes touches: the game's hotspots.
std::shared_ptr<Shape> newHitArea(Group* parent, float x, float y, float w, float h);
// An invisible circle that takes touches within its radius.
std::shared_ptr<Shape> newHitCircle(Group* parent, float x, float y, float radius);

// Walks a tree depth-first in drawing order.
void forEachObject(DisplayObject& root, const std::function<void(DisplayObject&)>& fn);

}  // namespace qv
