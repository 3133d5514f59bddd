// vl_closeup_books: the shelf in the hall's book cabinet. Two books touched one after the other
// change places; the right order, once the ivy outside is cut, opens the cabinet.
#include "scenes/library/Books.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "core/Saves.hpp"
#include "core/Sound.hpp"
#include "scenes/common/ArtSizes.hpp"
#include "scenes/common/Blocks.hpp"

namespace qv::scenes {

namespace books {

Shelf savedShelf() {
    Shelf shelf{};
    std::array<bool, 8> taken{};
    for (int k = 1; k <= 7; ++k) {
        int slot = slotWithin(bookSlots + k, 1, 7, 0);
        if (slot == 0 || taken[size_t(slot)]) return kStartShelf;
        taken[size_t(slot)] = true;
        shelf[size_t(k - 1)] = slot;
    }
    return shelf;
}

void saveShelf(const Shelf& shelf) {
    for (int k = 1; k <= 7; ++k) gameData[size_t(bookSlots + k)] = Value(shelf[size_t(k - 1)]);
    saveGameData();
}

void swapBooks(Shelf& shelf, int a, int b) { std::swap(shelf[size_t(a - 1)], shelf[size_t(b - 1)]); }

bool inOrder(const Shelf& s) {
    auto either = [](int slot) { return slot == 5 || slot == 6; };
    return s[0] == 2 && s[1] == 3 && s[2] == 4 && either(s[3]) && either(s[4]) && s[5] == 7 && s[6] == 1;
}

}  // namespace books

namespace {

// A book's size, which the art will bring; placeholders stand in until then.
constexpr ArtSize kBook{90, 300};
constexpr float kShelfY = 570;

struct Shelf {
    books::Shelf slots;
    std::array<std::shared_ptr<Image>, 7> books;
    int selected = 0;      // the book picked up first, 0 for none
    bool opening = false;  // solved: the books stay put in the moment before the cabinet opens
};
using ShelfPtr = std::shared_ptr<Shelf>;

void tint(Image& book, bool picked) { book.setFill(1, 1, picked ? 0.6f : 1); }

// The cabinet's slot and hint are saved the moment the order is right; the lock then holds
// the few milliseconds until the hall comes in.
void checkBookOrder(const RunPtr& run, Shelf& s) {
    if (s.opening || !slotSet(ivyCut) || !books::inOrder(s.slots)) return;
    s.opening = true;
    markHintDone(113);
    setSlot(bookCabinetOpen);
    ++busy;
    timerAfter(10, [run] {
        playSFX("sfx_vl_open_book_cabinet");
        --busy;
        leave(*run, "vl_library1");
    });
}

void touchBook(const RunPtr& run, Shelf& s, int k) {
    if (s.opening) return;
    if (s.selected == 0) {
        s.selected = k;
        tint(*s.books[size_t(k - 1)], true);
        return;
    }
    int other = s.selected;
    s.selected = 0;
    tint(*s.books[size_t(other - 1)], false);
    if (other == k) return;  // put back down, without a sound or a test
    playSFX("sfx_vl_move_books");
    books::swapBooks(s.slots, k, other);
    books::saveShelf(s.slots);
    for (int b : {k, other}) s.books[size_t(b - 1)]->x = books::bookLeft(s.slots[size_t(b - 1)]);
    checkBookOrder(run, s);
}

ScenePtr vl_closeup_books() {
    SceneBuilder view;
    RunPtr run = view.run;
    auto shelf = std::make_shared<Shelf>();
    shelf->slots = books::savedShelf();

    view.background("images/vl_closeup_books_bg.jpg");
    for (int k = 1; k <= 7; ++k) {
        auto book = view.picture("images/vl_closeup_books_book" + std::to_string(k) + ".png",
                                 books::bookLeft(shelf->slots[size_t(k - 1)]), kShelfY, kBook.w, kBook.h);
        book->anchorX = 0;
        book->anchorY = 1;
        // The books hold the shelf for the visit; leaving drops their handlers and it with them.
        book->onTouch([run, shelf, k](const TouchEvent& e) {
            if (tapAccepted(e)) touchBook(run, *shelf, k);
            return true;
        });
        shelf->books[size_t(k - 1)] = book;
    }
    // The ivy may have been cut after the books were put right: the shelf looks again soon
    // after it is opened.
    timerAfter(1000, [run, weak = std::weak_ptr<Shelf>(shelf)] {
        if (auto s = weak.lock(); s && run->running) checkBookOrder(run, *s);
    });
    return view.build();
}

const SceneRegistration registration("vl_closeup_books", vl_closeup_books);

}  // namespace
}  // namespace qv::scenes
