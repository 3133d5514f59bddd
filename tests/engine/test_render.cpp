// What the renderer puts on the screen, read back headless. Renderers differ on edge pixels,
// so every check samples a few pixels away from edges and allows a few levels either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "EngineFixture.hpp"
#include "engine/Assets.hpp"
#include "engine/Engine.hpp"
#include "engine/Renderer.hpp"

namespace qv {
namespace {

using test::Rgba;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

class RenderTest : public test::EngineFixture {
protected:
    RenderTest() {
        system.screenWidth = 320;
        system.screenHeight = 240;
    }
    // Compares colour only: the screen's own alpha is not what anyone sees.
    ::testing::AssertionResult looks(int x, int y, Rgba want, int tolerance = 4) const {
        Rgba got = at(x, y);
        if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << got.r << "," << got.g << "," << got.b
                                             << ", want " << want.r << "," << want.g << "," << want.b;
    }
    // Pixels of two frames whose colour differs by more than rounding (every pixel, if their sizes differ).
    static int pixelsApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size()) return int(std::max(a.size(), b.size()) / 4);
        int off = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(int(a[i + k]) - int(b[i + k])) > 2) {
                    ++off;
                    break;
                }
        return off;
    }
    std::shared_ptr<Shape> rect(Group* parent, float x, float y, float w, float h, Color c) {
        auto r = newRect(parent, x, y, w, h);
        r->fill = c;
        return r;
    }
};

TEST_F(RenderTest, ARectIsDrawnWhereItStands) {
    rect(&stage(), 100, 80, 40, 30, {1, 0, 0, 1});
    draw();
    EXPECT_TRUE(looks(100, 80, kRed));
    EXPECT_TRUE(looks(83, 68, kRed));
    EXPECT_TRUE(looks(117, 92, kRed));
    EXPECT_TRUE(looks(124, 80, kBlack));
    EXPECT_TRUE(looks(100, 99, kBlack));
    EXPECT_TRUE(looks(76, 80, kBlack));
}

struct AlphaCase {
    float objectAlpha, fillAlpha, groupAlpha;
    int level;
};

TEST_F(RenderTest, AlphaOverBlackScalesIntensity) {
    const AlphaCase cases[] = {{0.5f, 1, 1, 128}, {1, 0.5f, 1, 128}, {1, 1, 0.5f, 128}, {0.5f, 1, 0.5f, 64}, {0, 1, 1, 0}};
    for (const auto& c : cases) {
        auto group = newGroup(&stage());
        group->alpha = c.groupAlpha;
        rect(group.get(), 160, 120, 100, 100, {1, 1, 1, c.fillAlpha})->alpha = c.objectAlpha;
        draw();
        EXPECT_TRUE(looks(160, 120, {c.level, c.level, c.level, 255}, 3))
            << "alpha " << c.objectAlpha << " fill alpha " << c.fillAlpha << " group alpha " << c.groupAlpha;
        group->removeSelf();
    }
}

struct Pivot {
    float anchorX, anchorY;
    int inX, inY, outX, outY;
};

TEST_F(RenderTest, RotationTurnsAboutTheAnchor) {
    // A 100x20 rect at (160, 120) turned a quarter clockwise.
    const Pivot cases[] = {
        {0.5f, 0.5f, 160, 165, 205, 120},  // upright through its centre
        {0, 0, 150, 215, 165, 125},         // hangs down and to the left of its top-left corner
        {1, 1, 170, 25, 155, 115},          // stands up to the right of its bottom-right corner
    };
    for (const auto& c : cases) {
        auto r = rect(&stage(), 160, 120, 100, 20, {1, 1, 1, 1});
        r->anchorX = c.anchorX;
        r->anchorY = c.anchorY;
        r->rotation = 90;
        draw();
        EXPECT_TRUE(looks(c.inX, c.inY, kWhite)) << "anchor " << c.anchorX << "," << c.anchorY;
        EXPECT_TRUE(looks(c.outX, c.outY, kBlack)) << "anchor " << c.anchorX << "," << c.anchorY;
        r->removeSelf();
    }
}

TEST_F(RenderTest, AdditiveBlendingAdds) {
    rect(&stage(), 100, 120, 100, 60, {0.4f, 0.4f, 0.4f, 1});
    auto glow = rect(&stage(), 180, 120, 100, 60, {0.4f, 0.2f, 0, 1});
    glow->blendMode = BlendMode::Add;
    draw();
    EXPECT_TRUE(looks(140, 120, {204, 153, 102, 255}));  // over grey
    EXPECT_TRUE(looks(220, 120, {102, 51, 0, 255}));     // over black
    EXPECT_TRUE(looks(70, 120, {102, 102, 102, 255}));

    auto image = newImage(&stage(), test::kBlue, 40, 40);  // a textured add, over the grey
    image->x = 80;
    image->y = 120;
    image->blendMode = BlendMode::Add;
    draw();
    EXPECT_TRUE(looks(80, 120, {102, 102, 255, 255}));
}

