/*
 * Marks a step done as its item is used up, and reads that state back from removedHints.
 */
#include "scenes/common/Steps.hpp"

#include "core/Hud.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

void useUpItem(int item, int hint, int doneSlot) {
    markHintDone(hint);
    setSlot(doneSlot);
    updateInventory(itemName(item), 0);
}

// An entry of 0 means done; a hint below 1 or past the list's end counts as not done.
bool hintDone(int hint) { return hint > 0 && size_t(hint) < removedHints.size() && removedHints[size_t(hint)] == 0; }

}  // namespace qv::scenes
