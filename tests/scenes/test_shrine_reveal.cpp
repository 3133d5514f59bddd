// The orb shrine's reveal, one routine for every shrine, on a small shrine of the test's own
// built with each shrine's row and way: the orb rising, the lock held from the build to the
// way's last fade, played once, and the finished state on later builds.

#include "scenes/common/OrbShrine.hpp"
#include "tests/scenes/SceneFixture.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

enum class Way { Stairs, Bridge, Door };

struct Row {
    const char* scene;
    const ShrineRow& row;
    Way way;
    double end;  // ms from the reveal's start to the way's last fade's end
};
const Row kRows[] = {
    {"tq_shrine_square", kSquareShrine, Way::Stairs, 4200},
    {"tq_shrine_chasm", kChasmShrine, Way::Bridge, 3300},
    {"tq_shrine_cityedge", kCityEdgeShrine, Way::Door, 3000},
};

std::shared_ptr<Image> wayPicture(SceneBuilder& b, const std::string& name) { return b.picture("images/tq_way_" + name + ".png", 480, 320, 40, 40, false); }

ScenePtr shrineScene(const Row& r) {
    SceneBuilder b;
    b.background("images/tq_shrine_bg.jpg");
    ShrineParts parts = addShrineOrb(b, r.row);
    addShrineSymbols(b, r.row, parts);
    ShrineWay way;
    std::vector<std::shared_ptr<Image>> steps, flashes;
    switch (r.way) {
        case Way::Stairs:
            for (int k = 1; k <= 6; ++k) steps.push_back(wayPicture(b, "step" + std::to_string(k)));
            way = stairsWay(steps, wayPicture(b, "stairs"));
            break;
        case Way::Bridge:
            for (int k = 1; k <= 10; ++k) {
                flashes.push_back(wayPicture(b, "flash" + std::to_string(k)));
                steps.push_back(wayPicture(b, "step" + std::to_string(k)));
            }
            way = bridgeWay(steps, flashes);
            break;
        case Way::Door: way = doorOfLightWay(wayPicture(b, "door"), wayPicture(b, "whitedoor")); break;
    }
    startShrine(*b.run, r.row, parts, way);
    return b.build();
}

const bool g_registered = [] {
    for (const Row& r : kRows) registerScene(r.scene, [&r] { return shrineScene(r); });
    registerScene("tq_shrine_away", [] { return std::make_shared<Scene>(); });
    return true;
}();

class Reveal : public SceneFixture {
protected:
    double builtAt = 0;
    // Enters the scene anew; its build, and the timers it starts, begin at `builtAt`.
    void enterAfresh(const char* scene) {
        enter("tq_shrine_away");
        builtAt = now();
        stagehand::changeScene(scene);
        steps(1);  // the swap
    }
    void at(double msAfterBuild) { run(builtAt + msAfterBuild - now()); }
    static DisplayObject* way(const std::string& name) { return image("images/tq_way_" + name + ".png"); }
};

TEST_F(Reveal, EachShrineRevealsOnceHoldingTheLockFromTheBuildToItsWaysEnd) {
    ASSERT_TRUE(start());
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.scene);
        const ShrineRow& row = r.row;
        gameData[size_t(row.placedSlot)] = Value(false);
        gameData[size_t(row.revealedSlot)] = Value(false);
        enterAfresh(r.scene);
        EXPECT_EQ(image("images/vl_shrine1_orb.png")->alpha, 0);  // no orb yet: nothing plays
        settle();
        EXPECT_EQ(busy, 0);

        gameData[size_t(row.placedSlot)] = Value(true);
        enterAfresh(r.scene);
        // The revealed slot is saved at the build, before anything moves.
        EXPECT_TRUE(slotSet(row.revealedSlot));
        EXPECT_EQ(savedSlot(row.revealedSlot), "true");
        auto* orb = image("images/vl_shrine1_orb.png");
        auto* glow1 = image("images/vl_shrine1_orbglow1.png");
        auto* symbols = image(row.symbols);
        ASSERT_TRUE(orb && glow1 && symbols);

        at(490);  // resting in the shrine, no glow yet, every touch held
        EXPECT_EQ(orb->y, row.restY);
        EXPECT_EQ(orb->alpha, 1);
        EXPECT_EQ(glow1->alpha, 0);
        EXPECT_GE(busy, 1);
        at(1000);  // half way up (an ease in and out), the glows just coming in
        EXPECT_NEAR(orb->y, (row.restY + row.raisedY) / 2, 2);
        EXPECT_LT(glow1->alpha, 0.1f);
        at(1500);
        EXPECT_EQ(orb->y, row.raisedY);
        EXPECT_EQ(glow1->y, row.raisedY);
        EXPECT_EQ(glow1->alpha, 1);
        EXPECT_EQ(symbols->alpha, 0);
        at(2000);
        EXPECT_EQ(symbols->alpha, 1);
        at(500 + r.end - 20);
        EXPECT_EQ(busy, 1);
        at(500 + r.end + 20);
        EXPECT_EQ(busy, 0);
        EXPECT_NE(glow1->rotation, 0);  // turning all along

        switch (r.way) {
            case Way::Stairs:
                EXPECT_EQ(way("step6")->alpha, 1);
                EXPECT_EQ(way("stairs")->alpha, 1);
                break;
            case Way::Bridge:
                EXPECT_EQ(way("step10")->alpha, 1);
                EXPECT_GT(way("flash1")->alpha, 0.5f);  // the flashes go out together after the end
                at(500 + r.end + 520);
                EXPECT_EQ(way("flash1")->alpha, 0);
                EXPECT_EQ(way("flash10")->alpha, 0);
                EXPECT_EQ(way("step1")->alpha, 1);
                break;
            case Way::Door:
                EXPECT_EQ(way("door")->alpha, 1);
                EXPECT_EQ(way("whitedoor")->alpha, 0);
                break;
        }

        // Built again: raised and shown at once, nothing held, nothing plays.
        enterAfresh(r.scene);
        steps(1);
        EXPECT_EQ(busy, 0);
        EXPECT_EQ(image("images/vl_shrine1_orb.png")->y, row.raisedY);
        EXPECT_EQ(image("images/vl_shrine1_orbglow2.png")->alpha, 1);
        EXPECT_EQ(image(row.symbols)->alpha, 1);
    }
}

// The chasm's bridge comes step by step, each step led in by its flash.
TEST_F(Reveal, BridgeStepsFollowTheirFlashesNearestFirst) {
    ASSERT_TRUE(start());
    gameData[chasmShrineOrbPlaced] = Value(true);
    enterAfresh("tq_shrine_chasm");
    at(500 + 1800 + 100 + 10);  // flash 2 has just begun, step 1 not yet
    EXPECT_GT(way("flash1")->alpha, 0.5f);
    EXPECT_GT(way("flash2")->alpha, 0);
    EXPECT_EQ(way("flash3")->alpha, 0);
    EXPECT_EQ(way("step1")->alpha, 0);
    at(500 + 2000 + 200);  // step 1 half in, step 3 just due
    EXPECT_NEAR(way("step1")->alpha, 0.5f, 0.05f);
    EXPECT_EQ(way("step4")->alpha, 0);
    at(500 + 2900 + 200);
    EXPECT_NEAR(way("step10")->alpha, 0.5f, 0.05f);
}

}  // namespace
}  // namespace qv::test
