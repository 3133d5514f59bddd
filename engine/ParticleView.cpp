/*
 * Links the particle simulation to the display list: a custom object whose draw callback lists one
 * emitter's live particles and draws each as a quad, without advancing the simulation.
 */
#include "engine/ParticleView.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Particles.hpp"
#include "engine/Renderer.hpp"

namespace qv {

std::shared_ptr<CustomObject> newParticleView(Group* parent, int emitterId) {
    auto view = std::make_shared<CustomObject>();
    view->name = "particles";
    view->draw = [emitterId, scratch = std::vector<ParticleView>()](Canvas& canvas, const Affine& m, float alpha) mutable {
        // Looked up by id at each draw, so once the emitter is deleted the view draws nothing.
        Emitter* e = Engine::get().particles().emitter(emitterId);
        if (!e) return;
        // listParticles appends, so the previous draw's entries must go first.
        scratch.clear();
        e->listParticles(scratch);
        for (const ParticleView& p : scratch) {
            const ParticleKind& k = *p.kind;
            float hw = k.width * p.scale / 2, hh = k.height * p.scale / 2;
            Affine pm = m * Affine::translate(p.x, p.y) * Affine::rotation(p.rotation);
            Vec2 corners[4] = {pm.apply({-hw, -hh}), pm.apply({hw, -hh}), pm.apply({hw, hh}), pm.apply({-hw, hh})};
            Color c = k.color;
            c.a *= p.alpha * alpha;
            canvas.drawQuad(k.image, corners, c, k.additive ? BlendMode::Add : BlendMode::Normal);
        }
    };
    if (parent) parent->insert(view);
    return view;
}

}  // namespace qv
