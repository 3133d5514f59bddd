// The library's puzzles as plain rules: the book shelf and its swaps, the piano's tunes and
// entries, the peg mazes' walks; and what each makes of a damaged save.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "core/State.hpp"
#include "scenes/library/Books.hpp"
#include "scenes/library/PegMazes.hpp"
#include "scenes/library/Piano.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

// The progress slots as a test leaves them: each test here writes a few and puts them back.
class SavedSlots : public ::testing::Test {
protected:
    void SetUp() override { kept_ = gameData; }
    void TearDown() override { gameData = kept_; }

private:
    std::array<Value, kGameDataSlots + 1> kept_;
};

// ---- books ---------------------------------------------------------------------------------

TEST(BookShelf, FiveSwapsAreTheFewestFromTheStartAndOnlyTwoOrdersCount) {
    // Every shelf reachable from the start, by the fewest swaps of two books.
    std::map<books::Shelf, int> distance{{books::kStartShelf, 0}};
    std::deque<books::Shelf> queue{books::kStartShelf};
    int fewest = -1;
    std::set<books::Shelf> accepted;
    while (!queue.empty()) {
        books::Shelf s = queue.front();
        queue.pop_front();
        if (books::inOrder(s)) {
            accepted.insert(s);
            if (fewest < 0) fewest = distance[s];
        }
        for (int a = 1; a <= 7; ++a)
            for (int b = a + 1; b <= 7; ++b) {
                books::Shelf next = s;
                books::swapBooks(next, a, b);
                if (distance.emplace(next, distance[s] + 1).second) queue.push_back(next);
            }
    }
    EXPECT_EQ(distance.size(), 5040u);
    EXPECT_EQ(fewest, 5);
    // Book 4 in slot 5 and book 5 in slot 6, or the other way round.
    EXPECT_EQ(accepted, (std::set<books::Shelf>{{2, 3, 4, 5, 6, 7, 1}, {2, 3, 4, 6, 5, 7, 1}}));
    EXPECT_EQ(distance[(books::Shelf{2, 3, 4, 5, 6, 7, 1})], 5);
    EXPECT_EQ(distance[(books::Shelf{2, 3, 4, 6, 5, 7, 1})], 6);
}

TEST(BookShelf, SwapsExchangeTheTwoBooksSlotsOnly) {
    struct Case {
        std::vector<std::pair<int, int>> swaps;
        books::Shelf after;
        bool inOrder;
    } cases[] = {
        {{}, books::kStartShelf, false},
        {{{1, 5}}, {1, 5, 6, 7, 3, 2, 4}, false},
        {{{1, 5}, {5, 1}}, books::kStartShelf, false},
        {{{3, 3}}, books::kStartShelf, false},
        // The five swaps the hall's flow plays, by the books in the touched slots.
        {{{5, 7}, {5, 3}, {6, 1}, {6, 2}, {6, 4}}, {2, 3, 4, 5, 6, 7, 1}, true},
        {{{5, 7}, {5, 3}, {6, 1}, {6, 2}, {6, 4}, {4, 5}}, {2, 3, 4, 6, 5, 7, 1}, true},
        {{{5, 7}, {5, 3}, {6, 1}, {6, 2}, {6, 4}, {1, 2}}, {3, 2, 4, 5, 6, 7, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swaps.size());
        books::Shelf shelf = books::kStartShelf;
        for (auto [a, b] : c.swaps) books::swapBooks(shelf, a, b);
        EXPECT_EQ(shelf, c.after);
        EXPECT_EQ(books::inOrder(shelf), c.inOrder);
    }
}

TEST_F(SavedSlots, ABookShelfIsReadOnlyWhenItHoldsEachSlotOnce) {
    struct Case {
        const char* what;
        std::array<Value, 7> saved;
        books::Shelf read;
    } cases[] = {
        {"a shelf in order", {2, 3, 4, 5, 6, 7, 1}, {2, 3, 4, 5, 6, 7, 1}},
        {"slots written as 2.0", {2.0, 3, 4, 5, 6, 7, 1}, {2, 3, 4, 5, 6, 7, 1}},
        {"a slot twice", {2, 2, 4, 5, 6, 7, 1}, books::kStartShelf},
        {"slot 0", {0, 3, 4, 5, 6, 7, 1}, books::kStartShelf},
        {"slot 8", {8, 3, 4, 5, 6, 7, 1}, books::kStartShelf},
        {"a fraction", {2.5, 3, 4, 5, 6, 7, 1}, books::kStartShelf},
        {"a boolean", {Value(true), 3, 4, 5, 6, 7, 1}, books::kStartShelf},
        {"a huge number", {1e300, 3, 4, 5, 6, 7, 1}, books::kStartShelf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= 7; ++k) gameData[size_t(bookSlots + k)] = c.saved[size_t(k - 1)];
        EXPECT_EQ(books::savedShelf(), c.read);
    }
}

// ---- piano ---------------------------------------------------------------------------------

TEST(PianoTunes, EachLevelHasItsTuneAndNoOtherLevelHasOne) {
    EXPECT_EQ(std::vector<int>(piano::tune(1).begin(), piano::tune(1).end()), (std::vector<int>{4, 5, 3, 2, 1}));
    EXPECT_EQ(std::vector<int>(piano::tune(2).begin(), piano::tune(2).end()), (std::vector<int>{2, 5, 5, 4, 1, 3}));
    EXPECT_EQ(std::vector<int>(piano::tune(3).begin(), piano::tune(3).end()), (std::vector<int>{1, 4, 3, 5, 1, 2, 1}));
    for (int level : {-1, 0, 4, 5}) EXPECT_TRUE(piano::tune(level).empty()) << level;
}

TEST(PianoTunes, AnEntryGrowsIsClearedByAWrongKeyAndSolvesWithTheLastNote) {
    struct Case {
        int level;
        std::vector<int> keys;
        piano::Entry last;
        size_t left;  // keys still entered after the last one
    } cases[] = {
        {1, {4}, piano::Entry::Partial, 1},
        {1, {4, 5, 3, 2}, piano::Entry::Partial, 4},
        {1, {4, 5, 3, 2, 1}, piano::Entry::Solved, 0},
        // 4, 5, then 4 again: the wrong key goes with the rest, and 4 starts afresh.
        {1, {4, 5, 4}, piano::Entry::Wrong, 0},
        {1, {4, 5, 4, 4}, piano::Entry::Partial, 1},
        {1, {5}, piano::Entry::Wrong, 0},
        {2, {2, 5, 5, 4, 1, 3}, piano::Entry::Solved, 0},
        {2, {2, 5, 5, 4, 1, 1}, piano::Entry::Wrong, 0},
        {3, {1, 4, 3, 5, 1, 2, 1}, piano::Entry::Solved, 0},
        {3, {4, 5, 3, 2}, piano::Entry::Wrong, 0},
        {3, {4, 5, 3, 2, 1}, piano::Entry::Partial, 1},
        // Beyond the three tunes nothing counts.
        {4, {1}, piano::Entry::Wrong, 0},
        {0, {4}, piano::Entry::Wrong, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", " << c.keys.size() << " keys");
        std::vector<int> input;
        piano::Entry got = piano::Entry::Partial;
        for (int key : c.keys) {
            input.push_back(key);
            got = piano::checkPianoInput(input, c.level);
        }
        EXPECT_EQ(got, c.last);
        EXPECT_EQ(input.size(), c.left);
    }
}

TEST_F(SavedSlots, PianoLevelsAreReadWithinTheTunes) {
    struct Case {
        Value saved;
        int read;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 0}, {-1, 0}, {2.5, 0}, {Value(true), 0}, {1e300, 0}};
    for (const Case& c : cases) {
        gameData[pianoLevelsSolved] = c.saved;
        EXPECT_EQ(piano::levelsSolved(), c.read) << c.saved.toText();
    }
}

