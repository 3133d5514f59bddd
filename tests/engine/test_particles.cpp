/*
 * Drives a particle system in steps of a sixtieth of a second and compares counts, positions and
 * looks with values worked out by hand. The usual path is to create an emitter by id, attach a
 * kind, start it, step, then read the live particles back as views. Births happen only while an
 * emitter runs, and force fields reach particles through the emitter or through the kind. Times
 * are in milliseconds but rates, speeds and ramps are per second; y grows downwards, and angles
 * are in degrees with 0 up and clockwise positive. The last test builds its own systems from
 * chosen seeds and steps them by the clock.
 */
#include "engine/Particles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace qv {
namespace {

// Fifty milliseconds are exactly three frames, so times that are multiples of 50 end on a frame
// and allow exact counts.
constexpr double kFrameMs = 1000.0 / 60;

// Each test gets a fresh generator with the same seed, so its random variations repeat from run to
// run.
class ParticlesTest : public ::testing::Test {
protected:
    // Declared before the system because members are built in this order and the system is
    // constructed from it.
    std::mt19937 random{1234};
    ParticleSystem system{random};

    // Steps whole frames, as the engine does.
    void run(double ms) {
        // Rounds to the nearest frame: 1000 / 16.67 may come out a hair off 60, and cutting it
        // down could lose a frame. Less than half a frame runs nothing.
        for (long i = std::lround(ms / kFrameMs); i > 0; --i) system.step(kFrameMs);
    }
    // The id must belong to a live emitter, since the pointer is used unchecked. Positions in the
    // views are those at the call, so a list taken before a step can be compared with one taken
    // after it.
    std::vector<ParticleView> views(int emitterId) {
        std::vector<ParticleView> out;
        system.emitter(emitterId)->listParticles(out);
        return out;
    }
    // An emitter that has just given birth to one particle of `kind` at (x, y) and stopped.
    int single(const ParticleKind& kind, float x, float y, float rotation = 0) {
        // The newborn has age 0 on return: the step that bears it does not age or move it, so a
        // later run(1000) shows exactly one second of its life.
        int id = system.createEmitter(x, y, rotation);
        Emitter& e = *system.emitter(id);
        e.attach(kind, 1000.0f / float(kFrameMs));  // one a frame
        e.start();
        e.step(kFrameMs);  // only this one, so earlier particles keep their age
        e.stop();
        EXPECT_EQ(e.liveCount(), 1u);
        return id;
    }
    // A minute of life outlasts the runs here, so no particle disappears in the middle of a
    // measurement. With no speed or weight set it stays where it was born until a field acts on
    // it.
    static ParticleKind still() {
        ParticleKind k;
        k.lifeMs = 60000;
        return k;
    }
};

// Counts are exact, so a birth due on the very last frame must not be lost to rounding: at 1 a
// second it falls on frame 60 of 60. Two attached kinds each keep their own rate, 10 + 2 = 12 in a
// second.
TEST_F(ParticlesTest, EmitsAtItsRatesInFrameSteps) {
    struct Case {
        std::vector<float> rates;
        double ms;
        std::size_t born;
    };
    const Case cases[] = {
        {{10}, 1000, 10}, {{2}, 1000, 2}, {{1}, 1000, 1},     {{0.5f}, 2000, 1},
        {{60}, 1000, 60}, {{7}, 3000, 21}, {{10, 2}, 1000, 12}, {{0}, 1000, 0},
    };
    for (const Case& c : cases) {
        int id = system.createEmitter(0, 0);
        Emitter& e = *system.emitter(id);
        for (float rate : c.rates) e.attach(still(), rate);
        e.start();
        run(c.ms);
        EXPECT_EQ(e.liveCount(), c.born) << "first rate " << c.rates[0] << " over " << c.ms << " ms";
        system.deleteEmitter(id);
    }
}

// Ten births fall due in the first second and five fit. After the limit is raised, 100 ms is worth
// one birth at 10 a second, so 6; with the others deferred it would be more.
TEST_F(ParticlesTest, MaximumDropsBirthsInsteadOfDeferringThem) {
    int id = system.createEmitter(0, 0);
    Emitter& e = *system.emitter(id);
    e.attach(still(), 10);
    e.setMaxCount(5);
    e.start();
    run(1000);
    EXPECT_EQ(e.liveCount(), 5u);
    e.setMaxCount(100);
    run(100);
    EXPECT_EQ(e.liveCount(), 6u);  // no burst of the five that did not fit
}

TEST_F(ParticlesTest, StopEndsBirthsButLiveParticlesFinish) {
    ParticleKind k;
    k.lifeMs = 2000;
    int id = system.createEmitter(0, 0);
    Emitter& e = *system.emitter(id);
    e.attach(k, 10);
    e.start();
    run(1000);
    e.stop();
    EXPECT_FALSE(e.running());
    run(500);
    // At 1500 ms the oldest, born at 100 ms, is 1400 ms old, so none has reached its 2000 ms yet.
    EXPECT_EQ(e.liveCount(), 10u);
    run(1500);  // the last was born at 1000 ms: it dies at 3000 ms
    EXPECT_EQ(e.liveCount(), 0u);
    // A restarted emitter counts from nothing: again ten births in a second, with no extra one
    // carried over from before the stop.
    e.start();
    run(1000);
    EXPECT_EQ(e.liveCount(), 10u);
}

TEST_F(ParticlesTest, OpacityAndScaleFollowTheirRampsAndTheParticleDiesAtTheEndOfLife) {
    ParticleKind k;
    k.lifeMs = 4000;
    // The numbers are the start value, the random extra on top of it, the change per second, the
    // change per second after the delay, the delay in ms, and the lowest and highest value.
    k.alpha = {0, 0, 2, -1, 3000, 0, 1};  // in over half a second, out over the last second
    // With the delay at never the first rate holds for life: 0.25 + 0.25 * 3.95 = 1.2375 at 3950
    // ms.
    k.scale = {0.25f, 0, 0.25f, 0, Ramp::kNever, 0, 10};
    int id = single(k, 0, 0);
    struct Point {
        double ageMs;
        float alpha, scale;
    };
    const Point points[] = {
        {250, 0.5f, 0.3125f}, {500, 1, 0.375f}, {3000, 1, 1}, {3500, 0.5f, 1.125f}, {3950, 0.05f, 1.2375f},
    };
    double age = 0;
    for (const Point& p : points) {
        // Ages in the table count from birth, so only the difference from the previous point is
        // run.
        run(p.ageMs - age);
        age = p.ageMs;
        auto v = views(id);
        ASSERT_EQ(v.size(), 1u) << "at " << p.ageMs;
        EXPECT_NEAR(v[0].alpha, p.alpha, 1e-3) << "at " << p.ageMs;
        EXPECT_NEAR(v[0].scale, p.scale, 1e-3) << "at " << p.ageMs;
    }
    run(4000 - age);
    EXPECT_EQ(system.emitter(id)->liveCount(), 0u);
}

TEST_F(ParticlesTest, RampStepsAcrossTheDelayExactly) {
    Ramp r{0, 0, 10, -1, 200, 0, 1};
    EXPECT_FLOAT_EQ(r.advance(0, 0, 50), 0.5f);
    EXPECT_FLOAT_EQ(r.advance(0, 0, 250), 0.95f);  // full at 100 ms, then down for 50 ms
    // Starts between the two: 50 ms up takes 0.5 to 1, then 50 ms down gives 0.95. The next case
    // lies wholly after the delay and stops at the lowest value instead of going to -1.4.
    EXPECT_FLOAT_EQ(r.advance(0.5f, 150, 250), 0.95f);
    EXPECT_FLOAT_EQ(r.advance(0.3f, 300, 2000), 0.0f);
}

TEST_F(ParticlesTest, TravelsAlongTheEmitterRotationPlusTheKindDirection) {
    struct Case {
        float rotation, direction, dx, dy;
    };
    // The two angles add up: 195 - 15 = 180 is straight down, so y grows by the full 100, and 270
    // is left.
    const Case cases[] = {
        {0, 0, 0, -100}, {90, 0, 100, 0}, {180, 0, 0, 100}, {195, -15, 0, 100}, {0, 270, -100, 0},
    };
    for (const Case& c : cases) {
        ParticleKind k = still();
        k.speed = 100;
        k.direction = c.direction;
        int id = single(k, 50, 50, c.rotation);
        run(1000);
        auto v = views(id);
        EXPECT_NEAR(v[0].x - 50, c.dx, 0.5) << c.rotation << " + " << c.direction;
        EXPECT_NEAR(v[0].y - 50, c.dy, 0.5) << c.rotation << " + " << c.direction;
        system.deleteEmitter(id);
    }
}

TEST_F(ParticlesTest, BirthsStayWithinTheirVariationsAndSpread) {
    ParticleKind k = still();
    k.speed = 120;
    k.speedVariation = 100;
    k.spread = 10;
    k.emitRadius = 240;
    k.alpha = {0, 0.4f, 0, 0, Ramp::kNever, 0, 1};
    k.scale = {0.25f, 1, 0, 0, Ramp::kNever, 0, 10};
    int id = system.createEmitter(240, -50, 195);
    Emitter& e = *system.emitter(id);
    // 6000 a second over 60 frames gives the hundred births in a single step, enough to sample the
    // variations.
    e.attach(k, 6000);  // a hundred a frame
    e.start();
    system.step(kFrameMs);
    // Stopped before the second step so that both lists hold the same hundred particles and index
    // i means the same one in each.
    e.stop();
    auto born = views(id);
    system.step(kFrameMs);
    auto later = views(id);
    ASSERT_EQ(born.size(), 100u);
    ASSERT_EQ(later.size(), 100u);
    float minSpeed = 1e9f, maxSpeed = 0;
    for (std::size_t i = 0; i < born.size(); ++i) {
        EXPECT_LE(std::hypot(born[i].x - 240, born[i].y + 50), 240.01f);
        EXPECT_GE(born[i].alpha, 0);
        EXPECT_LE(born[i].alpha, 0.4f);
        EXPECT_GE(born[i].scale, 0.25f);
        EXPECT_LE(born[i].scale, 1.25f);
        float dx = later[i].x - born[i].x, dy = later[i].y - born[i].y;
        float speed = std::hypot(dx, dy) / float(kFrameMs / 1000);
        minSpeed = std::min(minSpeed, speed);
        maxSpeed = std::max(maxSpeed, speed);
        // atan2 gives -180 to 180, so a heading of 195 comes out as -165; adding 360 brings it
        // back to 195. Spread is the full width of the fan, so 10 allows 5 to either side.
        float heading = std::atan2(dx, -dy) * 180 / 3.14159265f + 360;  // 0 up, clockwise
        EXPECT_NEAR(heading, 195, 5.01);
    }
    // Speed varies both ways around its base: 120 - 100 = 20 up to 120 + 100 = 220, with a little
    // room for float error.
    EXPECT_GE(minSpeed, 19.9f);
    EXPECT_LE(maxSpeed, 220.1f);
    EXPECT_GT(maxSpeed - minSpeed, 100);  // really varied, not all alike
}

TEST_F(ParticlesTest, WeightPullsDownAndNegativeWeightLifts) {
    for (float weight : {0.5f, 0.01f, -0.001f}) {
        ParticleKind k = still();
        k.weight = weight;
        int id = single(k, 0, 0);
        run(1000);
        auto v = views(id);
        float expected = 0.5f * weight * kGravity;  // half a t squared, t = 1 s
        // Adding up speed frame by frame can miss the exact formula by about one part in 60, which
        // the 3 percent covers. The absolute value keeps the tolerance positive when the weight
        // lifts.
        EXPECT_NEAR(v[0].y, expected, std::fabs(expected) * 0.03f) << weight;
        EXPECT_FLOAT_EQ(v[0].x, 0);
        system.deleteEmitter(id);
    }
}

TEST_F(ParticlesTest, RotationTurnsAtItsSpeedAndCanFollowTravelAndEmitter) {
    ParticleKind spin = still();
    spin.rotation = 10;
    spin.rotationSpeed = 30;
    // The second single() steps only its own emitter, so this particle does not turn for an extra
    // frame before the common run.
    int a = single(spin, 0, 0);

    ParticleKind aligned = still();
    aligned.rotation = 180;
    aligned.speed = 100;
    aligned.alignWithTravel = true;
    aligned.rotateWithEmitter = true;
    int b = single(aligned, 0, 0, 90);  // travels right: heading 90, plus the emitter's 90
    run(1000);
    EXPECT_NEAR(views(a)[0].rotation, 40, 1e-3);
    // 180 of its own + 90 of travel + 90 of the emitter = 360, reported as such and not wrapped to
    // 0.
    EXPECT_NEAR(views(b)[0].rotation, 360, 1e-3);
}

TEST_F(ParticlesTest, AttractorPullsTowardsItsCentreWithinItsRadius) {
    int field = system.createForceField(ForceFieldKind::Attractor, 100, 100, 0.05f, 60);
    // Thirty from the centre is half the radius, so half the pull acts; the other particle, 70
    // away, is beyond the radius of 60.
    int inside = single(still(), 70, 100);
    int outside = single(still(), 100, 170);
    // Attached after the birth: an emitter's fields act on particles that are already alive.
    system.emitter(inside)->attachForceField(field);
    system.emitter(outside)->attachForceField(field);
    run(50);
    auto v = views(inside);
    // 0.05 * kGravity * (1 - 30/60) = 25 units/s^2 at the start
    EXPECT_GT(v[0].x, 70.02f);
    // A pull of 25 for 50 ms moves it about 0.03; the bounds leave room for updating speed before
    // or after position within a frame.
    EXPECT_LT(v[0].x, 70.05f);
    EXPECT_FLOAT_EQ(v[0].y, 100);
    run(2000);
    EXPECT_LE(std::fabs(views(inside)[0].x - 100), 31);  // swings about the centre, not out
    EXPECT_FLOAT_EQ(views(outside)[0].y, 170);
}

TEST_F(ParticlesTest, VortexSwirlsClockwiseWithinItsRadius) {
    int field = system.createForceField(ForceFieldKind::Vortex, 360, 160, 0.5f, 350);
    struct Case {
        float x, y, dx, dy;  // start, and the sign of the first movement
    };
    // With y downwards, clockwise on screen means down when right of the centre, right when above,
    // up when left and left when below.
    const Case cases[] = {{460, 160, 0, 1}, {360, 60, 1, 0}, {260, 160, 0, -1}, {360, 260, -1, 0}};
    for (const Case& c : cases) {
        int id = single(still(), c.x, c.y);
        system.emitter(id)->attachForceField(field);
        run(100);
        auto v = views(id);
        float mx = v[0].x - c.x, my = v[0].y - c.y;
        // The dot product is the movement in the expected direction, and the cross product below
        // it is the drift sideways.
        EXPECT_GT(mx * c.dx + my * c.dy, 1) << c.x << "," << c.y;
        EXPECT_NEAR(mx * c.dy - my * c.dx, 0, 0.1) << c.x << "," << c.y;  // not across
        system.deleteEmitter(id);
    }
    // One unit beyond the radius of 350, where the field must have no effect at all.
    int far = single(still(), 360, 160 + 351);
    system.emitter(far)->attachForceField(field);
    run(100);
    EXPECT_FLOAT_EQ(views(far)[0].x, 360);
}

TEST_F(ParticlesTest, DeflectorIsSolidAndBouncesWithTheKindsBounciness) {
    struct Case {
        float bounciness, grip, endX, endY;
    };
    // Falling at 200 from (0, 0) onto the disc at (0, 100), radius 20: hits at 0.4 s.
    const Case cases[] = {
        {0, 50, 0, 80},     // stops on the rim
        {0.5f, 50, 0, 20},  // back up at 100 for 0.6 s
    };
    // For a deflector the fourth argument is the grip in percent. It plays no part here, since a
    // head-on hit has no speed along the rim.
    int field = system.createForceField(ForceFieldKind::Deflector, 0, 100, 50, 20);
    for (const Case& c : cases) {
        ParticleKind k = still();
        k.speed = 200;
        k.bounciness = c.bounciness;
        int id = single(k, 0, 0, 180);
        system.emitter(id)->attachForceField(field);
        // Stepped frame by frame for one second, so that a particle inside the disc for even one
        // frame fails, not only one that ends there.
        for (int frame = 0; frame < 60; ++frame) {
            run(kFrameMs);
            auto v = views(id);
            ASSERT_GE(std::hypot(v[0].x, v[0].y - 100), 20 - 1e-3) << "frame " << frame;
        }
        auto v = views(id);
        EXPECT_NEAR(v[0].x, c.endX, 1e-3);
        // The bounce keeps half of 200, and 100 for 0.6 s climbs 60 from the rim at 80 to 20. A
        // hit between two frames shifts the end by a few units, hence the tolerance of 4.
        EXPECT_NEAR(v[0].y, c.endY, 4) << c.bounciness;
        system.deleteEmitter(id);
    }

}

TEST_F(ParticlesTest, DeflectorKeepsGripPercentOfTheSpeedAlongItsRim) {
    // Born on top of the disc, moving right at 100 and pressed onto it by its weight.
    for (float grip : {100.f, 50.f, 0.f}) {
        int field = system.createForceField(ForceFieldKind::Deflector, 0, 100, grip, 20);
        ParticleKind slide = still();
        slide.speed = 100;
        slide.weight = 1;
        int id = single(slide, 0, 80, 90);
        system.emitter(id)->attachForceField(field);
        run(kFrameMs);
        float x1 = views(id)[0].x;
        // Measured over the second frame, once the first has made contact and cut the speed.
        // Starting at 100 makes the kept speed equal the percentage: grip 50 leaves 50.
        run(kFrameMs);
        float along = (views(id)[0].x - x1) / float(kFrameMs / 1000);
        EXPECT_NEAR(along, grip, 8) << grip;
        system.deleteEmitter(id);
        system.deleteForceField(field);
    }
}

TEST_F(ParticlesTest, FieldsActThroughTheirEmitterOrTheirKindAndStopWhenDeleted) {
    int field = system.createForceField(ForceFieldKind::Attractor, 0, 0, 1, 100);
    ParticleKind subject = still();
    subject.forceFields = {field};
    int plain = single(still(), 50, 0);
    int byEmitter = single(still(), 50, 0);
    int byKind = single(subject, 50, 0);
    int both = single(subject, 50, 0);
    system.emitter(byEmitter)->attachForceField(field);
    system.emitter(both)->attachForceField(field);
    run(100);
    EXPECT_FLOAT_EQ(views(plain)[0].x, 50);
    float pulled = 50 - views(byEmitter)[0].x;
    EXPECT_GT(pulled, 1);
    EXPECT_FLOAT_EQ(50 - views(byKind)[0].x, pulled);
    // A field listed by both the kind and the emitter must not pull twice.
    EXPECT_FLOAT_EQ(50 - views(both)[0].x, pulled);  // counted once

    // The kind and the emitters still hold the id of the deleted field, which then simply has no
    // effect.
    ASSERT_TRUE(system.deleteForceField(field));
    float x0 = views(byKind)[0].x;
    run(kFrameMs);
    float x1 = views(byKind)[0].x;
    run(kFrameMs);
    // Equal movement in two successive frames means no more acceleration; the speed gained earlier
    // is kept.
    EXPECT_NEAR(views(byKind)[0].x - x1, x1 - x0, 1e-4);  // coasting
}

TEST_F(ParticlesTest, FieldIdsAreTheLowestFree) {
    EXPECT_EQ(system.createForceField(ForceFieldKind::Attractor, 0, 0, 1, 1), 1);
    EXPECT_EQ(system.createForceField(ForceFieldKind::Deflector, 0, 0, 1, 1), 2);
    EXPECT_EQ(system.createForceField(ForceFieldKind::Vortex, 0, 0, 1, 1), 3);
    EXPECT_TRUE(system.deleteForceField(2));
    EXPECT_FALSE(system.deleteForceField(2));
    EXPECT_EQ(system.forceField(2), nullptr);
    // Id 2 was freed while 3 is still in use, so the gap is filled first, and the new field
    // carries none of the old one's settings.
    EXPECT_EQ(system.createForceField(ForceFieldKind::Vortex, 5, 6, 7, 8), 2);
    EXPECT_EQ(system.forceField(2)->kind, ForceFieldKind::Vortex);
    // A value that is not one of the kinds is refused with 0, which is never a field's id because
    // they start at 1.
    EXPECT_EQ(system.createForceField(ForceFieldKind(2), 0, 0, 1, 1), 0);
}

TEST_F(ParticlesTest, AutoUpdateStepsByTheClockOnlyWhileOn) {
    int id = system.createEmitter(0, 0);
    Emitter& e = *system.emitter(id);
    e.attach(still(), 10);
    e.start();
    system.update(5000);
    // Calls made while off bear nothing but still move the clock on, so turning it on does not
    // catch up on the time before 6000.
    system.update(6000);
    EXPECT_EQ(e.liveCount(), 0u);
    system.setAutoUpdate(true);
    system.update(7000);  // one second since the last call, as one long frame
    EXPECT_EQ(e.liveCount(), 10u);
    // Thirty frames are half a second, worth five more births.
    for (int frame = 1; frame <= 30; ++frame) system.update(7000 + frame * kFrameMs);
    EXPECT_EQ(e.liveCount(), 15u);
}

TEST_F(ParticlesTest, DetachedKindOutlivesTheAttachmentUntilItsParticlesDie) {
    ParticleKind k;
    k.image = "images/drops.png";
    k.lifeMs = 500;
    int id = system.createEmitter(0, 0);
    Emitter& e = *system.emitter(id);
    int handle = e.attach(k, 10);
    e.start();
    run(300);
    e.detachAll();
    // detachAll() has already taken the attachment away, so its handle no longer finds anything.
    EXPECT_FALSE(e.detach(handle));
    auto v = views(id);
    ASSERT_EQ(v.size(), 3u);
    // The living particles keep their kind readable after it is detached, so they can still be
    // drawn.
    EXPECT_EQ(v[0].kind->image, "images/drops.png");
    run(200);
    EXPECT_EQ(views(id).size(), 3u);  // no new births
    run(100);
    EXPECT_EQ(views(id).size(), 2u);  // the first, born at 100 ms, died at 600 ms
    run(200);
    // Read before the deletion below, after which the reference is no longer valid.
    EXPECT_EQ(e.liveCount(), 0u);
    EXPECT_TRUE(system.deleteEmitter(id));
    EXPECT_EQ(system.emitter(id), nullptr);
}

// Everything at once, with every variation: the same seed gives the same particles.
std::vector<ParticleView> weatherRun(std::uint32_t seed, std::vector<std::string>* images = nullptr) {
    std::mt19937 random(seed);
    ParticleSystem system(random);
    ParticleKind rain;
    rain.image = "images/raindrop.png";
    rain.width = 3;
    rain.height = 8;
    rain.lifeMs = 2000;
    rain.speed = 120;
    rain.speedVariation = 100;
    rain.spread = 10;
    rain.emitRadius = 240;
    rain.alpha = {0, 0.4f, 10, -1, 200, 0, 1};
    // A delay of 0 puts the second rate in force from birth, so the drop grows by 0.25 a second
    // from the start.
    rain.scale = {0.25f, 1, 0, 0.25f, 0, 0, 100};
    rain.weight = 0.5f;
    rain.bounciness = 0.2f;
    rain.rotation = 180;
    rain.alignWithTravel = true;
    rain.rotateWithEmitter = true;
    // Snow begins as a copy, so the emit radius, ramps, bounciness and alignment of rain hold for
    // it too.
    ParticleKind snow = rain;
    snow.image = "images/snow.png";
    snow.lifeMs = 4000;
    snow.speed = 75;
    snow.spread = 45;
    snow.weight = 0.01f;
    snow.rotationSpeed = 30;
    snow.additive = true;
    // Belongs to the kind, so the vortex turns snow only, while the discs attached to the emitter
    // stop both.
    snow.forceFields = {system.createForceField(ForceFieldKind::Vortex, 360, 160, 0.5f, 350)};
    Emitter& e = *system.emitter(system.createEmitter(240, -50, 195));
    e.attach(rain, 10);
    e.attach(snow, 2);
    const std::array<std::array<float, 3>, 3> rocks{{{240, 45, 16}, {245, 92, 30}, {262, 105, 20}}};
    for (const auto& [x, y, r] : rocks)
        e.attachForceField(system.createForceField(ForceFieldKind::Deflector, x, y, 50, r));
    e.start();
    system.setAutoUpdate(true);
    for (int frame = 0; frame <= 600; ++frame) system.update(frame * kFrameMs);
    std::vector<ParticleView> out;
    e.listParticles(out);
    // Names are copied out while the local system still exists, so that the caller needs nothing
    // of the views' kind after it is gone.
    if (images)
        for (const ParticleView& v : out) images->push_back(v.kind->image);
    return out;
}

TEST(Particles, SameSeedSameParticles) {
    std::vector<std::string> images;
    auto a = weatherRun(7, &images);
    auto b = weatherRun(7);
    auto c = weatherRun(8);
    ASSERT_EQ(a.size(), b.size());
    // After ten seconds about 10 * 2 = 20 drops and 2 * 4 = 8 flakes are alive, so the comparison
    // is not of an empty or tiny list.
    EXPECT_GT(a.size(), 20u);
    bool differs = a.size() != c.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared without tolerance: the same seed must lead through the very same draws and
        // sums.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].scale, b[i].scale);
        EXPECT_EQ(a[i].alpha, b[i].alpha);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
        // Two equal infinities would pass the comparisons above.
        EXPECT_TRUE(std::isfinite(a[i].x) && std::isfinite(a[i].y) && std::isfinite(a[i].rotation));
        // Another seed may leave fewer particles, so the index is checked first; a different count
        // already counts as a difference.
        if (i < c.size() && a[i].x != c[i].x) differs = true;
    }
    EXPECT_TRUE(differs);
    EXPECT_NE(std::find(images.begin(), images.end(), "images/snow.png"), images.end());
}

}  // namespace
}  // namespace qv
