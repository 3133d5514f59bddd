/*
 * Shows one weather effect at a time with two particle emitters whose views sit in one shared
 * group. The first startWeather() that passes the device check builds the group, the emitters and
 * the local effects. A later call with another name stops the running emitter, deletes the force
 * fields and attaches the particles of the new weather. clearWeather() just hides the group and
 * keeps the current name, so asking for the same weather again shows it without a restart. After
 * reset() the next start builds everything anew.
 */
#include "core/Weather.hpp"

#include "engine/Engine.hpp"
#include "engine/ParticleView.hpp"
#include "engine/Particles.hpp"

namespace qv::weatherfx {

namespace {

struct Module {
    GroupPtr group;
    int e1 = 0, e2 = 0;
    std::string current;
    bool built = false;
};
Module g;

ParticleKind rain() {
    ParticleKind k;
    k.image = "images/raindrop.png";
    k.width = 3;
    k.height = 8;
    k.speed = 120;
    k.speedVariation = 100;
    k.spread = 10;
    k.lifeMs = 2000;
    k.alpha = {.start = 0, .variation = 0.4f, .inSpeed = 10, .outSpeed = -1, .outDelayMs = 200, .min = 0, .max = 1};
    k.scale = {.start = 0.25f, .variation = 1, .inSpeed = 0, .outSpeed = 0.25f, .outDelayMs = 0};
    k.weight = 0.5f;
    k.bounciness = 0.2f;
    k.rotation = 180;
    k.alignWithTravel = true;
    k.rotateWithEmitter = true;
    k.emitRadius = 240;
    return k;
}

// The field number belongs to the vortex that startWeather() creates for "win", so the number here
// and the order of creation there must change together.
ParticleKind snow() {
    ParticleKind k;
    k.image = "images/snow.png";
    k.width = k.height = 64;
    k.speed = 75;
    k.speedVariation = 100;
    k.spread = 45;
    k.lifeMs = 4000;
    k.alpha = {.start = 0, .variation = 0, .inSpeed = 2, .outSpeed = -1, .outDelayMs = 3000, .min = 0, .max = 1};
    k.scale = {.start = 0.25f, .variation = 1, .inSpeed = 0.25f};
    k.weight = 0.01f;
    k.rotationSpeed = 30;
    k.emitRadius = 240;
    k.additive = true;
    k.forceFields = {1};
    return k;
}

// Starts from the snow kind, so a change to snow's life, fade, scale or additive drawing shows
// here too. The field list is emptied because the two attractors are attached to the emitter
// instead.
ParticleKind summer() {
    ParticleKind k = snow();
    k.image = "images/sparkle.png";
    k.width = k.height = 26;
    k.speed = 50;
    k.speedVariation = 20;
    k.weight = -0.001f;
    k.forceFields.clear();
    return k;
}

// The local effects are made ready and never started.
void buildLocalEmitters(ParticleSystem& ps) {
    struct Local {
        const char* image;
        float w, h, x, y;
    } locals[] = {{"images/sparkle.png", 26, 26, 700, 400},
                  {"images/smoke.png", 64, 64, 300, 200},
                  {"images/smoke.png", 64, 64, 600, 200},
                  {"images/drops.png", 16, 16, 480, 300},
                  {"images/fishkey_sparkle.png", 32, 32, 480, 320}};
    for (const Local& l : locals) {
        int id = ps.createEmitter(l.x, l.y);
        ParticleKind k;
        k.image = l.image;
        k.width = l.w;
        k.height = l.h;
        ps.emitter(id)->attach(k, 5);
        newParticleView(g.group.get(), id);
    }
}

void build() {
    if (g.built) return;
    // The group is kept in g across scenes, so it is made under the root scope, not under that of
    // the scene that happens to ask first.
    ScopeGuard core(Scope::root());
    ParticleSystem& ps = Engine::get().particles();
    g.group = newGroup();
    g.e1 = ps.createEmitter(240, -50, 195);
    g.e2 = ps.createEmitter(240, 300);
    newParticleView(g.group.get(), g.e1);
    newParticleView(g.group.get(), g.e2);
    buildLocalEmitters(ps);
    g.built = true;
}

bool onPhoneWithoutItsScale() {
    const SystemInfo& s = Engine::get().system();
    return (s.model == "iPhone" || s.model == "iPod touch") && s.contentScale != 0.5f;
}

}  // namespace

void startWeather(const std::string& kind) {
    if (onPhoneWithoutItsScale()) return;
    build();
    // Comes before the name is compared: a repeated kind must undo clearWeather() even though
    // nothing else is done for it.
    g.group->isVisible = true;
    g.group->alpha = 1;
    if (kind == g.current) return;
    ParticleSystem& ps = Engine::get().particles();
    Emitter* e1 = ps.emitter(g.e1);
    Emitter* e2 = ps.emitter(g.e2);
    // A call starts at most one emitter and stops the previous one first, so the two never run
    // together and one branch is enough.
    if (e1 && e1->running()) {
        e1->stop();
        e1->detachAll();
    } else if (e2 && e2->running()) {
        e2->stop();
        e2->detachAll();
    }
    // The old fields go before new ones are created, because snow refers to its field by number.
    for (int field : {1, 2, 3}) ps.deleteForceField(field);
    if (kind == "spr") {
        e1->attach(rain(), 10);
        e1->start();
    } else if (kind == "sum") {
        e2->attach(summer(), 1);
        e2->attachForceField(ps.createForceField(ForceFieldKind::Attractor, 100, 240, 0.05f, 60));
        e2->attachForceField(ps.createForceField(ForceFieldKind::Attractor, 380, 240, 0.05f, 60));
        e2->start();
    } else if (kind == "win") {
        ps.createForceField(ForceFieldKind::Vortex, 360, 160, 0.5f, 350);
        e1->attach(snow(), 2);
        e1->start();
    } else if (kind == "springstatue_rain") {
        e1->attach(rain(), 10);
        // The shower runs off a statue: the drops bounce off three discs.
        e1->attachForceField(ps.createForceField(ForceFieldKind::Deflector, 240, 45, 50, 16));
        e1->attachForceField(ps.createForceField(ForceFieldKind::Deflector, 245, 92, 50, 30));
        e1->attachForceField(ps.createForceField(ForceFieldKind::Deflector, 262, 105, 50, 20));
        e1->start();
    }
    // "aut" matches no branch above: the previous weather has been stopped, nothing starts, and
    // the name is still remembered.
    ps.setAutoUpdate(true);
    g.current = kind;
}

void clearWeather() {
    if (g.group) g.group->isVisible = false;
}

const std::string& currentWeather() { return g.current; }
// Null until startWeather() has built the module, and again after reset().
GroupPtr localGroup() { return g.group; }
int rainEmitter() { return g.e1; }
int summerEmitter() { return g.e2; }

void reset() { g = Module{}; }

}  // namespace qv::weatherfx