// ---- peg mazes -----------------------------------------------------------------------------

using pegs::Cell;
using pegs::Direction;
using pegs::Outcome;

constexpr Direction kAll[] = {Direction::Right, Direction::Left, Direction::Up, Direction::Down};

// Where the ball comes to rest after a walk; the start again after a fall.
Cell restAfter(const pegs::Maze& m, Cell from, Direction d) {
    pegs::Walk w = pegs::walkBall(m, from, d);
    Cell s = pegs::step(d);
    if (w.outcome == Outcome::Off) return m.start;
    return {from.col + s.col * w.count, from.row + s.row * w.count};
}

TEST(PegMazes, WalksStopAtPegsEndOnTheStarOrFallOff) {
    struct Case {
        int maze;
        Cell from;
        Direction d;
        int count;
        Outcome outcome;
    } cases[] = {
        // Maze 1 at its start: right runs off after four free cells; left stops at (6, 7).
        {1, {9, 7}, Direction::Right, 4, Outcome::Off},
        {1, {9, 7}, Direction::Left, 2, Outcome::Stop},
        {1, {9, 7}, Direction::Up, 6, Outcome::Off},
        {1, {9, 7}, Direction::Down, 5, Outcome::Off},
        // Below the star, up: the star stops the ball though free cells lie beyond it.
        {1, {4, 8}, Direction::Up, 2, Outcome::Star},
        {1, {4, 12}, Direction::Up, 6, Outcome::Star},
        // On the last cell before an edge the ball goes nowhere, and falls off.
        {1, {13, 3}, Direction::Right, 0, Outcome::Off},
        {1, {1, 1}, Direction::Up, 0, Outcome::Off},
        // Maze 2 at its start: the peg at (5, 6) is next to the ball.
        {2, {4, 6}, Direction::Right, 0, Outcome::Stop},
        {2, {4, 6}, Direction::Up, 3, Outcome::Stop},
        {2, {4, 6}, Direction::Down, 5, Outcome::Stop},
        {2, {8, 7}, Direction::Up, 3, Outcome::Star},
        {3, {8, 4}, Direction::Left, 7, Outcome::Off},
        {3, {8, 4}, Direction::Up, 2, Outcome::Stop},
        {3, {4, 3}, Direction::Right, 3, Outcome::Star},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "maze " << c.maze << " from (" << c.from.col << ", " << c.from.row << ") "
                                          << int(c.d));
        pegs::Walk w = pegs::walkBall(pegs::maze(c.maze), c.from, c.d);
        EXPECT_EQ(w.count, c.count);
        EXPECT_EQ(w.outcome, c.outcome);
    }
}