TEST_F(RenderTest, ASnapshotWithDisplacedCornersDrawsATrapezoid) {
    auto snap = newSnapshot(&stage(), 160, 160);
    snap->x = 160;
    snap->y = 120;  // the box spans 80..240 across and 40..200 down
    rect(snap->group.get(), 0, 0, 160, 160, {1, 1, 1, 1});
    snap->path.x(1) = 60;   // the top edge narrows to 140..180
    snap->path.x(4) = -60;
    draw();
    EXPECT_TRUE(looks(160, 45, kWhite));
    EXPECT_TRUE(looks(130, 45, kBlack));
    EXPECT_TRUE(looks(190, 45, kBlack));
    EXPECT_TRUE(looks(104, 120, kBlack));  // half way down the left edge stands at 110
    EXPECT_TRUE(looks(116, 120, kWhite));
    EXPECT_TRUE(looks(216, 120, kBlack));
    EXPECT_TRUE(looks(85, 196, kWhite));   // the bottom keeps its width
    EXPECT_TRUE(looks(235, 196, kWhite));
    EXPECT_TRUE(looks(160, 205, kBlack));

    // The picture is kept until invalidated.
    snap->group->child(0)->removeSelf();
    draw();
    EXPECT_TRUE(looks(160, 120, kWhite));
    snap->invalidate();
    draw();
    EXPECT_TRUE(looks(160, 120, kBlack));
}

TEST_F(RenderTest, AMissingImageIsAPlaceholderOfTheRequestedSize) {
    auto img = newImage(&stage(), "images/not_there.png", 120, 80);
    img->x = 160;
    img->y = 120;  // spans 100..220 across and 80..160 down
    draw();
    auto lit = [&](int x, int y) {
        Rgba p = at(x, y);
        return p.r + p.g + p.b > 30;
    };
    EXPECT_TRUE(lit(160, 120));
    EXPECT_TRUE(lit(103, 83));
    EXPECT_TRUE(lit(217, 157));
    EXPECT_FALSE(lit(96, 120));
    EXPECT_FALSE(lit(224, 120));
    EXPECT_FALSE(lit(160, 76));
    EXPECT_FALSE(lit(160, 164));
    auto unsized = newImage(&stage(), "images/also_not_there.png");
    EXPECT_EQ(unsized->width, 100);
    EXPECT_EQ(unsized->height, 100);
}

TEST_F(RenderTest, ATintMultipliesAnImagesColours) {
    writePng("images/white.png", 40, 40, [](int, int) { return Rgba{255, 255, 255, 255}; });
    auto dial = newImage(&stage(), "images/white.png", 40, 40);
    dial->x = 100;
    dial->y = 120;
    auto blue = newImage(&stage(), test::kBlue, 40, 40);
    blue->x = 200;
    blue->y = 120;
    dial->setFillColor(0, 1, 1);
    blue->setFillColor(1, 1, 0.5f);
    draw();
    EXPECT_TRUE(looks(100, 120, {0, 255, 255, 255}));
    EXPECT_TRUE(looks(200, 120, {0, 0, 128, 255}, 5));
    dial->setFillColor(1, 1, 1);  // white is untinted
    draw();
    EXPECT_TRUE(looks(100, 120, kWhite));
}

// A stream hung from its top grows downwards, and a new fill midway colours all of it.
TEST_F(RenderTest, ARectHungFromItsTopGrowsDownAndTakesAFillChangedMidway) {
    auto stream = rect(&stage(), 160, 40, 20, 160, {1, 0, 0, 1});
    stream->anchorY = 0;
    stream->yScale = 0.001f;
    transitionTo(stream, {.yScale = 1.0f}, {.time = 1000});
    steps(30);  // about half way: 40 to 120
    draw();
    EXPECT_TRUE(looks(160, 50, kRed));
    EXPECT_TRUE(looks(160, 100, kRed));
    EXPECT_TRUE(looks(160, 140, kBlack));
    EXPECT_TRUE(looks(160, 30, kBlack));
    stream->setFillColor(0, 0.4f, 1);
    steps(40);
    draw();
    EXPECT_TRUE(looks(160, 50, {0, 102, 255, 255}));
    EXPECT_TRUE(looks(160, 195, {0, 102, 255, 255}));
    EXPECT_TRUE(looks(160, 205, kBlack));
}

