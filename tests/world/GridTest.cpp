// The terrain grid: its files (what is read, what is refused), coordinate conversions at the
// catchment borders, the ring probe, clearance and the line test.
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TerrainMaps.h"
#include "world/terrain/Grid.h"

using kiln::test::PutInt16;
using kiln::test::TerrainFileBytes;
using kiln::test::TerrainMap;
using Tovi::Scene::Grid;
using Tovi::Scene::GridNode;
using Tovi::Scene::TerrainFileError;

namespace {

using Bytes = std::vector<uint8_t>;

Grid Build(const Bytes& terrain, const std::optional<Bytes>& area = std::nullopt) {
    std::optional<std::span<const uint8_t>> a;
    if (area) a = std::span<const uint8_t>(*area);
    return Grid(std::span<const uint8_t>(terrain), a);
}

Grid Build(const TerrainMap& map) {
    return Build(map.TerrainBytes(), map.AreaBytes());
}

// An open 0.5-edge grid at the origin, every cell walkable.
TerrainMap Open(int rows, int cols) {
    return TerrainMap{std::vector<std::string>(rows, std::string(cols, '.'))};
}

}  // namespace

TEST(GridTest, HeaderValuesBecomeHundredthsAndTheTableIsRowsByColumns) {
    const Grid g = Build(TerrainFileBytes(3, 5, -250, 1234, 75, {0xFF, 0xFF}));
    EXPECT_EQ(g.gridWidth(), 3);
    EXPECT_EQ(g.gridHeight(), 5);
    EXPECT_FLOAT_EQ(g.OffsetX(), -2.5f);
    EXPECT_FLOAT_EQ(g.OffsetY(), 12.34f);
    EXPECT_FLOAT_EQ(g.SIDE_LENGTH, 0.75f);
    EXPECT_FLOAT_EQ(g.SEARCH_UNIT, 0.375f);
    // Cell (row 2, col 4) is bit 14: set, so it holds a node at its reference point.
    const GridNode* n = g.getNodeBy(2, 4);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->ToString(), "GridNode[col=4,row=2,able=True]");
    EXPECT_FLOAT_EQ(n->x(), -2.5f + 0.75f * 2);
    EXPECT_FLOAT_EQ(n->y(), 12.34f + 0.75f * 4);
    EXPECT_EQ(n->areaid(), 0);
}

TEST(GridTest, BitsRunDownTheRowsOfAColumnFirst) {
    // 2 rows, 3 columns, byte 0x05: cells 0 and 2, that is (row 0, col 0) and (row 0, col 1).
    const Grid g = Build(TerrainFileBytes(2, 3, 0, 0, 50, {0x05}));
    EXPECT_NE(g.getNodeBy(0, 0), nullptr);
    EXPECT_NE(g.getNodeBy(0, 1), nullptr);
    for (auto [r, c] : {std::pair{1, 0}, {1, 1}, {0, 2}, {1, 2}})
        EXPECT_EQ(g.getNodeBy(r, c), nullptr);
}

