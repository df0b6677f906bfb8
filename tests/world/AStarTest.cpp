// The path search: routes on hand-drawn maps (worked out by hand from the search's rules),
// the open list's placement of equal costs, and the fast open list against the sorted one.
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TerrainMaps.h"
#include "world/terrain/AStar.h"
#include "world/terrain/AStarOpenList.h"
#include "world/terrain/Grid.h"

using kiln::engine::Vector2;
using kiln::test::BuildGrid;
using kiln::test::TerrainMap;
using Tovi::Scene::AStar;
using Tovi::Scene::AStarNode;
using Tovi::Scene::AStarOpenList;
using Tovi::Scene::Grid;

namespace {

// The grid point of a cell on the 0.5-edge maps at the origin.
Vector2 P(int row, int col) {
    return {0.5f * static_cast<float>(row), 0.5f * static_cast<float>(col)};
}

using Route = std::optional<std::vector<Vector2>>;

std::string Text(const Route& r) {
    if (!r) return "null";
    std::string s;
    for (const auto& p : *r) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

Route Find(const TerrainMap& map, Vector2 s, Vector2 t, AStar* search = nullptr) {
    auto grid = BuildGrid(map);
    AStar local(grid.get());
    AStar& a = search ? *search : local;
    if (search) a.InitGrid(grid.get());
    return a.FindPath(s.x, s.y, t.x, t.y);
}

}  // namespace

TEST(AStarTest, AFreeStraightLineIsTheTargetAlone) {
    const TerrainMap field{std::vector<std::string>(9, std::string(9, '.'))};
    const Route r = Find(field, {1.0f, 1.0f}, {2.9f, 3.1f});
    EXPECT_EQ(Text(r), Text(std::vector<Vector2>{{2.9f, 3.1f}}));
}

TEST(AStarTest, BothPositionsInOneCellGiveNoRoute) {
    const TerrainMap field{std::vector<std::string>(5, std::string(5, '.'))};
    EXPECT_FALSE(Find(field, {1.0f, 1.0f}, {1.1f, 0.9f}).has_value());
}

TEST(AStarTest, CorridorRouteHasEveryCornerOfItsCellChain) {
    // A one-cell corridor: every line fails the clearance, so each corner stays a way point;
    // the diagonal (1,4) -> (2,5) is taken past the blocked corner.
    const TerrainMap corridor{{"#######", "#.....#", "#####.#", "#####.#", "#####.#", "#######"}};
    const Route r = Find(corridor, P(1, 1), P(4, 5));
    EXPECT_EQ(Text(r), Text(std::vector<Vector2>{P(1, 4), P(2, 5), P(3, 5), P(4, 5)}));
}

TEST(AStarTest, MazeRouteFollowsTheOnlyWayThrough) {
    const TerrainMap maze{{"#######", "#.#...#", "#.#.#.#", "#...#.#", "#######"}};
    const Route r = Find(maze, P(1, 1), P(3, 5));
    // Chain (2,5) (1,4) (3,2) (2,1) (1,1): the diagonal run (3,2)-(2,3)-(1,4) is one leg.
    EXPECT_EQ(Text(r), Text(std::vector<Vector2>{P(2, 1), P(3, 2), P(1, 4), P(2, 5), P(3, 5)}));
}

TEST(AStarTest, ChainOfTheStartAloneGivesTheTarget) {
    // Neighbours in a corridor: the line fails the clearance, the search ends at once.
    const TerrainMap corridor{{"#####", "#...#", "#####"}};
    const Route r = Find(corridor, P(1, 1), {0.6f, 1.1f});
    EXPECT_EQ(Text(r), Text(std::vector<Vector2>{{0.6f, 1.1f}}));
}

TEST(AStarTest, UnreachableTargetGivesNoRoute) {
    const TerrainMap rooms{{"#########", "#...#...#", "#...#...#", "#...#...#", "#########"}};
    AStar search;
    EXPECT_FALSE(Find(rooms, P(2, 2), P(2, 6), &search).has_value());
    EXPECT_FALSE(search.LastHitLimit());
}

TEST(AStarTest, TargetOnABlockedCellEndsAtTheMovedCell) {
    const TerrainMap corridor{{"#######", "#.....#", "#####.#", "#####.#", "#####.#", "#######"}};
    // (5, 5) is wall: the ring probe moves the end to (4, 5) (third probe of ring 1).
    const Route r = Find(corridor, P(1, 1), P(5, 5));
    EXPECT_EQ(Text(r), Text(std::vector<Vector2>{P(1, 4), P(2, 5), P(3, 5), P(4, 5)}));
}

TEST(AStarTest, StartOnABlockedCellSearchesFromTheMovedCell) {
    const TerrainMap corridor{{"#######", "#.....#", "#####.#", "#####.#", "#####.#", "#######"}};
    // (0, 1) is wall; the search starts at (1, 1), the route is that of the corridor.
    const Route r = Find(corridor, P(0, 1), P(4, 5));
    EXPECT_EQ(Text(r), Text(std::vector<Vector2>{P(1, 4), P(2, 5), P(3, 5), P(4, 5)}));
    // Off the grid altogether: nothing to move to within reach of the probe's lines.
    const TerrainMap lone{{"#.#"}};
    EXPECT_FALSE(Find(lone, {-40.0f, 3.0f}, P(0, 1)).has_value());
}

TEST(AStarTest, RoutesNeverLeaveTheStartsArea) {
    // Area 1 on the left, area 2 on the right, joined by an open doorway: the line test counts
    // the other area as blocked and the search never enters it.
    TerrainMap areas{{"##########", "#1111#222#", "#111112222", "#1111#222#", "##########"}};
    AStar search;
    EXPECT_FALSE(Find(areas, P(2, 2), P(2, 7), &search).has_value());
    EXPECT_FALSE(search.LastHitLimit());
    EXPECT_TRUE(Find(areas, P(1, 1), P(3, 4)).has_value());
}

TEST(AStarTest, ASearchPastTheExpansionLimitGivesNoRoute) {
    // 330 x 330 open cells with a wall that leaves a gap only at the far end: the target is
    // reachable, but the unscaled estimate lets the search fill the field first.
    std::vector<std::string> rows(332, std::string(332, '.'));
    for (auto& r : rows) r.front() = r.back() = '#';
    rows.front() = rows.back() = std::string(332, '#');
    for (int r = 1; r < 329; ++r) rows[r][166] = '#';
    AStar search;
    EXPECT_FALSE(Find(TerrainMap{rows}, P(5, 160), P(5, 172), &search).has_value());
    EXPECT_TRUE(search.LastHitLimit());
    EXPECT_EQ(search.LastExpansions(), AStar::COST_MAXVALUE);
    // The same layout at a third of the size is found.
    std::vector<std::string> small(112, std::string(112, '.'));
    for (auto& r : small) r.front() = r.back() = '#';
    small.front() = small.back() = std::string(112, '#');
    for (int r = 1; r < 109; ++r) small[r][56] = '#';
    EXPECT_TRUE(Find(TerrainMap{small}, P(5, 50), P(5, 62), &search).has_value());
    EXPECT_FALSE(search.LastHitLimit());
}

TEST(AStarOpenListTest, EqualCostsLandWhereTheBisectionMeetsThem) {
    struct Case {
        float f;
        size_t position;
    };
    for (const auto form : {AStarOpenList::Form::Sorted, AStarOpenList::Form::Buckets}) {
        for (const Case c : {Case{12, 2}, Case{15, 3}, Case{11, 1}, Case{10, 0}, Case{16, 4}}) {
            AStarOpenList list(form);
            std::vector<AStarNode> entries(5);
            const float fs[] = {10, 12, 12, 15};
            for (int i = 0; i < 4; ++i) {
                entries[i].f = fs[i];
                list.Add(&entries[i]);
            }
            entries[4].f = c.f;
            list.Add(&entries[4]);
            const auto order = list.Entries();
            size_t at = 0;
            while (order[at] != &entries[4]) ++at;
            EXPECT_EQ(at, c.position) << "f " << c.f;
        }
    }
}

TEST(AStarOpenListTest, BucketFormKeepsTheSortedFormsOrder) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        AStarOpenList sorted(AStarOpenList::Form::Sorted);
        AStarOpenList buckets(AStarOpenList::Form::Buckets);
        std::vector<AStarNode> entries(2000);
        int low = 0;
        size_t next = 0;
        for (int step = 0; step < 1500; ++step) {
            if (!sorted.Empty() && rng() % 3 == 0) {
                AStarNode* a = sorted.TakeFirst();
                AStarNode* b = buckets.TakeFirst();
                ASSERT_EQ(a, b);
                low = static_cast<int>(a->f);
                continue;
            }
            AStarNode& e = entries[next++];
            e.f = static_cast<float>(low + static_cast<int>(rng() % 27));
            sorted.Add(&e);
            buckets.Add(&e);
        }
        ASSERT_EQ(sorted.Entries(), buckets.Entries());
        EXPECT_EQ(buckets.CurrentForm(), AStarOpenList::Form::Buckets);
    }
    // A value outside the window moves the list to the sorted form, in the same order.
    AStarOpenList list;
    std::vector<AStarNode> e(3);
    e[0].f = 5;
    e[1].f = 500;
    e[2].f = 7.5f;
    for (auto& x : e) list.Add(&x);
    EXPECT_EQ(list.CurrentForm(), AStarOpenList::Form::Sorted);
    EXPECT_EQ(list.Entries(), (std::vector<AStarNode*>{&e[0], &e[2], &e[1]}));
}