// Whatever takes touches unseen is outlined while its art is missing, just where touch finds
// it: a light line along the edge and a dark one inside it, so that one shows on any colour.
TEST_F(RenderTest, OutlinesWhatTakesTouchesUnseenWhileItsArtIsMissing) {
    rect(&stage(), 240, 120, 160, 240, {1, 1, 1, 1});  // the right half of the screen is white
    auto touchable = [](const ObjectPtr& o) {
        o->alpha = 0;
        o->isHitTestable = true;
        o->onTouch([](const TouchEvent&) { return true; });
    };
    auto place = [&](Group* parent, const std::string& path, float x, float y) {
        auto img = newImage(parent, path, 60, 40);
        img->x = x;
        img->y = y;
        return img;
    };
    // Each spans x-30..x+30 and y-20..y+20; the edges sampled lie at x-30 and x-29.
    struct Case {
        const char* what;
        float x, y;
        bool outlined;
    };
    const Case cases[] = {
        {"missing art on black", 50, 40, true},
        {"missing art on white", 270, 40, true},
        {"in a transparent group", 50, 100, true},
        {"in a hidden group", 50, 160, false},
        {"without a handler", 270, 100, false},
        {"with its art", 270, 160, false},
    };
    touchable(place(&stage(), "images/none_a.png", 50, 40));
    touchable(place(&stage(), "images/none_b.png", 270, 40));
    auto faded = newGroup(&stage());
    faded->alpha = 0;
    touchable(place(faded.get(), "images/none_c.png", 50, 100));
    auto hidden = newGroup(&stage());
    hidden->isVisible = false;
    touchable(place(hidden.get(), "images/none_d.png", 50, 160));
    place(&stage(), "images/none_e.png", 270, 100)->alpha = 0;
    touchable(place(&stage(), test::kBlue, 270, 160));
    auto hotspot = newHitArea(&stage(), 160, 210, 60, 40);
    hotspot->onTouch([](const TouchEvent&) { return true; });
    draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rgba ground = c.x > 240 ? kWhite : kBlack;
        int edge = int(c.x) - 30, y = int(c.y) + 10;  // clear of the label along the top
        if (c.outlined) {
            Rgba light = at(edge, y), dark = at(edge + 1, y);
            EXPECT_GT(light.r + light.g + light.b, 3 * 200) << "light line";
            EXPECT_LT(dark.r + dark.g + dark.b, 3 * 90) << "dark line";
        } else {
            EXPECT_TRUE(looks(edge, y, ground));
            EXPECT_TRUE(looks(edge + 1, y, ground));
        }
        EXPECT_TRUE(looks(edge + 4, y, ground)) << "nothing but the lines";
    }
    // A plain touch area is outlined only when the game runs without any art.
    EXPECT_TRUE(looks(130, 220, kBlack));
    std::filesystem::remove_all(assets() / "images");
    Assets::clearCaches();
    draw();
    Rgba light = at(130, 220);
    EXPECT_GT(light.r + light.g + light.b, 3 * 200);
}

// Labels shrink to their box, then wrap, and never run past it: the file's name stays whole,
// and a sheet frame's number stays even where the name cannot.
TEST_F(RenderTest, PlaceholderLabelsFitTheirBoxes) {
    struct Case {
        std::string text, keep;
        int w, h;
        std::string begins, ends;  // the lines run together, without spaces; both empty: nothing fits
    };
    const Case cases[] = {
        {"slider.png", "", 52, 52, "slider.png", "slider.png"},
        {"journal_prevbutton_up@2x.png", "", 110, 60, "journal_prevbutton_up@2x.png", "journal_prevbutton_up@2x.png"},
        {"imagesheet_inv@2x.png", "#12", 92, 96, "imagesheet_inv@2x.png#12", "imagesheet_inv@2x.png#12"},
        {"imagesheet_inv@2x.png", "#12", 36, 18, "#12", "#12"},
        {"vl_closeup_mantel_p12.jpg", "", 40, 24, "vl", "\u2026"},
        {"vl_closeup_mantel_p12.jpg", "", 6, 6, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.keep + " in " + std::to_string(c.w) + "x" + std::to_string(c.h));
        LabelFit f = fitLabel(c.text, c.keep, c.w, c.h);
        std::string shown;
        for (const auto& line : f.lines) shown += line;
        shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
        EXPECT_EQ(shown.substr(0, c.begins.size()), c.begins);
        EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), c.ends.size())), c.ends);
        EXPECT_EQ(f.lines.empty(), c.begins.empty());
        if (f.lines.empty()) continue;
        EXPECT_LE(f.width, c.w - 2 * kLabelPadPx);
        EXPECT_LE(f.height, c.h - 2 * kLabelPadPx);
        // Whole names keep a size at which the dot of ".png" does not blur away.
        if (shown == c.text + c.keep) {
            EXPECT_GE(f.sizePx, 10);
        }
    }

    // On the screen: the ink of each label lies inside its box, clear of its edges.
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{.path = "images/imagesheet_inv@2x.png", .frameWidth = 90,
                                                         .frameHeight = 94, .numFrames = 49, .border = 1});
    auto frame = newSprite(&stage(), sheet, {{.name = "normal", .start = 1, .count = 49}}, 92, 96);
    frame->setFrame(12);
    frame->x = 60;
    frame->y = 60;
    auto wide = newImage(&stage(), "images/journal_prevbutton_up@2x.png", 110, 60);
    wide->x = 200;
    wide->y = 60;
    wide->xScale = -1;  // mirrored art, upright label
    auto small = newImage(&stage(), "images/slider.png", 52, 52);
    small->x = 160;
    small->y = 180;
    draw();
    for (const DisplayObject* o : {static_cast<DisplayObject*>(frame.get()), static_cast<DisplayObject*>(wide.get()),
                                   static_cast<DisplayObject*>(small.get())}) {
        int left = int(o->x - o->width / 2), right = int(o->x + o->width / 2);
        int top = int(o->y - o->height / 2), bottom = int(o->y + o->height / 2);
        int inkLeft = 1000, inkRight = -1, inkTop = 1000, inkBottom = -1;
        for (int y = top - 8; y < bottom + 8; ++y)
            for (int x = left - 8; x < right + 8; ++x)
                if (Rgba p = at(x, y); std::min({p.r, p.g, p.b}) > 215) {
                    inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
                }
        SCOPED_TRACE(o->kind == DisplayObject::Kind::Sprite ? "frame" : static_cast<const Image*>(o)->path);
        ASSERT_GE(inkRight, 0) << "no label";
        EXPECT_GE(inkLeft, left + 2);
        EXPECT_LE(inkRight, right - 3);
        EXPECT_GE(inkTop, top + 2);
        EXPECT_LE(inkBottom, bottom - 3);
    }
}

