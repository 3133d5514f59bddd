/*
 * Walks a tree of display objects and draws it through SDL_RenderGeometry. draw clears the window
 * and hands the root to object, which combines transform and alpha and passes the node to content,
 * by way of masked if it has a mask; content draws by kind and sends a group's children back to
 * object. The top of targets_ is the render target to return to, so code that pushes a texture
 * must pop it and set the target again. Pictures, texts, snapshots and mask layers are made on
 * first use and kept until the destructor, which must run while the SDL renderer still exists.
 */
#include "bench/PlainDraw.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Assets.hpp"
#include "engine/Renderer.hpp"
#include "engine/TextLayout.hpp"

namespace bench {

namespace {

Uint8 byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Vertex vertex(qv::Vec2 p, SDL_Color c, float u, float v) { return SDL_Vertex{{p.x, p.y}, c, {u, v}}; }
// Two triangles sharing the diagonal from corner 0 to corner 2. The four vertices must go round
// the outline: top left, top right, bottom right, bottom left.
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

PlainDraw::PlainDraw(SDL_Renderer* renderer, int width, int height) : r_(renderer), w_(width), h_(height) {
    premultiplied_ = qv::Renderer::premultipliedMode();
    premultipliedAdd_ = qv::Renderer::premultipliedAddMode();
    maskMultiply_ = qv::Renderer::maskMultiplyMode();
    // One white pixel for shapes to use as their texture: the vertex colour multiplied by white is
    // left as it is.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32)) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        white_ = SDL_CreateTextureFromSurface(r_, s);
        SDL_FreeSurface(s);
    }
}

PlainDraw::~PlainDraw() {
    for (auto& [k, p] : pictures_) SDL_DestroyTexture(p.texture);
    for (auto& [k, p] : texts_) SDL_DestroyTexture(p.texture);
    for (auto& [k, p] : snapshots_) SDL_DestroyTexture(p.texture);
    for (auto& l : layers_) SDL_DestroyTexture(l.content), SDL_DestroyTexture(l.mask);
    SDL_DestroyTexture(white_);
}

// The flag is part of the key because one file may serve both as an image and as a mask, with
// different pixels. A failed load is kept too, as a null texture, so it is not tried again each
// frame. The reference stays good while further pictures are added, since a std::map does not move
// its entries; masked relies on this.
const PlainDraw::Picture& PlainDraw::picture(const std::string& name, bool mask) {
    auto key = std::make_pair(name, mask);
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    Picture p;
    if (SDL_Surface* s = qv::Assets::loadSurface(name)) {
        if (mask) qv::Assets::brightnessToAlpha(s);
        p.texture = SDL_CreateTextureFromSurface(r_, s);
        p.w = s->w;
        p.h = s->h;
        SDL_FreeSurface(s);
    }
    return pictures_[key] = p;
}

const PlainDraw::Picture& PlainDraw::text(qv::Text& t, float scale) {
    // A new version or scale makes a new key, so changed text is rendered again and the earlier
    // picture stays in the map.
    auto key = std::make_tuple(static_cast<const qv::Text*>(&t), t.version(), scale);
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    qv::TextRequest req;
    req.text = t.text();
    req.font = t.options().font;
    // Size and wrap width grow by the same scale: size 48 with width 300 at scale 2 is rendered at
    // 96 within 600 pixels.
    req.sizePx = t.options().size * scale;
    req.wrapWidthPx = t.options().width * scale;
    req.align = t.options().align;
    Picture p;
    if (SDL_Surface* s = qv::TextLayout::instance().render(req)) {
        p.texture = SDL_CreateTextureFromSurface(r_, s);
        p.w = s->w;
        p.h = s->h;
        SDL_FreeSurface(s);
    }
    return texts_[key] = p;
}

// Drawn once at its own size, as a program that knows it will not change would.
const PlainDraw::Picture& PlainDraw::snapshot(qv::Snapshot& s) {
    if (auto it = snapshots_.find(&s); it != snapshots_.end()) return it->second;
    Picture p;
    // Rounded up so that a part pixel still has room, 40.2 becoming 41, and at least 1 because SDL
    // makes no texture of zero size.
    p.w = std::max(1, int(std::ceil(s.width)));
    p.h = std::max(1, int(std::ceil(s.height)));
    p.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, p.w, p.h);
    if (p.texture) {
        // Pushed so that a mask inside the group returns to this texture and not to the window.
        targets_.push_back(p.texture);
        SDL_SetRenderTarget(r_, p.texture);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        // The group's origin goes to the middle of the texture, (100, 50) for 200 by 100. Alpha is
        // 1 here because the snapshot's own is applied each time the picture is drawn.
        object(*s.group, qv::Affine::translate(s.width / 2, s.height / 2), 1);
        targets_.pop_back();
        SDL_SetRenderTarget(r_, targets_.back());
    }
    return snapshots_[&s] = p;
}

