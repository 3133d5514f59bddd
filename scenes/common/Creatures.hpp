// The creatures of the later regions who speak on a card: the owl on the balloon ledge and the
// squirrel in the great tree (creature cards: a first talk that asks, a second once given), and
// the sorceress on the mountain top (one caption). The cards are registered under their names;
// the locations open the owl's and the squirrel's with talkToCreature and these setups.
#pragma once

#include "scenes/common/Cards.hpp"

namespace qv::scenes {

const CreatureCardSetup& owlCardSetup();       // vl_closeup_owl, from vl_balloonledge
const CreatureCardSetup& squirrelCardSetup();  // vl_closeup_squirrel, from vl_squirreltree

}  // namespace qv::scenes