// ---- layers (masks, snapshots) on the GPU path and on the software fallback --------------

class RenderLayers : public RenderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        renderer().setCustomBlendForTest(GetParam());
        if (renderer().customBlendSupported() != GetParam()) GTEST_SKIP() << "this renderer has no custom blend modes";
    }
};

TEST_P(RenderLayers, ShowsOnlyTheLightHalfAndNothingOutside) {
    // A 200x100 rect at (160, 120) under a 100x100 mask: white over 110..160, black over 160..210.
    auto r = rect(&stage(), 160, 120, 200, 100, {1, 0, 0, 1});
    r->setMask(test::kHalfMask);
    draw();
    EXPECT_TRUE(looks(135, 120, kRed));
    EXPECT_TRUE(looks(115, 80, kRed));
    EXPECT_TRUE(looks(185, 120, kBlack));
    EXPECT_TRUE(looks(85, 120, kBlack));   // the rect goes on, the mask does not
    EXPECT_TRUE(looks(235, 120, kBlack));

    r->setMaskPosition(-50, 0);  // white over 60..110 now
    draw();
    EXPECT_TRUE(looks(85, 120, kRed));
    EXPECT_TRUE(looks(135, 120, kBlack));
    EXPECT_TRUE(looks(185, 120, kBlack));
}

TEST_P(RenderLayers, AMaskOnAnImageFollowsTheImage) {
    auto img = newImage(&stage(), test::kBlue, 120, 80);
    img->x = 100;
    img->y = 120;  // spans 40..160
    img->setMask(test::kHalfMask, 120, 80);
    draw();
    EXPECT_TRUE(looks(70, 120, {0, 0, 255, 255}));
    EXPECT_TRUE(looks(130, 120, kBlack));

    img->x = 220;  // the mask moves with its object
    img->rotation = 180;  // and turns with it: the light half is now on the right
    draw();
    EXPECT_TRUE(looks(70, 120, kBlack));
    EXPECT_TRUE(looks(190, 120, kBlack));
    EXPECT_TRUE(looks(250, 120, {0, 0, 255, 255}));
}

TEST_P(RenderLayers, GreyMasksAndAlphaScaleWhatShows) {
    auto grey = rect(&stage(), 80, 120, 100, 100, {1, 1, 1, 1});
    grey->setMask(test::kGreyMask);
    auto faded = rect(&stage(), 240, 120, 100, 100, {1, 1, 1, 1});
    faded->setMask(test::kHalfMask);
    faded->alpha = 0.5f;
    draw();
    EXPECT_TRUE(looks(80, 120, {128, 128, 128, 255}, 5));
    EXPECT_TRUE(looks(215, 120, {128, 128, 128, 255}, 5));
    EXPECT_TRUE(looks(265, 120, kBlack));
}

TEST_P(RenderLayers, AFadedSnapshotFadesLikeAnyObject) {
    auto snap = newSnapshot(&stage(), 100, 100);
    snap->x = 160;
    snap->y = 120;
    snap->alpha = 0.5f;
    rect(snap->group.get(), 0, 0, 100, 100, {1, 1, 1, 1});
    draw();
    EXPECT_TRUE(looks(160, 120, {128, 128, 128, 255}, 5));
}

// A group's mask stands at its offset from the group's origin; moved every frame, it sweeps.
TEST_P(RenderLayers, AGroupsMaskMovedEveryFrameSweepsAcrossWhatItShows) {
    auto layer = newGroup(&stage());
    rect(layer.get(), 160, 120, 300, 100, {1, 0, 0, 1});
    layer->setMask(test::kHalfMask);
    layer->setMaskPosition(50, 120);  // white over 0..50
    ListenerId sweep = addFrameListener([layer] { layer->setMaskPosition(layer->mask()->x + 10, 120); });
    steps(10);  // white over 100..150
    removeFrameListener(sweep);
    draw();
    EXPECT_TRUE(looks(125, 120, kRed));
    EXPECT_TRUE(looks(75, 120, kBlack));
    EXPECT_TRUE(looks(175, 120, kBlack));
}

