// Particles: emitters that spray particles of given kinds, and force fields that push them.
//
// A plain, deterministic simulation in the 960x640 design space. It draws nothing: the renderer
// asks each emitter for its live particles (listParticles) and draws kind->image at
// kind->width x kind->height times the particle's scale, rotated, with its alpha, colour and
// blending. All randomness comes from the generator passed to the ParticleSystem, drawn in a
// fixed order, so the same seed and the same steps give the same particles.
//
// Conventions:
// - Angles are degrees, 0 pointing up the screen and growing clockwise (90 is right, 180 down),
//   the same sense as a display object's rotation.
// - Speeds are design units per second, rates are per second, times are ms.
// - A weight or field strength of 1 stands for kGravity units/s^2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"

namespace qv {

// Acceleration, in design units/s^2, of a weight (or field strength) of 1.
inline constexpr float kGravity = 1000;

// A value that starts somewhere, changes at `inSpeed` per second until `outDelayMs` of age,
// then at `outSpeed` per second, always held within [min, max]. Used for opacity and scale:
// a fade-in is a positive inSpeed, a fade-out a negative outSpeed after a delay.
struct Ramp {
    float start = 1;
    float variation = 0;  // the start is drawn from [start, start + variation]
    float inSpeed = 0;
    float outSpeed = 0;
    double outDelayMs = kNever;
    float min = 0;
    float max = std::numeric_limits<float>::max();

    static constexpr double kNever = std::numeric_limits<double>::infinity();

    // The value after `fromMs`..`toMs` of age, starting from `value`.
    float advance(float value, double fromMs, double toMs) const;
};

struct ParticleKind {
    std::string image;          // "images/raindrop.png"
    float width = 1, height = 1;  // design units at scale 1
    double lifeMs = 1000;       // removed when this old

    float speed = 0;            // at birth
    float speedVariation = 0;   // the speed is drawn from speed +- speedVariation
    float direction = 0;        // relative to the emitter's rotation
    float spread = 0;           // the direction is drawn from direction +- spread / 2
    float emitRadius = 0;       // born anywhere within this distance of the emitter

    Ramp alpha{1, 0, 0, 0, Ramp::kNever, 0, 1};
    Ramp scale{1, 0, 0, 0, Ramp::kNever, 0, std::numeric_limits<float>::max()};

    float weight = 0;           // times kGravity, downwards; negative rises
    float bounciness = 0;       // share of the speed into a deflector that comes back out

    float rotation = 0;               // at birth
    float rotationSpeed = 0;          // degrees per second
    bool rotateWithEmitter = false;   // add the emitter's rotation at birth
    bool alignWithTravel = false;     // add the current heading of travel, every step

    bool additive = false;
    Color color;                // modulates the image; alpha comes from the `alpha` ramp

    std::vector<int> forceFields;  // ids of the fields that act on this kind from any emitter
};

// The three kinds of field. Each takes two values, a and b, and acts only within its radius.
enum class ForceFieldKind : int {
    // a = strength, b = radius: pulls towards the centre at a * kGravity * (1 - d / b).
    Attractor = 0,
    // a = grip, b = radius: a solid disc. A particle that ends a step inside it is put back on
    // the rim; the part of its velocity into the disc is reversed and scaled by the particle
    // kind's bounciness, the part along the rim keeps a percent of itself (50 keeps half).
    Deflector = 1,
    // a = strength, b = radius: swirls clockwise about the centre, accelerating across the
    // line to the centre at a * kGravity * (1 - d / b).
    Vortex = 3,
};

struct ForceField {
    ForceFieldKind kind = ForceFieldKind::Attractor;
    float x = 0, y = 0;
    float a = 0, b = 0;
};

// What the renderer needs to draw one particle.
struct ParticleView {
    float x, y, scale, alpha, rotation;
    const ParticleKind* kind;
};

class ParticleSystem;

// Emits the kinds attached to it from one point. Owned by a ParticleSystem: keep its id and
// look it up with ParticleSystem::emitter(), which gives nullptr once it is deleted.
class Emitter {
public:
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    int id() const { return id_; }

