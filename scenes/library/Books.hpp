// The book puzzle: seven books on a shelf of seven slots, put in order two at a time.
#pragma once

#include <array>

namespace qv::scenes::books {

// The shelf slot of each book: entry k - 1 holds book k's slot, 1 to 7.
using Shelf = std::array<int, 7>;
inline constexpr Shelf kStartShelf{3, 5, 6, 7, 1, 2, 4};

// The shelf as saved; anything but the seven slots each taken once gives the start.
Shelf savedShelf();
void saveShelf(const Shelf& shelf);

// Books a and b (1 to 7) change places.
void swapBooks(Shelf& shelf, int a, int b);

// Along the shelf: book 7, 1, 2, 3, then 4 and 5 in either order, then 6. (The order counts
// only once the ivy is cut; the scene asks that.)
bool inOrder(const Shelf& shelf);

// The x of a book's bottom-left corner in its slot.
inline float bookLeft(int slot) { return 37.0f + 100.0f * float(slot); }

}  // namespace qv::scenes::books
