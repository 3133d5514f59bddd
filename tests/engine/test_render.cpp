// What the renderer puts on the screen, read back headless. Renderers differ on edge pixels,
// so every check samples a few pixels away from edges and allows a few levels either way.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.hpp"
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

INSTANTIATE_TEST_SUITE_P(RenderLayerPaths, RenderLayers, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CustomBlend" : "CpuFallback"; });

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