TEST(GridTest, BitsPastTheLastCellAreIgnoredAndMissingBitsLeaveCellsBlocked) {
    const Grid extra = Build(TerrainFileBytes(2, 2, 0, 0, 50, {0xFF, 0xFF, 0xFF}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_NE(extra.getNodeBy(r, c), nullptr);
    const Grid missing = Build(TerrainFileBytes(4, 4, 0, 0, 50, {0xFF}));  // 8 of 16 cells
    EXPECT_NE(missing.getNodeBy(3, 1), nullptr);
    EXPECT_EQ(missing.getNodeBy(0, 2), nullptr);
    const Grid bare = Build(TerrainFileBytes(4, 4, 0, 0, 50));  // exactly 20 bytes
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(bare.getNodeBy(r, c), nullptr);
}

TEST(GridTest, LookupsOutsideTheTableAreNull) {
    const Grid g = Build(Open(3, 4));
    EXPECT_EQ(g.getNodeBy(-1, 0), nullptr);
    EXPECT_EQ(g.getNodeBy(g.gridWidth(), 0), nullptr);
    EXPECT_EQ(g.getNodeBy(0, g.gridHeight()), nullptr);
    EXPECT_NE(g.getNodeBy(2, 3), nullptr);
}

TEST(GridTest, CatchmentBoundariesBelongToTheUpperCell) {
    const Grid g = Build(Open(8, 8));
    EXPECT_EQ(g.ToRow(0.25f), 1);
    EXPECT_EQ(g.ToRow(0.2499999f), 0);
    // 2.9999998 becomes 3 through the x1000 x0.001 steps.
    EXPECT_EQ(g.ToRow(1.2499999f), 3);
    EXPECT_EQ(g.ToCol(-0.25f), 0);
    EXPECT_EQ(g.ToCol(-0.2500001f), -1);
    EXPECT_FLOAT_EQ(g.ToX(3), 1.25f);
    EXPECT_FLOAT_EQ(g.ToY(0), -0.25f);
}

TEST(GridTest, NonFiniteAndFarCoordinatesGiveOutOfGridIndices) {
    const Grid g = Build(Open(4, 4));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf, -inf, 1e30f, -1e30f}) {
        EXPECT_EQ(g.getNode(v, 0.0f), nullptr) << v;
        EXPECT_EQ(g.getNode(0.0f, v), nullptr) << v;
        EXPECT_FALSE(g.IsWalkable(v, v));
        bool amended = false;
        // The ring probe from an out-of-grid index finds nothing and ends.
        EXPECT_EQ(g.getAbleNodeBy(v, 0.0f, amended), nullptr);
        EXPECT_TRUE(amended);
        EXPECT_TRUE(g.isBalkPath(0.0f, 0.0f, v, 0.5f, -1));
    }
    EXPECT_EQ(g.ToRow(inf), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(g.ToRow(nan), std::numeric_limits<int32_t>::min());
}

TEST(GridTest, AreaFileOfTwoBytesGivesEveryWalkableNodeItsValue) {
    TerrainMap map{{"..#", "#.."}};
    map.area = 3;
    const Grid g = Build(map);
    EXPECT_EQ(g.getNodeBy(0, 0)->areaid(), 3);
    EXPECT_EQ(g.getNodeBy(1, 2)->areaid(), 3);
}

TEST(GridTest, AreaValuesRunAlongEachRowInTurn) {
    // Per-node values in row order, columns fastest: the transpose of the terrain bits.
    const Grid g = Build(TerrainMap{{"12#", "#34", "5.6"}});
    EXPECT_EQ(g.getNodeBy(0, 0)->areaid(), 1);
    EXPECT_EQ(g.getNodeBy(0, 1)->areaid(), 2);
    EXPECT_EQ(g.getNodeBy(1, 1)->areaid(), 3);
    EXPECT_EQ(g.getNodeBy(1, 2)->areaid(), 4);
    EXPECT_EQ(g.getNodeBy(2, 0)->areaid(), 5);
    EXPECT_EQ(g.getNodeBy(2, 1)->areaid(), 0);
    EXPECT_EQ(g.getNodeBy(2, 2)->areaid(), 6);
}

TEST(GridTest, TwoZeroBytesAreOneValueForASingleWalkableNode) {
    Bytes zero;
    PutInt16(zero, 0);
    const Grid one = Build(TerrainMap{{".#"}}.TerrainBytes(), zero);
    EXPECT_EQ(one.getNodeBy(0, 0)->areaid(), 0);
    EXPECT_THROW(Build(TerrainMap{{".."}}.TerrainBytes(), zero), TerrainFileError);
}

struct Refusal {
    const char* name;
    Bytes terrain;
    std::optional<Bytes> area;
    const char* words;  // a part of the error text
};
// Tests show the case by its name.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class GridRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(GridRefusalTest, BuildFailsWithAClearError) {
    const Refusal& c = GetParam();
    try {
        Build(c.terrain, c.area);
        FAIL() << "built a grid from " << c.name;
    } catch (const TerrainFileError& e) {
        EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GridRefusalTest,
    ::testing::Values(
        Refusal{"Empty", {}, std::nullopt, "too short: 0 bytes"},
        Refusal{"NineteenBytes", Bytes(19, 1), std::nullopt, "too short: 19 bytes"},
        Refusal{"ZeroRows", TerrainFileBytes(0, 4, 0, 0, 50), std::nullopt, "must be positive"},
        Refusal{"NegativeColumns", TerrainFileBytes(4, -1, 0, 0, 50), std::nullopt,
                "must be positive"},
        Refusal{"TooManyCells", TerrainFileBytes(1 << 20, 1 << 20, 0, 0, 50), std::nullopt,
                "at most"},
        Refusal{"ZeroCellEdge", TerrainFileBytes(2, 2, 0, 0, 0, {0x0F}), std::nullopt, "cell edge"},
        Refusal{"AreaOfNoBytes", TerrainFileBytes(2, 2, 0, 0, 50, {0x0F}), Bytes{}, "runs out"},
        Refusal{"AreaOfOneByte", TerrainFileBytes(2, 2, 0, 0, 50, {0x0F}), Bytes{1}, "runs out"},
        Refusal{"AreaTooShort", TerrainFileBytes(2, 2, 0, 0, 50, {0x0F}), Bytes{1, 0, 2, 0, 3, 0},
                "walkable node 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridTest, RingProbeLooksOnlyAlongTheEightLinesThroughTheCentre) {
    // Centre (2, 2); walkable only at (4, 3): a knight's move away, never probed.
    TerrainMap knight{{"#####", "#####", "#####", "#####", "###.#"}};
    EXPECT_EQ(Build(knight).AmendNode(2, 2), nullptr);
    // Walkable at (0, 4) and (4, 0): (row - 2, col + 2) is the sixth probe of ring 2, before
    // (row + 2, col - 2), the seventh.
    TerrainMap diag{{"####.", "#####", "#####", "#####", ".####"}};
    const Grid g = Build(diag);
    const GridNode* found = g.AmendNode(2, 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->row(), 0);
    EXPECT_EQ(found->col(), 4);
    // The centre itself is never probed.
    TerrainMap alone{{"#.#"}};
    EXPECT_EQ(Build(alone).AmendNode(0, 1), nullptr);
}

TEST(GridTest, AbleNodeByMovesOnlyOffBlockedCells) {
    const Grid g = Build(TerrainMap{{"..#", "..."}});
    bool amended = true;
    EXPECT_EQ(g.getAbleNodeBy(0.0f, 0.5f, amended), g.getNodeBy(0, 1));
    EXPECT_FALSE(amended);
    // (0, 2) is blocked: the first probe, (0, 1), answers.
    EXPECT_EQ(g.getAbleNodeBy(0.0f, 1.0f, amended), g.getNodeBy(0, 1));
    EXPECT_TRUE(amended);
    EXPECT_EQ(g.GetPointAreaId(0.0f, 1.0f), 0);
}

TEST(GridTest, ClearanceNeedsAllEightNeighboursWalkable) {
    const Grid g = Build(TerrainMap{{".....", ".....", "....#", "....."}});
    EXPECT_FALSE(g.balkRound(1, 1, 1));
    EXPECT_TRUE(g.balkRound(1, 3, 1));  // (2, 4) blocked
    EXPECT_TRUE(g.balkRound(0, 2, 1));  // on the border
    EXPECT_TRUE(g.balkRound(1, 0, 1));
}

TEST(GridTest, WalkRoundNeedsAPairOrACornerOnEachSide) {
    struct Case {
        std::vector<std::string> rows;
        bool expected;
    };
    const std::vector<Case> cases = {
        {{"#.#", "#.#", "#.#"}, true},   // only up and down
        {{"###", "...", "###"}, true},   // only left and right
        {{".##", "#.#", "##."}, false},  // only the two diagonal corners
        {{"##.", "#.#", "###"}, false},  // up-right corner only
        {{"...", "...", "..."}, true},
        {{"...", "...", "..#"}, true},
        {{"###", "#.#", "###"}, false},
        {{"...", ".#.", "..."}, false},  // the cell itself is blocked
    };
    for (const auto& c : cases) EXPECT_EQ(Build(TerrainMap{c.rows}).CanWalkRound(1, 1), c.expected);
}

TEST(GridTest, LineTestSamplesEveryHalfCellAndNeedsClearance) {
    const Grid g = Build(Open(7, 7));
    EXPECT_FALSE(g.isBalkPath(1.5f, 1.5f, 1.5f, 1.5f, -1));  // s = t
    EXPECT_FALSE(g.isBalkPath(1.0f, 1.0f, 2.0f, 2.5f, -1));
    EXPECT_FALSE(g.isBalkPath(1.0f, 1.0f, 2.0f, 2.5f, 0));
    EXPECT_TRUE(g.isBalkPath(1.0f, 1.0f, 2.0f, 2.5f, 5));  // another area
    // One cell away (n = 2): blocked when the target cell has a blocked neighbour.
    TerrainMap wall{{".......", ".......", ".......", ".......", "....#.."}};
    const Grid w = Build(wall);
    EXPECT_FALSE(w.isBalkPath(1.0f, 1.0f, 1.0f, 1.5f, -1));
    EXPECT_TRUE(w.isBalkPath(1.0f, 1.0f, 1.5f, 1.5f, -1));  // (3, 3) neighbours (4, 4)
    // A line along the border always fails the clearance.
    EXPECT_TRUE(g.isBalkPath(0.0f, 0.0f, 0.0f, 3.0f, -1));
}

TEST(GridTest, CreatedNodesSitAtTheLowCornerOfTheirCatchment) {
    Grid g = Build(TerrainMap{{".#", ".."}});
    GridNode* made = g.CreateNode(0, 1);
    EXPECT_EQ(g.getNodeBy(0, 1), made);
    EXPECT_TRUE(made->walkable());
    EXPECT_EQ(made->areaid(), 0);
    EXPECT_FLOAT_EQ(made->x(), -0.25f);
    EXPECT_FLOAT_EQ(made->y(), 0.25f);
    EXPECT_THROW(g.CreateNode(2, 0), TerrainFileError);
    EXPECT_THROW(g.CreateNode(0, -1), TerrainFileError);
}

TEST(GridTest, DestroyLeavesAnEmptyTable) {
    Grid g = Build(Open(2, 2));
    g.Destroy();
    EXPECT_EQ(g.getNodeBy(0, 0), nullptr);
    EXPECT_FALSE(g.IsWalkable(0.0f, 0.0f));
}