TEST(AStarOpenListTest, RemoveTakesOutTheGivenEntryAmongEqualCosts) {
    for (const auto form : {AStarOpenList::Form::Sorted, AStarOpenList::Form::Buckets}) {
        AStarOpenList list(form);
        std::vector<AStarNode> e(5);
        const float fs[] = {10, 12, 12, 12, 15};
        for (int i = 0; i < 5; ++i) {
            e[i].f = fs[i];
            list.Add(&e[i]);
        }
        const auto before = list.Entries();
        AStarNode* middle = before[2];
        EXPECT_TRUE(list.Remove(middle));
        EXPECT_FALSE(list.Remove(middle));
        auto expected = before;
        expected.erase(expected.begin() + 2);
        EXPECT_EQ(list.Entries(), expected);
        EXPECT_TRUE(list.Remove(&e[4]));
        EXPECT_TRUE(list.Remove(&e[0]));
        EXPECT_EQ(list.Size(), 2u);
        AStarNode stranger;
        stranger.f = 12;
        EXPECT_FALSE(list.Remove(&stranger));
        EXPECT_EQ(list.TakeFirst()->f, 12.0f);
    }
}

TEST(AStarTest, BucketAndSortedOpenListsFindTheSameRoutes) {
    std::mt19937 rng(11);
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> rows(60, std::string(70, '.'));
        for (int i = 0; i < 350; ++i) rows[rng() % 60][rng() % 70] = '#';
        for (int w = 0; w < 8; ++w) {  // a few walls
            const int r = static_cast<int>(rng() % 60);
            const int c = static_cast<int>(rng() % 70);
            for (int k = 0; k < 25; ++k)
                if (w % 2 == 0 && c + k < 70)
                    rows[r][c + k] = '#';
                else if (w % 2 == 1 && r + k < 60)
                    rows[r + k][c] = '#';
        }
        auto grid = BuildGrid(TerrainMap{rows});
        AStar fast(grid.get(), AStarOpenList::Form::Buckets);
        AStar sorted(grid.get(), AStarOpenList::Form::Sorted);
        for (int q = 0; q < 40; ++q) {
            const float sx = static_cast<float>(rng() % 3000) / 100.0f;
            const float sy = static_cast<float>(rng() % 3500) / 100.0f;
            const float tx = static_cast<float>(rng() % 3000) / 100.0f;
            const float ty = static_cast<float>(rng() % 3500) / 100.0f;
            const Route a = fast.FindPath(sx, sy, tx, ty);
            const Route b = sorted.FindPath(sx, sy, tx, ty);
            ASSERT_EQ(Text(a), Text(b)) << round << "/" << q;
            EXPECT_EQ(fast.LastExpansions(), sorted.LastExpansions());
        }
    }
}
