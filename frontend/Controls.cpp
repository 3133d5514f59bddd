/*
 * Builds the pictures, texts and buttons of the front-end screens and gives them their touch
 * behaviour. Pictures take their size from a table keyed by path, and buttons and glows are made
 * from such pictures. A button's two pictures share one place and its feedback is a change of
 * alpha, while the touch handler is attached separately, so a screen joins the two in its own
 * action. Captions depend on the language at the moment they are built and do not follow a later
 * change.
 */
#include "frontend/Controls.hpp"

#include <map>

#include "core/Sound.hpp"
#include "core/Startup.hpp"
#include "engine/Engine.hpp"

namespace qv::frontend {

// Looks for the exact path first, then for the cover pictures by prefix, and takes anything else
// as full-screen art. A new small picture therefore needs its own entry, or it is drawn at 1440 x
// 726.
ArtSize artSize(const std::string& path) {
    static const std::map<std::string, ArtSize> sizes = {
        // The maker's logo in its three layers.
        {"images/splash1.jpg", {800, 500}},
        {"images/splash2.jpg", {800, 500}},
        {"images/splash3.jpg", {800, 500}},
        // Title: a tall narrow streak of light, and a wide cloud.
        {"images/title_logoglint.png", {100, 700}},
        {"images/vl_title_cloud.png", {720, 360}},
        {"images/clickanywhere.jpg", {640, 84}},
        {"images/tapanywhere.jpg", {640, 84}},
        {"images/vl_title_bg.jpg", {1440, 1452}},
        // Main menu buttons, anchored at their top-left corner.
        {"images/start_btn.png", {300, 70}},
        {"images/start_btn_over.png", {300, 70}},
        {"images/continue_btn.png", {300, 70}},
        {"images/continue_btn_over.png", {300, 70}},
        {"images/instructions_btn_up.png", {300, 70}},
        {"images/instructions_btn_over.png", {300, 70}},
        {"images/othergames_btn.png", {300, 70}},
        {"images/othergames_btn_over.png", {300, 70}},
        {"images/options_btn_up.png", {300, 70}},
        {"images/options_btn_over.png", {300, 70}},
        {"images/facebook_btn.png", {80, 80}},
        {"images/twitter_btn.png", {80, 80}},
        {"images/mainmenu_btn.png", {428, 60}},
        {"images/mainmenu_btn_over.png", {428, 60}},
        // Options: the knob, the patch over the painted labels, the glows.
        {"images/slider.png", {56, 56}},
        {"images/slider_over.png", {56, 56}},
        {"images/options_block.jpg", {340, 200}},
        {"images/btn_over.png", {360, 90}},
        {"images/resetpop_bg.png", {856, 302}},
        {"images/btn2_over.png", {300, 80}},
        // Language screen: one cell of the grid of names.
        {"images/btn3_over.png", {230, 90}},
        {"images/selectlanguage_text.png", {1136, 726}},
        {"images/credits.jpg", {1440, 2048}},
    };
    if (auto it = sizes.find(path); it != sizes.end()) return it->second;
    // The mask shares the covers' prefix but is full-screen art, so it is let through to the last
    // line.
    if (path.starts_with("images/coverflow_") && path != "images/coverflow_mask.jpg") return {520, 320};
    return {1440, 726};  // full-screen art and masks
}

// The path doubles as the object's name.
std::shared_ptr<Image> picture(Group* parent, const std::string& path, float x, float y) {
    ArtSize s = artSize(path);
    auto image = newImage(parent, path, s.w, s.h);
    image->x = x;
    image->y = y;
    image->name = path;
    return image;
}

bool desktop() { return isDesktopBuild(Engine::get().system()); }

// Reads the setting on each call, so a change of language shows in whatever is built next.
bool inEnglish() { return userSettings[5].text() == "en"; }

Vec2 touchIn(const DisplayObject& group, const TouchEvent& e) { return group.contentToLocal(e.x, e.y); }

// An empty `font` means myFont, and `wrap` is handed on as the text's width.
std::shared_ptr<Text> label(Group* parent, const std::string& text, float size, float x, float y, Color color, float wrap,
                            TextAlign align, const std::string& font) {
    auto t = newText(parent, {.text = text, .font = font.empty() ? myFont : font, .size = size, .width = wrap, .align = align});
    t->x = x;
    t->y = y;
    t->fill = color;
    return t;
}

// Returns null in English, so callers test the result before using it. The text is made at (0, 0)
// and the caller places it.
std::shared_ptr<Text> caption(Group* parent, int textId, float size) {
    if (inEnglish()) return nullptr;
    auto t = label(parent, "(" + uiText(textId) + ")", size, 0, 0, {1, 1, 1, 1});
    t->name = "caption";
    return t;
}

// Changes only the pictures' alpha and does not undo it; a screen that stays up must restore both
// itself.
void Button::showPressed(bool hideUp) const {
    over->alpha = 1;
    if (hideUp) up->alpha = 0;
}

// The press picture is made after the up picture at the same point. Touches are not wired here:
// the caller passes a picture, such as `up`, to onPress.
Button button(Group* parent, const std::string& upImage, const std::string& overImage, float x, float y) {
    Button b;
    b.up = picture(parent, upImage, x, y);
    b.over = picture(parent, overImage, x, y);
    b.over->alpha = 0;
    return b;
}

// Both `y` and `captionTop` are given without yShift, which is added to each once, so art and
// caption move together.
Button bottomButton(Group* parent, const std::string& upImage, const std::string& overImage, int captionId, float y,
                    float captionTop, float captionSize) {
    Button b = button(parent, upImage, overImage, 480, y + yShift);
    b.label = bottomCaption(parent, b, captionId, captionTop, captionSize);
    return b;
}

// Needs `b.up` already placed, as the caption hangs on its right edge. Art 300 wide centred at 480
// ends at 630, so the text starts at 635.
std::shared_ptr<Text> bottomCaption(Group* parent, const Button& b, int captionId, float captionTop, float captionSize) {
    auto t = caption(parent, captionId, captionSize);
    if (t) {
        // Anchored at its top-left corner, so a longer translation grows to the right, away from
        // the art.
        t->anchorX = t->anchorY = 0;
        t->x = b.right() + 5;
        t->y = captionTop + yShift;
    }
    return t;
}

// `ready` is asked at the time of each press, not when the handler is attached; an empty one sets
// no further condition.
void onPress(const ObjectPtr& control, std::function<void()> act, std::function<bool()> ready) {
    control->onTouch([act = std::move(act), ready = std::move(ready)](const TouchEvent& e) {
        if (firstContact(e) && (!ready || ready())) {
            // The sound comes before the action, which may change the scene.
            playSFX("sfx_button");
            act();
        }
        // Returned for refused touches too, so a press during an animation does not reach what
        // lies behind the control.
        return true;
    });
}

std::shared_ptr<Image> glow(Group* parent, const std::string& path, float x, float y) {
    auto g = picture(parent, path, x, y);
    g->blendMode = BlendMode::Add;
    g->alpha = 0;
    // At alpha 0 the picture is not seen, and this flag keeps it open to touches all the same.
    g->isHitTestable = true;
    return g;
}

}  // namespace qv::frontend