// A mask turned on its own, its object standing still: the light half follows the mask.
TEST_P(RenderLayers, AMaskTurnsOnItsOwn) {
    auto r = rect(&stage(), 160, 120, 100, 100, {1, 0, 0, 1});
    r->setMask(test::kHalfMask);
    r->setMaskRotation(180);  // the light half is now on the right
    draw();
    EXPECT_TRUE(looks(135, 120, kBlack));
    EXPECT_TRUE(looks(185, 120, kRed));
    r->setMaskRotation(90);  // clockwise a quarter: the light half on top
    draw();
    EXPECT_TRUE(looks(160, 95, kRed));
    EXPECT_TRUE(looks(160, 145, kBlack));
    EXPECT_EQ(r->rotation, 0);
}

// A masked object is drawn from its kept layer until it, its content or its mask changes.
TEST_P(RenderLayers, AMaskedLayerIsDrawnAfreshOnlyWhenWhatItShowsChanges) {
    auto layer = newGroup(&stage());
    auto bar = rect(layer.get(), 130, 120, 40, 100, {1, 0, 0, 1});
    layer->setMask(test::kHalfMask);
    layer->setMaskPosition(160, 120);  // white over 110..160
    draw();
    const auto first = renderer().maskLayersDrawn();
    EXPECT_TRUE(looks(130, 120, kRed));
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool redraws;
        int x;
        Rgba want;
    };
    const Change changes[] = {
        {"nothing", [] {}, false, 130, kRed},
        {"the content moves", [&] { bar->x = 190; }, true, 130, kBlack},
        {"the mask moves", [&] { layer->setMaskPosition(210, 120); }, true, 190, kRed},
        {"the content's colour", [&] { bar->setFill(0, 0, 1); }, true, 190, {0, 0, 255, 255}},
        {"the object's own opacity", [&] { layer->alpha = 0.5f; }, false, 190, {0, 0, 128, 255}},
        {"the object moves", [&] { layer->x = -40; }, true, 150, {0, 0, 128, 255}},
    };
    auto drawn = first;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        draw();
        EXPECT_EQ(renderer().maskLayersDrawn() - drawn, c.redraws ? 1u : 0u);
        drawn = renderer().maskLayersDrawn();
        EXPECT_TRUE(looks(c.x, 120, c.want, 5));
    }
}

// A group held still is drawn from a picture of itself once it has stood still for a frame,
// with the same pixels; a change shows at once, drawn piece by piece, and the picture is made
// again when it stands still again.
TEST_P(RenderLayers, AGroupHeldStillIsDrawnFromItsPicture) {
    if (!GetParam()) GTEST_SKIP() << "without custom blend modes a group is always drawn piece by piece";
    auto scene = newGroup(&stage());
    rect(scene.get(), 160, 120, 320, 240, {0, 0, 1, 1});
    auto mark = rect(scene.get(), 100, 120, 40, 40, {1, 0, 0, 1});
    draw();
    ASSERT_TRUE(looks(100, 120, kRed));
    scene->drawFromCache = true;
    struct Step {
        const char* what;
        std::function<void()> apply;
        unsigned made;
        int x;
    };
    const Step steps[] = {
        {"first asked: drawn as before", [] {}, 0, 100},
        {"still: its picture is made", [] {}, 1, 100},
        {"still: its picture is used", [] {}, 0, 100},
        {"changed: drawn piece by piece", [&] { mark->x = 220; }, 0, 220},
        {"still again: made again", [] {}, 1, 220},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        const auto made = renderer().cachedGroupsDrawn();
        st.apply();
        draw();
        EXPECT_EQ(renderer().cachedGroupsDrawn() - made, st.made);
        EXPECT_TRUE(looks(st.x, 120, kRed, 0));
        EXPECT_TRUE(looks(st.x == 100 ? 220 : 100, 120, {0, 0, 255, 255}, 0));
    }
}

// A masked object in a scene that is about to fade in gets its layers, and then its picture,
// while it is still unseen: the first frame that shows it makes no layer and draws none.
TEST_P(RenderLayers, AMaskedObjectFadingInHasItsLayersBeforeItsFirstFrame) {
    auto scene = newGroup(&stage());
    scene->alpha = 0;
    auto bar = rect(scene.get(), 160, 120, 100, 100, {1, 0, 0, 1});
    bar->setMask(test::kHalfMask);
    draw();
    renderer().decoder().drain();
    const auto before = renderer().layersMade();
    renderer().prepare(stage(), false);
    EXPECT_EQ(renderer().layersMade(), before);  // a group merely unseen is left alone
    renderer().showSoon(scene);
    auto frame = [&] {
        renderer().prepare(stage(), false);
        draw();
    };
    for (int i = 0; i < 3; ++i) frame();  // the frames that build the scene and picture the one left
    EXPECT_EQ(renderer().layersMade(), before);
    frame();
    const auto made = renderer().layersMade();
    EXPECT_GT(made, before);
    frame();  // no more while it stays unseen
    frame();
    EXPECT_EQ(renderer().layersMade(), made);
    const auto drawn = renderer().maskLayersDrawn();
    scene->alpha = 1;
    draw();
    EXPECT_EQ(renderer().layersMade(), made);
    EXPECT_EQ(renderer().maskLayersDrawn(), drawn);
    EXPECT_TRUE(looks(135, 120, kRed));
    EXPECT_TRUE(looks(185, 120, kBlack));
}

