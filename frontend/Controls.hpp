// What every front-end screen shares: the sizes of art placed without one, the lettered button
// with its press picture and its bracketed caption, glow buttons, and the input rule.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Scene.hpp"
#include "core/State.hpp"
#include "engine/Display.hpp"

namespace qv::frontend {

struct ArtSize {
    float w, h;
};
// The size art is drawn at; for art the screens place without a size, what the real picture
// plausibly measures.
ArtSize artSize(const std::string& path);
// An image at its size from the table, centred at (x, y).
std::shared_ptr<Image> picture(Group* parent, const std::string& path, float x, float y);

bool desktop();
bool inEnglish();
// Controls act on a touch's first contact only, and only while nothing animates.
inline bool firstContact(const TouchEvent& e) { return e.phase == TouchEvent::Began && busy == 0; }
// A touch's point in the units of the given group (a scene: the design space).
Vec2 touchIn(const DisplayObject& group, const TouchEvent& e);

// The button's label in the current language beside its English lettering: "(" + text + ")",
// white, in myFont; nothing in English.
std::shared_ptr<Text> caption(Group* parent, int textId, float size = 30);

// Lettered art with its press picture over it at the same place, transparent until pressed.
struct Button {
    std::shared_ptr<Image> up, over;
    std::shared_ptr<Text> label;  // nullptr in English
    // The press picture is the only feedback; the main menu also hides the up picture.
    void showPressed(bool hideUp = false) const;
    float right() const { return up->x + (1 - up->anchorX) * up->width; }
};
Button button(Group* parent, const std::string& upImage, const std::string& overImage, float x, float y);
// A button centred at the bottom edge, its caption's top-left corner 5 right of the art.
Button bottomButton(Group* parent, const std::string& upImage, const std::string& overImage, int captionId,
                    float y = 580, float captionTop = 560, float captionSize = 30);
// Such a button's caption alone (a screen that changes language builds it anew).
std::shared_ptr<Text> bottomCaption(Group* parent, const Button& b, int captionId, float captionTop = 560,
                                    float captionSize = 30);

// Runs act on an accepted press (first contact, busy 0, and `ready`), after "sfx_button". The
// touch stops at the control whether or not it acted.
void onPress(const ObjectPtr& control, std::function<void()> act, std::function<bool()> ready = {});

// A glow button: an additive picture that is transparent but touchable; shown at some alpha
// as its feedback.
std::shared_ptr<Image> glow(Group* parent, const std::string& path, float x, float y);

// A text in myFont, coloured, centred at (x, y) unless anchored otherwise afterwards.
std::shared_ptr<Text> label(Group* parent, const std::string& text, float size, float x, float y, Color color,
                            float wrap = 0, TextAlign align = TextAlign::Center, const std::string& font = {});

}  // namespace qv::frontend