    float x() const { return x_; }
    float y() const { return y_; }
    float rotation() const { return rotation_; }
    // Moving or turning the emitter affects only particles born afterwards.
    void setPosition(float x, float y) { x_ = x; y_ = y; }
    void setRotation(float degrees) { rotation_ = degrees; }

    // Adds a kind, emitted at `rate` particles per second while running. The emitter keeps its
    // own copy, which lives on until the last particle of it is gone. Returns a handle for
    // detach().
    int attach(const ParticleKind& kind, float rate);
    // Stops emitting that kind; its live particles finish their lives. False if unknown.
    bool detach(int attachment);
    void detachAll();
    std::size_t attachedCount() const { return attached_.size(); }

    // Fields by id that act on every particle of this emitter, in addition to the kind's own.
    void attachForceField(int fieldId);
    void detachForceField(int fieldId);

    // Emitting starts and stops; live particles keep moving either way.
    void start();
    void stop();
    bool running() const { return running_; }

    // Births beyond this many live particles are dropped, not put off.
    void setMaxCount(std::size_t n) { maxCount_ = n; }
    std::size_t maxCount() const { return maxCount_; }

    // Ages, moves and removes the live particles, then emits what the rates owe for dtMs.
    void step(double dtMs);

    std::size_t liveCount() const { return particles_.size(); }
    // Appends the live particles, oldest first.
    void listParticles(std::vector<ParticleView>& out) const;
    // Removes every live particle at once.
    void clear() { particles_.clear(); }

private:
    friend class ParticleSystem;
    Emitter(ParticleSystem& system, int id, float x, float y, float rotation);

    struct Attachment {
        int handle;
        std::shared_ptr<const ParticleKind> kind;
        float rate;
        double emittingMs = 0;       // time spent running since attached
        std::uint64_t emitted = 0;   // births owed so far, whether or not they fitted
    };
    struct Particle {
        std::shared_ptr<const ParticleKind> kind;
        Vec2 pos, vel;
        double ageMs = 0;
        float alpha, scale;
        float spin;      // the kind's rotation, turned by rotationSpeed since birth
        float heading;   // of travel; kept while the particle stands still
        float rotation;  // what is drawn
    };

    void emit(const Attachment& a);
    void advance(Particle& p, double dtMs);

    ParticleSystem& system_;
    int id_;
    float x_, y_, rotation_;
    bool running_ = false;
    std::size_t maxCount_ = 1000;
    int nextHandle_ = 1;
    std::vector<Attachment> attached_;
    std::vector<int> fields_;
    std::vector<Particle> particles_;
};

// Owns the emitters and force fields. The engine calls update() once a frame with its clock.
class ParticleSystem {
public:
    // The generator must outlive the system; the engine passes its own seeded one.
    explicit ParticleSystem(std::mt19937& random);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    int createEmitter(float x, float y, float rotation = 0);
    Emitter* emitter(int id);
    bool deleteEmitter(int id);

    // Returns the lowest unused id from 1 up, so fields can be named by number; 0 if the kind
    // is not one of ForceFieldKind's.
    int createForceField(ForceFieldKind kind, float x, float y, float a, float b);
    bool deleteForceField(int id);
    const ForceField* forceField(int id) const;

    // While on, update() steps every emitter by the time since its previous call.
    void setAutoUpdate(bool on) { autoUpdate_ = on; }
    bool autoUpdate() const { return autoUpdate_; }
    void update(double nowMs);
    // Steps every emitter by dtMs, in slices of at most kMaxSliceMs.
    void step(double dtMs);

    static constexpr double kMaxSliceMs = 20;

    // A number in [0, 1) from the shared generator, the same on every standard library.
    float unit();

private:
    std::mt19937& random_;
    std::map<int, std::unique_ptr<Emitter>> emitters_;
    std::map<int, ForceField> fields_;
    int nextEmitterId_ = 1;
    bool autoUpdate_ = false;
    bool haveLastNow_ = false;
    double lastNow_ = 0;
};

}  // namespace qv