// The layer is cut to the screen: a masked picture half off its edge shows what lies within.
TEST_P(RenderLayers, AMaskedObjectAcrossTheScreensEdgeShowsItsPartWithin) {
    auto r = rect(&stage(), 10, 10, 100, 100, {1, 0, 0, 1});  // spans -40..60 both ways
    r->setMask(test::kGreyMask);
    draw();
    EXPECT_TRUE(looks(2, 2, {128, 0, 0, 255}, 5));
    EXPECT_TRUE(looks(55, 55, {128, 0, 0, 255}, 5));
    EXPECT_TRUE(looks(65, 30, kBlack));
}

// Content that reaches past its mask keeps nothing outside it, down to the pixel: where the
// mask's edge falls within a pixel, a pixel whose centre lies outside shows nothing, one whose
// centre lies inside shows the content. Inside, a mask that covers the whole region and one
// that does not scale what shows alike.
TEST_P(RenderLayers, NothingShowsPastAMasksEdgeWithinAPixel) {
    auto r = rect(&stage(), 160, 120, 200, 100, {1, 0, 0, 1});  // spans 60..260
    r->setMask(test::kGreyMask);
    r->setMaskPosition(0.6f, -0.7f);  // over 110.6..210.6 and 69.3..169.3
    auto inside = rect(&stage(), 160, 200, 60, 20, {0, 1, 0, 1});
    inside->setMask(test::kGreyMask, 80, 40);  // a mask wider than what it masks
    inside->setMaskPosition(0.6f, 0.3f);
    draw();
    EXPECT_TRUE(looks(110, 120, kBlack));
    EXPECT_TRUE(looks(111, 120, {128, 0, 0, 255}, 5));
    EXPECT_TRUE(looks(210, 120, {128, 0, 0, 255}, 5));
    EXPECT_TRUE(looks(211, 120, kBlack));
    EXPECT_TRUE(looks(160, 70, {128, 0, 0, 255}, 5));
    EXPECT_TRUE(looks(160, 168, {128, 0, 0, 255}, 5));
    EXPECT_TRUE(looks(160, 169, kBlack));
    EXPECT_TRUE(looks(131, 200, {0, 128, 0, 255}, 5));
    EXPECT_TRUE(looks(189, 200, {0, 128, 0, 255}, 5));
    EXPECT_TRUE(looks(129, 200, kBlack));
}

