/*
 * Runs the particle simulation and draws nothing. ParticleSystem::update turns clock readings into
 * time steps, step cuts those into slices, and in each slice an emitter ages, moves and removes
 * its live particles before it emits, so a newborn first moves in the next slice. Particles share
 * ownership of their kind with the attachment, so detaching leaves live ones whole. Fields are
 * listed by id and looked up at each advance, so a deleted one simply stops acting.
 */
#include "engine/Particles.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr float kPi = 3.14159265358979f;
// Frame steps of 1000/60 ms add up with rounding; a birth or a death due "now" must not slip
// to the next frame because of it.
constexpr double kTimeSlackMs = 1e-6;

float radians(float degrees) { return degrees * kPi / 180.0f; }
float degrees(float radians) { return radians * 180.0f / kPi; }

// Velocity of travel along a heading (0 up, clockwise).
Vec2 along(float headingDegrees, float speed) {
    float r = radians(headingDegrees);
    // Screen y grows downwards, hence the minus: heading 0 gives (0, -speed), heading 90 gives
    // (speed, 0).
    return {speed * std::sin(r), -speed * std::cos(r)};
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Splits the interval at outDelayMs so that each speed acts only for its own share, clamping after
// each part. With value 0.5, inSpeed 1, outSpeed -2, a delay of 300 and ages 200 to 400, it rises
// to 0.6, then falls to 0.4. min must not exceed max, as std::clamp requires.
float Ramp::advance(float value, double fromMs, double toMs) const {
    auto run = [&](float v, double ms, float speed) {
        return std::clamp(v + float(speed * ms / 1000.0), min, max);
    };
    if (toMs <= outDelayMs) return run(value, toMs - fromMs, inSpeed);
    if (fromMs >= outDelayMs) return run(value, toMs - fromMs, outSpeed);
    value = run(value, outDelayMs - fromMs, inSpeed);
    return run(value, toMs - outDelayMs, outSpeed);
}

// ---- Emitter ---------------------------------------------------------------------------------

Emitter::Emitter(ParticleSystem& system, int id, float x, float y, float rotation)
    : system_(system), id_(id), x_(x), y_(y), rotation_(rotation) {}

int Emitter::attach(const ParticleKind& kind, float rate) {
    int handle = nextHandle_++;
    // A negative rate becomes 0, since step() converts the births owed to an unsigned count.
    attached_.push_back({handle, std::make_shared<const ParticleKind>(kind), std::max(rate, 0.0f)});
    return handle;
}

bool Emitter::detach(int attachment) {
    auto it = std::find_if(attached_.begin(), attached_.end(),
                           [&](const Attachment& a) { return a.handle == attachment; });
    if (it == attached_.end()) return false;
    attached_.erase(it);
    return true;
}

void Emitter::detachAll() { attached_.clear(); }

void Emitter::attachForceField(int fieldId) {
    if (!contains(fields_, fieldId)) fields_.push_back(fieldId);
}

void Emitter::detachForceField(int fieldId) { std::erase(fields_, fieldId); }

void Emitter::start() { running_ = true; }
void Emitter::stop() { running_ = false; }

void Emitter::step(double dtMs) {
    if (!(dtMs > 0)) return;
    std::erase_if(particles_, [&](Particle& p) {
        advance(p, dtMs);
        return p.ageMs >= p.kind->lifeMs - kTimeSlackMs;
    });
    // A stopped emitter's emittingMs stands still, so a restart owes nothing for the pause.
    if (!running_) return;
    for (Attachment& a : attached_) {
        a.emittingMs += dtMs;
        // Counted from the total emitting time, so fractions of a birth carry over between steps:
        // at rate 10 and 1000/60 ms steps, the sixth step reaches 100 ms and owes the first birth.
        auto owed = std::uint64_t(std::floor(double(a.rate) * a.emittingMs / 1000.0 + kTimeSlackMs));
        for (; a.emitted < owed; ++a.emitted)
            if (particles_.size() < maxCount_) emit(a);
    }
}

void Emitter::emit(const Attachment& a) {
    const ParticleKind& k = *a.kind;
    // Always the same draws in the same order, so one setting never shifts the others.
    float around = system_.unit() * 2 * kPi;
    // The square root spreads births evenly over the disc's area: a draw of 0.25 lands at half the
    // radius, which encloses a quarter of the area.
    float out = k.emitRadius * std::sqrt(system_.unit());
    float heading = rotation_ + k.direction + (system_.unit() - 0.5f) * k.spread;
    float speed = k.speed + (system_.unit() * 2 - 1) * k.speedVariation;
    float alpha = std::clamp(k.alpha.start + system_.unit() * k.alpha.variation, k.alpha.min, k.alpha.max);
    float scale = std::clamp(k.scale.start + system_.unit() * k.scale.variation, k.scale.min, k.scale.max);

    Particle p;
    p.kind = a.kind;
    p.pos = {x_ + out * std::cos(around), y_ + out * std::sin(around)};
    p.vel = along(heading, speed);
    p.alpha = alpha;
    p.scale = scale;
    p.spin = k.rotation + (k.rotateWithEmitter ? rotation_ : 0);
    // A negative speed travels backwards, so the heading is turned to match the velocity.
    p.heading = speed < 0 ? heading + 180 : heading;
    p.rotation = p.spin + (k.alignWithTravel ? p.heading : 0);
    particles_.push_back(std::move(p));
}

void Emitter::advance(Particle& p, double dtMs) {
    const ParticleKind& k = *p.kind;
    double fromMs = p.ageMs;
    p.ageMs += dtMs;
    float s = float(dtMs / 1000.0);

    // The kind's fields, then the emitter's, each once.
    const ForceField* acting[32];
    std::size_t n = 0;
    auto collect = [&](int id) {
        // At most 32 fields act on a particle; the kind's own are collected first, and any beyond
        // that are ignored.
        if (n == std::size(acting)) return;
        if (const ForceField* f = system_.forceField(id)) acting[n++] = f;
    };
    for (int id : k.forceFields) collect(id);
    for (int id : fields_)
        if (!contains(k.forceFields, id)) collect(id);

    Vec2 acc{0, k.weight * kGravity};
    for (std::size_t i = 0; i < n; ++i) {
        const ForceField& f = *acting[i];
        if (f.kind == ForceFieldKind::Deflector || !(f.b > 0)) continue;
        float dx = f.x - p.pos.x, dy = f.y - p.pos.y;
        float d = std::hypot(dx, dy);
        if (d >= f.b || d == 0) continue;
        // With a = 1, b = 100 and d = 50, pull is 10, and times the 50-unit offset that
        // accelerates by 500 units/s^2.
        float pull = f.a * kGravity * (1 - d / f.b) / d;  // divided by d: (dx, dy) is not a unit
        if (f.kind == ForceFieldKind::Attractor) {
            acc.x += dx * pull;
            acc.y += dy * pull;
        } else {
            // (dx, dy) points at the centre; turning it a quarter anticlockwise on screen gives
            // the clockwise tangent of the particle's orbit.
            acc.x += dy * pull;
            acc.y += -dx * pull;
        }
    }
    // Velocity changes first and the move uses the new value; deflectors come after it, as they
    // correct where the particle ended up.
    p.vel.x += acc.x * s;
    p.vel.y += acc.y * s;
    p.pos.x += p.vel.x * s;
    p.pos.y += p.vel.y * s;

    for (std::size_t i = 0; i < n; ++i) {
        const ForceField& f = *acting[i];
        if (f.kind != ForceFieldKind::Deflector || !(f.b > 0)) continue;
        float nx = p.pos.x - f.x, ny = p.pos.y - f.y;
        float d = std::hypot(nx, ny);
        if (d >= f.b) continue;
        if (d > 0) {
            nx /= d;
            ny /= d;
        } else {
            // Dead centre: send it back the way it came.
            float v = std::hypot(p.vel.x, p.vel.y);
            nx = v > 0 ? -p.vel.x / v : 0;
            ny = v > 0 ? -p.vel.y / v : -1;
        }
        p.pos = {f.x + nx * f.b, f.y + ny * f.b};
        float into = p.vel.x * nx + p.vel.y * ny;
        if (into < 0) {
            float tx = p.vel.x - nx * into, ty = p.vel.y - ny * into;
            float keep = f.a / 100;
            // The normal points out of the disc, so a negative `into` means moving inwards.
            // Landing on top with velocity (40, 100), grip 50 and bounciness 0.5 leaves (20, -50).
            p.vel = {tx * keep - nx * into * k.bounciness, ty * keep - ny * into * k.bounciness};
        }
    }

    p.alpha = k.alpha.advance(p.alpha, fromMs, p.ageMs);
    p.scale = k.scale.advance(p.scale, fromMs, p.ageMs);
    p.spin += k.rotationSpeed * s;
    if (p.vel.x != 0 || p.vel.y != 0) p.heading = degrees(std::atan2(p.vel.x, -p.vel.y));
    p.rotation = p.spin + (k.alignWithTravel ? p.heading : 0);
}

void Emitter::listParticles(std::vector<ParticleView>& out) const {
    out.reserve(out.size() + particles_.size());
    // The kind pointers are borrowed: use the list before the emitter steps or is cleared, as a
    // kind may go with its last particle.
    for (const Particle& p : particles_)
        out.push_back({p.pos.x, p.pos.y, p.scale, p.alpha, p.rotation, p.kind.get()});
}

// ---- ParticleSystem --------------------------------------------------------------------------

ParticleSystem::ParticleSystem(std::mt19937& random) : random_(random) {}
ParticleSystem::~ParticleSystem() = default;

int ParticleSystem::createEmitter(float x, float y, float rotation) {
    int id = nextEmitterId_++;
    // The constructor is private to Emitter and its friend ParticleSystem, so std::make_unique
    // could not call it.
    emitters_.emplace(id, std::unique_ptr<Emitter>(new Emitter(*this, id, x, y, rotation)));
    return id;
}

Emitter* ParticleSystem::emitter(int id) {
    auto it = emitters_.find(id);
    return it == emitters_.end() ? nullptr : it->second.get();
}

bool ParticleSystem::deleteEmitter(int id) { return emitters_.erase(id) > 0; }

int ParticleSystem::createForceField(ForceFieldKind kind, float x, float y, float a, float b) {
    if (kind != ForceFieldKind::Attractor && kind != ForceFieldKind::Deflector &&
        kind != ForceFieldKind::Vortex)
        return 0;
    // Ids are reused: an emitter or kind still listing a deleted field's id comes under the new
    // field that takes it.
    int id = 1;
    while (fields_.count(id)) ++id;
    fields_[id] = {kind, x, y, a, b};
    return id;
}

bool ParticleSystem::deleteForceField(int id) { return fields_.erase(id) > 0; }

const ForceField* ParticleSystem::forceField(int id) const {
    auto it = fields_.find(id);
    return it == fields_.end() ? nullptr : &it->second;
}

void ParticleSystem::update(double nowMs) {
    double dt = haveLastNow_ ? nowMs - lastNow_ : 0;
    haveLastNow_ = true;
    // Recorded even with auto-update off, so switching it on does not step through all the time
    // missed.
    lastNow_ = nowMs;
    if (autoUpdate_ && dt > 0) step(dt);
}

void ParticleSystem::step(double dtMs) {
    if (!(dtMs > 0)) return;
    // A long hitch is cut into slices so that fields and deflectors do not overshoot.
    auto slices = int(std::ceil(dtMs / kMaxSliceMs - kTimeSlackMs));
    // 50 ms makes three slices of about 16.7 ms. A tiny step can round to zero slices, which would
    // divide by zero below.
    slices = std::max(slices, 1);
    double slice = dtMs / slices;
    for (int i = 0; i < slices; ++i)
        for (auto& [id, e] : emitters_) e->step(slice);
}

// Takes the top 24 of the generator's 32 bits and divides by 2^24, so the largest result is
// 16777215/16777216, below 1.
float ParticleSystem::unit() {
    // 24 bits fill a float's mantissa exactly; std::uniform_real_distribution differs
    // between standard libraries.
    return float(random_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace qv
