// The stage drawn with plain SDL calls and nothing of the engine's renderer: every picture a
// textured quad, every masked object through a layer the size of its mask's bounds on the
// screen, drawn afresh every frame: the cheapest masking that is always right.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Display.hpp"

namespace bench {

class PlainDraw {
public:
    PlainDraw(SDL_Renderer* renderer, int width, int height);
    ~PlainDraw();
    PlainDraw(const PlainDraw&) = delete;
    PlainDraw& operator=(const PlainDraw&) = delete;

    void draw(qv::DisplayObject& root);

private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct Layers {
        SDL_Texture* content = nullptr;
        SDL_Texture* mask = nullptr;
    };

    void object(qv::DisplayObject& o, const qv::Affine& parent, float alpha);
    void content(qv::DisplayObject& o, const qv::Affine& m, float alpha);
    void masked(qv::DisplayObject& o, const qv::Affine& m, float alpha, const Picture& mask);
    void quad(const Picture& p, const qv::DisplayObject& o, float sx, float sy, float sw, float sh, const qv::Affine& m,
              float alpha);
    void shape(qv::Shape& s, const qv::Affine& m, float alpha);
    const Picture& picture(const std::string& name, bool mask);
    const Picture& text(qv::Text& t, float scale);
    const Picture& snapshot(qv::Snapshot& s);

    SDL_Renderer* r_;
    int w_, h_;
    SDL_BlendMode premultiplied_{}, premultipliedAdd_{}, maskMultiply_{};
    std::map<std::pair<std::string, bool>, Picture> pictures_;
    std::map<std::tuple<const qv::Text*, unsigned, float>, Picture> texts_;
    std::map<const qv::Snapshot*, Picture> snapshots_;
    std::vector<Layers> layers_;  // one pair a depth of masks within masks
    std::vector<SDL_Texture*> targets_;
    SDL_Texture* white_ = nullptr;
};

}  // namespace bench