TEST(PegMazes, EveryWalkFromEveryCellEndsWithinTheBoard) {
    for (int n = 1; n <= 3; ++n)
        for (int col = 1; col <= pegs::kColumns; ++col)
            for (int row = 1; row <= pegs::kRows; ++row)
                for (Direction d : kAll) {
                    pegs::Walk w = pegs::walkBall(pegs::maze(n), {col, row}, d);
                    EXPECT_GE(w.count, 0);
                    EXPECT_LE(w.count, pegs::kColumns);
                }
}

// The mazes' data agree with their puzzles: the shortest solution solves, is the only one of its
// length, and the ball can rest on the number of cells the mazes were made with.
TEST(PegMazes, ShortestSolutionsAreTheOnlyOnesOfTheirLength) {
    struct Case {
        int maze;
        std::vector<Direction> solution;
        size_t restCells;
    } cases[] = {
        {1, {Direction::Left, Direction::Up, Direction::Right, Direction::Down, Direction::Left, Direction::Up}, 6},
        {2, {Direction::Up, Direction::Left, Direction::Down, Direction::Right, Direction::Up, Direction::Right, Direction::Up},
         20},
        {3,
         {Direction::Right, Direction::Down, Direction::Left, Direction::Down, Direction::Left, Direction::Up, Direction::Right},
         21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maze);
        const pegs::Maze& m = pegs::maze(c.maze);
        Cell ball = m.start;
        for (size_t i = 0; i + 1 < c.solution.size(); ++i) {
            ASSERT_NE(pegs::walkBall(m, ball, c.solution[i]).outcome, Outcome::Star);
            ball = restAfter(m, ball, c.solution[i]);
        }
        EXPECT_EQ(pegs::walkBall(m, ball, c.solution.back()).outcome, Outcome::Star);

        // Breadth first over resting cells, counting the shortest ways to each.
        struct Reach {
            size_t depth, ways;
        };
        auto key = [](Cell x) { return x.col * 100 + x.row; };
        std::map<int, Reach> reached{{key(m.start), {0, 1}}};
        std::vector<Cell> layer{m.start};
        size_t solvedAt = 0, solutions = 0;
        for (size_t depth = 0; !layer.empty() && solvedAt == 0; ++depth) {
            std::vector<Cell> next;
            for (Cell from : layer)
                for (Direction d : kAll) {
                    size_t ways = reached[key(from)].ways;
                    if (pegs::walkBall(m, from, d).outcome == Outcome::Star) {
                        solvedAt = depth + 1;
                        solutions += ways;
                        continue;
                    }
                    Cell to = restAfter(m, from, d);
                    auto [it, fresh] = reached.emplace(key(to), Reach{depth + 1, 0});
                    if (fresh) next.push_back(to);
                    if (it->second.depth == depth + 1) it->second.ways += ways;
                }
            layer = next;
        }
        EXPECT_EQ(solvedAt, c.solution.size());
        EXPECT_EQ(solutions, 1u);
        // Every resting cell, also those beyond the shortest solution's depth.
        std::set<int> rest{key(m.start)};
        std::vector<Cell> open{m.start};
        while (!open.empty()) {
            Cell from = open.back();
            open.pop_back();
            for (Direction d : kAll)
                if (pegs::walkBall(m, from, d).outcome != Outcome::Star)
                    if (Cell to = restAfter(m, from, d); rest.insert(key(to)).second) open.push_back(to);
        }
        EXPECT_EQ(rest.size(), c.restCells);
        for (int k : rest) {
            EXPECT_NE(k / 100, 1);
            EXPECT_NE(k / 100, pegs::kColumns);
            EXPECT_NE(k % 100, 1);
            EXPECT_NE(k % 100, pegs::kRows);
        }
    }
}

TEST_F(SavedSlots, ABallOffTheBoardOnAPegOrOnTheStarLiesAtItsStart) {
    struct Case {
        const char* what;
        Value col, row;
        Cell read;
    } cases[] = {
        {"a free cell", 7, 7, {7, 7}},
        {"the board's corner", 13, 12, {13, 12}},
        {"column 0", 0, 7, {9, 7}},
        {"column 14", 14, 7, {9, 7}},
        {"row 13", 7, 13, {9, 7}},
        {"a negative row", 7, -2, {9, 7}},
        {"a fraction", 7.5, 7, {9, 7}},
        {"a boolean", Value(false), 7, {9, 7}},
        {"a peg", 6, 7, {9, 7}},
        {"the star", 4, 6, {9, 7}},
    };
    const pegs::Maze& m = pegs::maze(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameData[pegBallCol1] = c.col;
        gameData[pegBallRow1] = c.row;
        EXPECT_EQ(pegs::savedBall(m), c.read);
    }
}

}  // namespace
}  // namespace qv::test
