// Walkthrough steps beyond the building blocks: an item used up on something, and reading
// whether a step's hint is done where a later step waits for it.
#pragma once

namespace qv::scenes {

// The step's hint, the flag that says the item was used, and only then the item out of the
// satchel, so that a close at any moment never loses it.
void useUpItem(int item, int hint, int doneSlot);
// True once the hint's step is done.
bool hintDone(int hint);

}  // namespace qv::scenes
