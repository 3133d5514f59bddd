// The island's boards as plain rules: which shells slide and how long, the fewest moves to the
// goal and the board they leave, every arrangement reachable; the octopus grid's cells and the
// swaps its start needs; saved arrangements that no game writes give the start.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "core/State.hpp"
#include "scenes/library/IslandPuzzles.hpp"

namespace qv::test {
namespace {

using namespace qv::scenes;

TEST(ShellBoard, OnlyTheGapsNeighboursSlideDiagonalsTakingLonger) {
    const ShellBoard start = shellStart();  // the gap in row 3, column 2 (place 7)
    const ShellBoard cornerGap{0, 2, 2, 2, 1, 1, 1, 1, 1};
    struct Case {
        const char* what;
        ShellBoard board;
        int place;
        bool moves;
        double ms;
    } cases[] = {
        {"straight above the gap", start, 4, true, 600},
        {"straight beside the gap", start, 6, true, 600},
        {"diagonal to the gap", start, 3, true, 700},
        {"two above the gap", start, 1, false, 0},
        {"a knight's step away", start, 0, false, 0},
        {"the gap itself", start, 7, false, 0},
        {"the far corner", cornerGap, 8, false, 0},
        {"two along the top", cornerGap, 2, false, 0},
        {"the centre from the corner", cornerGap, 4, true, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellSlide s = shellSlide(c.board, c.place);
        EXPECT_EQ(s.moves, c.moves);
        EXPECT_EQ(s.ms, c.ms);
        ShellBoard after = slideShell(c.board, c.place);
        if (c.moves) {
            EXPECT_EQ(after[size_t(c.place)], kShellGap);
            EXPECT_EQ(after[size_t(shellGap(c.board))], c.board[size_t(c.place)]);
        } else {
            EXPECT_EQ(after, c.board);
        }
    }
}

TEST(ShellBoard, SixMovesAtLeastReachTheGoalAndEveryArrangementCanBeReached) {
    // The shortest way, each move naming the shell's place before it moves (row, column).
    ShellBoard board = shellStart();
    const int moves[][2] = {{2, 3}, {1, 2}, {2, 1}, {3, 2}, {2, 3}, {1, 3}};
    for (const auto& m : moves) {
        int place = (m[0] - 1) * 3 + (m[1] - 1);
        ASSERT_TRUE(shellSlide(board, place).moves) << "row " << m[0] << " column " << m[1];
        EXPECT_FALSE(shellGoal(board));
        board = slideShell(board, place);
    }
    EXPECT_TRUE(shellGoal(board));
    // The gap ends in row 1, column 3.
    EXPECT_EQ(board, (ShellBoard{2, 1, 0, 1, 1, 2, 1, 2, 1}));

    std::map<ShellBoard, int> distance{{shellStart(), 0}};
    std::deque<ShellBoard> open{shellStart()};
    while (!open.empty()) {
        ShellBoard b = open.front();
        open.pop_front();
        for (int p = 0; p < 9; ++p) {
            if (!shellSlide(b, p).moves) continue;
            ShellBoard next = slideShell(b, p);
            if (distance.emplace(next, distance[b] + 1).second) open.push_back(next);
        }
    }
    EXPECT_EQ(distance.size(), 504u);  // 9!/(5!·3!) places for the gap, three gold and five silver
    int fewest = 99;
    for (const auto& [b, d] : distance)
        if (shellGoal(b)) fewest = std::min(fewest, d);
    EXPECT_EQ(fewest, 6);
    // Only the three gold places count: the gap may lie in any other.
    for (int gap : {1, 2, 3, 4, 6, 8}) {
        ShellBoard b{2, 1, 1, 1, 1, 2, 1, 2, 1};
        b[size_t(gap)] = kShellGap;
        EXPECT_TRUE(shellGoal(b)) << "gap at " << gap;
    }
}

TEST(OctopusGrid, CellsFollowTheMaskAndTheStartNeedsFourteenSwaps) {
    struct Case {
        int cell;
        float x, y;
    } cells[] = {{1, 119, 94}, {5, 839, 94}, {6, 119, 244}, {11, 299, 394}, {14, 839, 394}, {15, 299, 544}, {17, 659, 544}};
    for (const Case& c : cells) {
        Point p = octopusCellCentre(c.cell);
        EXPECT_EQ(p.x, c.x) << "cell " << c.cell;
        EXPECT_EQ(p.y, c.y) << "cell " << c.cell;
    }
    // A swap puts at most one more cycle in place: the start's cycles give the fewest swaps.
    OctopusGrid grid = octopusStart();
    std::array<bool, kOctopusCells + 1> seen{};
    int cycles = 0;
    for (int k = 1; k <= kOctopusCells; ++k) {
        if (seen[size_t(k)]) continue;
        ++cycles;
        for (int j = k; !seen[size_t(j)]; j = grid[size_t(j - 1)]) seen[size_t(j)] = true;
    }
    EXPECT_EQ(kOctopusCells - cycles, 14);
    EXPECT_FALSE(octopusInOrder(grid));
}

// A saved arrangement is taken only as the game writes it: anything else is the puzzle's start.
TEST(SavedBoards, AnArrangementNoGameWritesGivesTheStart) {
    resetGlobalsToDefaults();
    OctopusGrid inOrder{};
    for (int k = 1; k <= kOctopusCells; ++k) inOrder[size_t(k - 1)] = k;
    auto octopus = [](const OctopusGrid& g, int k, Value v) {
        for (int i = 1; i <= kOctopusCells; ++i) gameData[size_t(octopusTiles + i)] = Value(g[size_t(i - 1)]);
        if (k) gameData[size_t(octopusTiles + k)] = v;
        return savedOctopusGrid();
    };
    EXPECT_EQ(octopus(inOrder, 0, {}), inOrder);
    EXPECT_EQ(octopus(inOrder, 3, Value(2)), octopusStart());  // a picture twice, one missing
    EXPECT_EQ(octopus(inOrder, 3, Value(18)), octopusStart());
    EXPECT_EQ(octopus(inOrder, 3, Value(0)), octopusStart());
    EXPECT_EQ(octopus(inOrder, 3, Value(true)), octopusStart());
    EXPECT_EQ(octopus(inOrder, 3, Value(1e300)), octopusStart());

    const ShellBoard goal{2, 1, 0, 1, 1, 2, 1, 2, 1};
    auto shells = [](ShellBoard b, int p, Value v) {
        for (int i = 0; i < 9; ++i) gameData[size_t(shellCells + 1 + i)] = Value(b[size_t(i)]);
        if (p >= 0) gameData[size_t(shellCells + 1 + p)] = v;
        return savedShellBoard();
    };
    EXPECT_EQ(shells(goal, -1, {}), goal);
    EXPECT_EQ(shells(goal, 1, Value(2)), shellStart());   // four gold
    EXPECT_EQ(shells(goal, 1, Value(0)), shellStart());   // two gaps
    EXPECT_EQ(shells(goal, 2, Value(1)), shellStart());   // no gap
    EXPECT_EQ(shells(goal, 4, Value(3)), shellStart());
    EXPECT_EQ(shells(goal, 4, Value(-1)), shellStart());
    EXPECT_EQ(shells(goal, 2, Value(false)), shellStart());
}

}  // namespace
}  // namespace qv::test
