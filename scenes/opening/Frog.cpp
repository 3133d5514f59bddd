// vl_closeup_frog: the frog of the shrine square speaks; first when met, then when given the
// fireflies.
#include "scenes/common/Cards.hpp"
#include "scenes/common/Items.hpp"

namespace qv::scenes {

// The square opens the card with the same setup (talkToCreature).
const CreatureCardSetup& frogCardSetup() {
    static const CreatureCardSetup setup{
        .name = "vl_closeup_frog",
        .location = "vl_shrine1",
        .background = "images/vl_closeup_frog_bg.jpg",
        .first = {.flag = frogMet, .text = 53, .hint = 3, .left = 20},
        .second = {.flag = frogFed, .text = 54, .hint = 35, .left = 20},
        .wantedItem = itemFireflies,
    };
    return setup;
}

namespace {

ScenePtr vl_closeup_frog() { return creatureCard(frogCardSetup()); }

const SceneRegistration frogRegistration("vl_closeup_frog", vl_closeup_frog);

}  // namespace
}  // namespace qv::scenes