INSTANTIATE_TEST_SUITE_P(RenderLayerPaths, RenderLayers, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CustomBlend" : "CpuFallback"; });

// An opaque picture over the whole screen hides what lies beneath, which is then not drawn at
// all; anything less (see-through, faded, added, not reaching a corner) hides nothing.
TEST_F(RenderTest, WhatAnOpaquePictureOverTheWholeScreenHidesIsNotDrawn) {
    writePng("images/veil.png", 40, 40, [](int, int) { return Rgba{0, 255, 0, 128}; });
    struct Case {
        const char* what;
        const char* picture;
        std::function<void(DisplayObject&)> setUp;
        bool covers;
        Rgba want;  // at the screen's middle
    };
    const Case cases[] = {
        {"opaque over all", test::kBlue, [](DisplayObject&) {}, true, {0, 0, 255, 255}},
        {"see-through pixels", "images/veil.png", [](DisplayObject&) {}, false, {128, 128, 0, 255}},
        {"faded", test::kBlue, [](DisplayObject& o) { o.alpha = 0.5f; }, false, {128, 0, 128, 255}},
        {"added", test::kBlue, [](DisplayObject& o) { o.blendMode = BlendMode::Add; }, false, {255, 0, 255, 255}},
        {"short of a corner", test::kBlue, [](DisplayObject& o) { o.rotation = 10; }, false, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage().clear();
        rect(&stage(), 160, 120, 320, 240, {1, 0, 0, 1});
        auto cover = newImage(&stage(), c.picture, 330, 250);
        cover->x = 160;
        cover->y = 120;
        c.setUp(*cover);
        draw();
        draw();  // the first frame loads the picture and learns whether it is opaque
        EXPECT_EQ(renderer().coveredLastFrame(), c.covers ? 1 : 0);
        EXPECT_TRUE(looks(160, 120, c.want, 6));
    }
}

// Leaving a scene releases the art of the scene left before it; the last one left and
// whatever still stands (the heads-up display) keep theirs.
TEST_F(RenderTest, TexturesGoWithTheirScenesButThoseOfTheLastLeftStay) {
    for (const char* name : {"images/a.png", "images/b.png", "images/c.png", "images/hud.png"})
        writePng(name, 20, 20, [](int, int) { return Rgba{10, 20, 30, 255}; });
    auto hud = newImage(&stage(), "images/hud.png", 20, 20);
    GroupPtr scene;
    auto enter = [&](const char* picture) {
        if (scene) scene->removeSelf();
        scene = newGroup(&stage());
        scene->attachScope(Scope::make());
        newImage(scene, picture, 20, 20);
        steps(1);  // sweeps what the scene that left no longer needs
        draw();
    };
    enter("images/a.png");
    EXPECT_TRUE(renderer().holdsTexture("images/a.png"));
    enter("images/b.png");
    EXPECT_TRUE(renderer().holdsTexture("images/a.png"));
    enter("images/c.png");
    EXPECT_FALSE(renderer().holdsTexture("images/a.png"));
    EXPECT_TRUE(renderer().holdsTexture("images/b.png"));
    EXPECT_TRUE(renderer().holdsTexture("images/c.png"));
    EXPECT_TRUE(renderer().holdsTexture("images/hud.png"));
    hud->isVisible = false;  // hidden, but still standing: kept
    steps(64);
    EXPECT_TRUE(renderer().holdsTexture("images/hud.png"));
}

// A large picture let go leaves its texture for the next of its size, which shows its own
// pixels, never the last one's.
TEST_F(RenderTest, AReleasedPicturesTextureServesTheNextOfItsSizeWithItsOwnPixels) {
    const std::pair<const char*, Rgba> pictures[] = {{"images/a.png", {255, 0, 0, 255}},
                                                    {"images/b.png", {0, 255, 0, 255}},
                                                    {"images/c.png", {0, 0, 255, 255}},
                                                    {"images/d.png", {255, 255, 0, 255}}};
    for (const auto& [name, colour] : pictures) writePng(name, 600, 480, [c = colour](int, int) { return c; });
    GroupPtr scene;
    std::uint64_t made = 0;
    for (const auto& [name, colour] : pictures) {
        SCOPED_TRACE(name);
        if (scene) scene->removeSelf();
        scene = newGroup(&stage());
        scene->attachScope(Scope::make());
        auto bg = newImage(scene, name, 320, 240);
        bg->x = 160;
        bg->y = 120;
        made = renderer().picturesMade();
        steps(1);
        draw();
        EXPECT_TRUE(looks(160, 120, colour));
    }
    // The last picture came after the first had gone: it took the first one's texture.
    EXPECT_EQ(renderer().picturesMade(), made);
}

// A large picture held in bands draws what one texture would, seams and edges included,
// turned and scaled, whole or a part of it, and as a mask.
TEST_F(RenderTest, APictureInBandsDrawsAsOneTextureWould) {
    auto noise = [](int x, int y) {
        unsigned v = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
        return Rgba{int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), 255};
    };
    writePng("images/whole.png", 300, 200, noise);
    writePng("images/banded.png", 300, 200, noise);
    writePng("images/whole_mask.png", 300, 200, noise);
    writePng("images/banded_mask.png", 300, 200, noise);
    struct Case {
        const char* what;
        std::function<void(Image&)> place;
    };
    const Case cases[] = {
        {"scaled up", [](Image& i) { i.xScale = i.yScale = 1.37f; }},
        {"scaled down and turned", [](Image& i) { i.xScale = 0.61f, i.yScale = 0.83f, i.rotation = 12; }},
        {"a part of it", [](Image& i) { i.srcX = 20, i.srcY = 31, i.srcW = 150, i.srcH = 97; }},
        {"as a mask", [](Image& i) { i.setMask(i.path == "images/whole.png" ? "images/whole_mask.png" : "images/banded_mask.png"); }},
    };
    auto frame = [&](const char* picture, const Case& c) {
        stage().clear();
        auto img = newImage(&stage(), picture, 300, 200);
        img->x = 160;
        img->y = 120;
        c.place(*img);
        draw();
        int w = 0, h = 0;
        return renderer().readPixels(w, h);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer().setBandBytesForTest(size_t(1) << 30);
        auto one = frame("images/whole.png", c);
        renderer().setBandBytesForTest(16 * 1024);  // bands of 13 rows
        auto bands = frame("images/banded.png", c);
        // Colours match to rounding; a pixel whose centre lies on the picture's slanted edge may
        // fall either side of it.
        EXPECT_LE(pixelsApart(one, bands), 4);
    }
}

// A crossfade: the scene left, held still and drawn from its picture, under the new one at
// partial opacity. A picture of the new scene that covers the screen is blended with the old
// scene's picture in one pass, with the pixels the two passes draw; anything else drawn first
// (or a picture short of the screen) has the old scene drawn beneath it as before.
TEST_F(RenderTest, APictureOverTheSceneAFadeLeavesIsBlendedWithItInOnePass) {
    if (!renderer().underlayMixSupported()) GTEST_SKIP() << "this renderer draws the two passes";
    auto noise = [](unsigned seed) {
        return [seed](int x, int y) {
            unsigned v = (unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) * seed;
            return Rgba{int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), 255};
        };
    };
    writePng("images/old.png", 320, 240, noise(7));
    writePng("images/new_whole.png", 300, 200, noise(13));
    writePng("images/new_banded.png", 300, 200, noise(13));
    struct Case {
        const char* what;
        const char* picture;
        std::function<void(Group&, Image&)> place;
        bool mixed;
    };
    const Case cases[] = {
        {"over the whole screen", "images/new_whole.png", [](Group&, Image&) {}, true},
        {"in bands", "images/new_banded.png", [](Group&, Image&) {}, true},
        {"turned and tinted", "images/new_banded.png", [](Group&, Image& i) {
             i.rotation = 4, i.xScale = i.yScale = 1.5f, i.fill = {1, 0.5f, 0.8f, 0.7f};
         }, true},
        {"short of the screen", "images/new_whole.png", [](Group&, Image& i) { i.xScale = 0.5f; }, false},
        {"after a masked object", "images/new_whole.png", [this](Group& g, Image&) {
             auto r = rect(nullptr, 100, 100, 100, 100, {1, 0, 0, 1});
             r->setMask(test::kHalfMask);
             g.insert(0, r);
         }, false},
    };
    renderer().setBandBytesForTest(16 * 1024);  // only the banded file is large enough for bands
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = [&](bool mix) {
            stage().clear();
            auto left = newGroup(&stage());
            auto under = newImage(left.get(), "images/old.png", 320, 240);
            under->x = 160, under->y = 120;
            rect(left.get(), 60, 60, 30, 30, {0, 1, 0, 1});
            left->drawFromCache = true;
            auto coming = newGroup(&stage());
            coming->alpha = 0.4f;
            auto pic = newImage(coming.get(), c.picture, 300, 200);
            pic->x = 160, pic->y = 120, pic->xScale = 1.1f, pic->yScale = 1.25f;
            rect(coming.get(), 250, 180, 40, 40, {0, 0, 1, 1});
            c.place(*coming, *pic);
            renderer().setUnderlayMixForTest(mix);
            const auto before = renderer().underlaysMixed();
            for (int i = 0; i < 4; ++i) draw();  // loaded, asked, made, then used
            if (mix && c.mixed)
                EXPECT_GT(renderer().underlaysMixed(), before);
            else
                EXPECT_EQ(renderer().underlaysMixed(), before);
            int w = 0, h = 0;
            return renderer().readPixels(w, h);
        };
        const auto two = frame(false), one = frame(true);
        EXPECT_EQ(pixelsApart(one, two), 0);
    }
    renderer().setUnderlayMixForTest(true);
}