void PlainDraw::draw(qv::DisplayObject& root) {
    // The null entry stands for the window and stays at the bottom, so targets_.back() is valid
    // throughout the walk.
    targets_.assign(1, nullptr);
    SDL_SetRenderTarget(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_RenderClear(r_);
    object(root, qv::Affine{}, 1);
}

void PlainDraw::object(qv::DisplayObject& o, const qv::Affine& parent, float alpha) {
    if (o.removed()) return;
    // The node's own transform applies first, then its parent's. Alpha multiplies on the way down:
    // 0.5 within 0.5 draws at 0.25. A hidden node takes its whole subtree with it.
    qv::Affine m = parent * o.localTransform();
    float a = alpha * o.alpha;
    if (!o.isVisible || a <= 0) return;
    if (qv::MaskState* mk = o.mask()) {
        const Picture& mask = picture(mk->image, true);
        // If the mask picture cannot be loaded, the object is drawn unmasked.
        if (mask.texture) {
            masked(o, m, a, mask);
            return;
        }
    }
    content(o, m, a);
}

// Ignores the node's own mask, which lets masked call it without going round in circles. Children
// go through object, so their masks do count.
void PlainDraw::content(qv::DisplayObject& o, const qv::Affine& m, float a) {
    using Kind = qv::DisplayObject::Kind;
    switch (o.kind) {
        case Kind::Group:
            for (const auto& c : static_cast<qv::Group&>(o).children()) object(*c, m, a);
            break;
        case Kind::Image: {
            auto& img = static_cast<qv::Image&>(o);
            const Picture& p = picture(img.path, false);
            if (img.srcW > 0)
                quad(p, o, img.srcX, img.srcY, img.srcW, img.srcH, m, a);
            else
                quad(p, o, 0, 0, float(p.w), float(p.h), m, a);
            break;
        }
        case Kind::Sprite: {
            auto& sp = static_cast<qv::Sprite&>(o);
            if (!sp.sheet) break;
            const Picture& p = picture(sp.sheet->path, false);
            if (!p.texture) break;
            float sw = sp.sheet->sheetWidth > 0 ? float(sp.sheet->sheetWidth) : float(p.w);
            float sh = sp.sheet->sheetHeight > 0 ? float(sp.sheet->sheetHeight) : float(p.h);
            float fx, fy, fw, fh;
            sp.sheet->frameRect(sp.sheetFrame(), fx, fy, fw, fh);
            // Frames are given in the sheet's stated size, which the loaded picture may not share.
            // For a sheet stated as 512 wide and a picture of 1024, kx is 2 and a frame at x 64 is
            // read from 128. With no stated size the factor is 1.
            float kx = float(p.w) / sw, ky = float(p.h) / sh;
            quad(p, o, fx * kx, fy * ky, fw * kx, fh * ky, m, a);
            break;
        }
        case Kind::Rect:
        case Kind::RoundedRect:
        case Kind::Circle: shape(static_cast<qv::Shape&>(o), m, a); break;
        case Kind::Text: {
            auto& t = static_cast<qv::Text&>(o);
            // Laid out for the scale on the screen before the raster scale and the box are read.
            t.layout(m.scale());
            if (t.text().empty()) break;
            const Picture& p = text(t, t.rasterScale());
            quad(p, o, 0, 0, float(p.w), float(p.h), m, a);
            break;
        }
        case Kind::Snapshot: {
            auto& s = static_cast<qv::Snapshot&>(o);
            const Picture& p = snapshot(s);
            if (!p.texture) break;
            qv::Vec2 b = s.boxOrigin();
            const auto& v = s.path.v;
            // Blending onto a clear texture leaves colours already multiplied by their alpha, so
            // fading must scale all four channels, not alpha alone.
            SDL_Color c{byte(a), byte(a), byte(a), byte(a)};
            // The path offsets run top left, bottom left, bottom right, top right, while the
            // vertices go the other way round; hence v[6] and v[7] at the second corner.
            SDL_Vertex q[4] = {vertex(m.apply({b.x + v[0], b.y + v[1]}), c, 0, 0),
                               vertex(m.apply({b.x + s.width + v[6], b.y + v[7]}), c, 1, 0),
                               vertex(m.apply({b.x + s.width + v[4], b.y + s.height + v[5]}), c, 1, 1),
                               vertex(m.apply({b.x + v[2], b.y + s.height + v[3]}), c, 0, 1)};
            SDL_SetTextureBlendMode(p.texture, premultiplied_);
            SDL_RenderGeometry(r_, p.texture, q, 4, kQuad, 6);
            break;
        }
        case Kind::Custom: break;  // particles: nothing the masks change
    }
}

void PlainDraw::quad(const Picture& p, const qv::DisplayObject& o, float sx, float sy, float sw, float sh, const qv::Affine& m,
                     float a) {
    // Also guards the divisions below, as a picture that failed to load has zero width and height.
    if (!p.texture) return;
    qv::Vec2 b = o.boxOrigin();
    SDL_Color c{byte(o.fill.r), byte(o.fill.g), byte(o.fill.b), byte(o.fill.a * a)};
    // From picture pixels to the 0 to 1 range: 64 pixels from x 64 in a picture 256 wide run from
    // 0.25 to 0.5.
    float u0 = sx / float(p.w), v0 = sy / float(p.h), u1 = (sx + sw) / float(p.w), v1 = (sy + sh) / float(p.h);
    SDL_Vertex v[4] = {vertex(m.apply({b.x, b.y}), c, u0, v0), vertex(m.apply({b.x + o.width, b.y}), c, u1, v0),
                       vertex(m.apply({b.x + o.width, b.y + o.height}), c, u1, v1),
                       vertex(m.apply({b.x, b.y + o.height}), c, u0, v1)};
    SDL_SetTextureBlendMode(p.texture, o.blendMode == qv::BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, p.texture, v, 4, kQuad, 6);
}

void PlainDraw::shape(qv::Shape& s, const qv::Affine& m, float a) {
    if (s.fill.a <= 0) return;
    qv::Vec2 b = s.boxOrigin();
    std::vector<qv::Vec2> outline;
    if (s.kind == qv::DisplayObject::Kind::Rect) {
        outline = {{b.x, b.y}, {b.x + s.width, b.y}, {b.x + s.width, b.y + s.height}, {b.x, b.y + s.height}};
    } else {
        // Rounded corners as short fans; a circle is four quarter corners about one centre.
        bool circle = s.kind == qv::DisplayObject::Kind::Circle;
        // A rounded rectangle's radius is held to half the shorter side, so 30 on a 100 by 40 box
        // becomes 20 and the corners cannot overlap.
        float r = circle ? s.cornerRadius : std::clamp(s.cornerRadius, 0.0f, std::min(s.width, s.height) / 2);
        float cx[4] = {b.x + s.width - r, b.x + s.width - r, b.x + r, b.x + r};
        float cy[4] = {b.y + r, b.y + s.height - r, b.y + s.height - r, b.y + r};
        // About one step for every two pixels of radius on the screen: radius 10 at scale 1 gives
        // 5 steps a quarter.
        int steps = std::clamp(int(r * m.scale() / 2), 3, 32);
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i <= steps; ++i) {
                // With y pointing down, -90 degrees is the top. The quarters run top right, bottom
                // right, bottom left, top left, the order of cx and cy.
                float ang = (-90.0f + 90.0f * float(q) + 90.0f * float(i) / float(steps)) * float(M_PI) / 180.0f;
                float ox = circle ? b.x + s.width / 2 : cx[q], oy = circle ? b.y + s.height / 2 : cy[q];
                outline.push_back({ox + r * std::cos(ang), oy + r * std::sin(ang)});
            }
    }
    SDL_Color c{byte(s.fill.r), byte(s.fill.g), byte(s.fill.b), byte(s.fill.a * a)};
    std::vector<SDL_Vertex> v;
    for (auto& p : outline) v.push_back(vertex(m.apply(p), c, 0, 0));
    std::vector<int> idx;
    // A fan from the first vertex fills the outline because it is convex; a rectangle gives
    // (0,1,2) and (0,2,3).
    for (int i = 1; i + 1 < int(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_SetTextureBlendMode(white_, s.blendMode == qv::BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, white_, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void PlainDraw::masked(qv::DisplayObject& o, const qv::Affine& m, float a, const Picture& mask) {
    // Where the mask stands on the screen: nothing shows outside it.
    qv::MaskState& ms = *o.mask();
    qv::Vec2 b = o.boxOrigin();
    // The mask is placed from a group's origin, but from the middle of the box for other kinds.
    qv::Vec2 centre = o.kind == qv::DisplayObject::Kind::Group ? qv::Vec2{0, 0} : qv::Vec2{b.x + o.width / 2, b.y + o.height / 2};
    float mw = ms.width > 0 ? ms.width : float(mask.w), mh = ms.height > 0 ? ms.height : float(mask.h);
    // Read from the right: the mask is scaled, turned, then moved, so its offset is not affected
    // by its own scale or rotation.
    qv::Affine mm = m * qv::Affine::translate(centre.x + ms.x, centre.y + ms.y) * qv::Affine::rotation(ms.rotation) *
                    qv::Affine::scaling(ms.xScale, ms.yScale);
    qv::Vec2 corners[4] = {mm.apply({-mw / 2, -mh / 2}), mm.apply({mw / 2, -mh / 2}), mm.apply({mw / 2, mh / 2}),
                           mm.apply({-mw / 2, mh / 2})};
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (auto& p : corners) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    // The bounds get a pixel to spare and are cut to the screen: 10.4 to 50.2 across gives rx 9
    // and rw 43. A mask wholly off the screen leaves no width or height and nothing is drawn.
    int rx = std::clamp(int(std::floor(x0)) - 1, 0, w_), ry = std::clamp(int(std::floor(y0)) - 1, 0, h_);
    int rw = std::clamp(int(std::ceil(x1)) + 1, 0, w_) - rx, rh = std::clamp(int(std::ceil(y1)) + 1, 0, h_) - ry;
    if (rw <= 0 || rh <= 0) return;

    // 0 when drawing to the window, one more inside each mask or snapshot. Each depth needs its
    // own pair, as the outer layer is still being filled while an inner one is used.
    size_t depth = targets_.size() - 1;
    if (layers_.size() <= depth) layers_.resize(depth + 1);
    if (!layers_[depth].content) {
        layers_[depth].content = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
        layers_[depth].mask = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
    }
    const Layers l = layers_[depth];  // a copy: masks within the content may add depths
    SDL_Rect region{0, 0, rw, rh};
    auto clear = [&] {
        // Without blending, so that the transparent fill replaces old pixels; blended, it would
        // change nothing.
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderFillRect(r_, &region);
    };
    qv::Affine shift = qv::Affine::translate(-float(rx), -float(ry));
    targets_.push_back(l.content);
    SDL_SetRenderTarget(r_, l.content);
    clear();
    // Alpha waits for the final copy, so overlapping children fade as one picture.
    content(o, shift * m, 1);

    // The mask gets a full layer, clear around its quad, so that the multiplication also reaches
    // content outside a turned or smaller mask.
    SDL_SetRenderTarget(r_, l.mask);
    clear();
    SDL_Color white{255, 255, 255, 255};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    SDL_Vertex mv[4];
    for (int i = 0; i < 4; ++i) mv[i] = vertex(shift.apply(corners[i]), white, us[i], vs[i]);
    SDL_SetTextureBlendMode(mask.texture, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(r_, mask.texture, mv, 4, kQuad, 6);

    SDL_SetRenderTarget(r_, l.content);
    // The layers are as large as the screen but only the region was cleared and drawn, so only
    // that share is read: 284 of 1136 pixels is 0.25.
    float u = float(rw) / float(w_), v = float(rh) / float(h_);
    SDL_Vertex q[4] = {vertex({0, 0}, white, 0, 0), vertex({float(rw), 0}, white, u, 0), vertex({float(rw), float(rh)}, white, u, v),
                       vertex({0, float(rh)}, white, 0, v)};
    SDL_SetTextureBlendMode(l.mask, maskMultiply_);
    SDL_RenderGeometry(r_, l.mask, q, 4, kQuad, 6);
    targets_.pop_back();

    SDL_SetRenderTarget(r_, targets_.back());
    SDL_Color c{byte(a), byte(a), byte(a), byte(a)};
    float fx = float(rx), fy = float(ry), fw = float(rw), fh = float(rh);
    SDL_Vertex out[4] = {vertex({fx, fy}, c, 0, 0), vertex({fx + fw, fy}, c, u, 0), vertex({fx + fw, fy + fh}, c, u, v),
                         vertex({fx, fy + fh}, c, 0, v)};
    SDL_SetTextureBlendMode(l.content, o.blendMode == qv::BlendMode::Add ? premultipliedAdd_ : premultiplied_);
    SDL_RenderGeometry(r_, l.content, out, 4, kQuad, 6);
}

}  // namespace bench