// Spare textures beyond what is kept go smallest first: the large ones cost the most to make.
TEST_F(RenderTest, TheSparesKeptAreTheLargest) {
    writePng("images/a_large.png", 700, 600, [](int, int) { return Rgba{255, 0, 0, 255}; });
    writePng("images/b_middle.png", 600, 480, [](int, int) { return Rgba{0, 255, 0, 255}; });
    writePng("images/c_large.png", 700, 600, [](int, int) { return Rgba{0, 0, 255, 255}; });
    GroupPtr scene;
    auto enter = [&](std::initializer_list<const char*> pictures) {
        if (scene) scene->removeSelf();
        scene = newGroup(&stage());
        scene->attachScope(Scope::make());
        for (const char* name : pictures) newImage(scene, name, 100, 60);
        steps(1);
        draw();
    };
    enter({"images/a_large.png", "images/b_middle.png"});
    enter({});
    enter({});  // the first scene's pictures are let go, the larger first
    const auto made = renderer().picturesMade();
    enter({"images/c_large.png"});
    EXPECT_EQ(renderer().picturesMade(), made);
}

// A bar held by its left edge grows to the right as its width moves.
TEST_F(RenderTest, ARectsWidthTransitionGrowsItFromItsAnchor) {
    auto bar = rect(&stage(), 60, 120, 0, 20, {1, 1, 1, 1});
    bar->anchorX = 0;
    transitionTo(bar, {.width = 200.0f}, {.time = 100});
    steps(3);  // half way: 60..160
    draw();
    EXPECT_NEAR(bar->width, 100, 1e-3);
    EXPECT_TRUE(looks(150, 120, kWhite));
    EXPECT_TRUE(looks(170, 120, kBlack));
    EXPECT_TRUE(looks(50, 120, kBlack));
    steps(3);
    draw();
    EXPECT_EQ(bar->width, 200);
    EXPECT_TRUE(looks(250, 120, kWhite));
    EXPECT_TRUE(looks(270, 120, kBlack));
}

}  // namespace
}  // namespace qv
