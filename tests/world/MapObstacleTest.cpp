// The obstacle table: loading over a grid, opening and closing a gate, and the files it refuses.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TerrainMaps.h"
#include "world/terrain/AStar.h"
#include "world/terrain/Grid.h"
#include "world/terrain/MapObstacle.h"

using kiln::test::BuildGrid;
using kiln::test::PutInt32;
using kiln::test::TerrainMap;
using Tovi::Scene::AStar;
using Tovi::Scene::Grid;
using Tovi::Scene::MapObstacle;
using Tovi::Scene::TerrainFileError;

namespace {

using Bytes = std::vector<uint8_t>;

// Lays out one record the way the table reads it: id, cell count, then row and column per cell, as
// int32 values. Two cells give 8 bytes of header and 16 of cells, 24 in total. The count comes
// from the list itself, so a test that needs a wrong count has to cut the result or write the
// bytes by hand.
Bytes Record(int32_t id, const std::vector<std::pair<int32_t, int32_t>>& cells) {
    Bytes out;
    PutInt32(out, id);
    PutInt32(out, static_cast<int32_t>(cells.size()));
    for (auto [r, c] : cells) {
        PutInt32(out, r);
        PutInt32(out, c);
    }
    return out;
}

// Appends the parts with nothing between them, since records in an obstacle file follow each other
// directly. A part may also be a fragment, which is how the refusal cases below build broken
// headers.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(MapObstacleTest, LoadingMakesNodesForEmptyCellsAndClosingBlocksThemAll) {
    auto grid = BuildGrid(TerrainMap{{"...", ".#.", "..."}});
    MapObstacle table;
    // Cell (0, 1) already has a node, while (1, 1) is drawn '#' and has none, so this one record
    // covers both reusing a node and making one.
    table.Init(*grid, Record(7, {{0, 1}, {1, 1}}));
    ASSERT_EQ(table.infos().size(), 1u);
    const auto& gate = table.infos().at(7);
    EXPECT_TRUE(gate.isOpen);
    EXPECT_EQ(gate.num, 2);
    EXPECT_EQ(table.ToString(), "[ObstacleInfo:id=7,num=2,isOpen=True],");
    const auto* made = grid->getNodeBy(1, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->walkable());
    EXPECT_EQ(made->areaid(), 0);
    EXPECT_FLOAT_EQ(made->x(), 0.25f);  // low corner of the catchment: 0.5 - 0.25
    EXPECT_FLOAT_EQ(made->y(), 0.25f);
    // The comparison is by address: the table holds the grid's own nodes in file order, so a state
    // change through the table shows at once in the grid and through `made`.
    EXPECT_EQ(gate.obstacles[1], made);

    table.ChangeObstacleState(7, false);
    EXPECT_FALSE(grid->getNodeBy(0, 1)->walkable());
    EXPECT_FALSE(made->walkable());
    EXPECT_FALSE(table.infos().at(7).isOpen);
    table.ChangeObstacleState(8, true);  // not in the table: nothing changes
    EXPECT_FALSE(made->walkable());
    table.ChangeObstacleState(7, true);
    EXPECT_TRUE(grid->getNodeBy(0, 1)->walkable());
    EXPECT_TRUE(made->walkable());
}

// The same search runs three times over one grid, with just the gate's state changing between
// runs, so a different result can come from nothing but the gate.
TEST(MapObstacleTest, AGateDecidesWhetherTheSearchGetsThrough) {
    // Two rooms joined only through the gate 'g' (three cells over walkable ground).
    TerrainMap map{{"###########", "#...#.....#", "#...g.....#", "#...g.....#", "#...g.....#",
                    "#...#.....#", "###########"}};
    auto grid = BuildGrid(map);
    MapObstacle table;
    table.Init(*grid, map.ObstacleBytes().value());
    AStar search(grid.get());
    // Arguments are the row coordinate, then the column coordinate, for start and target. With an
    // edge of 0.5 this is cell (3, 2) to cell (3, 8), on either side of the gate in column 4.
    EXPECT_TRUE(search.FindPath(1.5f, 1.0f, 1.5f, 4.0f).has_value());
    table.ChangeObstacleState(7, false);  // default ids: g is 7
    EXPECT_FALSE(search.FindPath(1.5f, 1.0f, 1.5f, 4.0f).has_value());
    table.ChangeObstacleState(7, true);
    EXPECT_TRUE(search.FindPath(1.5f, 1.0f, 1.5f, 4.0f).has_value());
}

TEST(MapObstacleTest, MadeNodesOfAreaZeroStayOutOfRoutesInAnotherArea) {
    // Area 1 on both sides of a gate drawn on empty cells ('G'): its made nodes have area 0.
    TerrainMap map{{"#########", "#111#111#", "#111G111#", "#111#111#", "#########"}};
    auto grid = BuildGrid(map);
    MapObstacle table;
    table.Init(*grid, map.ObstacleBytes().value());
    // Checked first so that the failed search below can't be put down to a blocked cell: the made
    // node can be walked on, but its area 0 differs from the area 1 around it.
    ASSERT_TRUE(grid->getNodeBy(2, 4)->walkable());
    AStar search(grid.get());
    // Cell (2, 2) to cell (2, 6), straight across the gate cell (2, 4).
    EXPECT_FALSE(search.FindPath(1.0f, 1.0f, 1.0f, 3.0f).has_value());
}

TEST(MapObstacleTest, ReloadingSwitchesNoCellAndStartsEveryObstacleOpen) {
    auto grid = BuildGrid(TerrainMap{{"....", "...."}});
    const Bytes file = Record(3, {{0, 0}, {1, 3}});
    MapObstacle table;
    table.Init(*grid, file);
    table.ChangeObstacleState(3, false);
    // The second load replaces the record but leaves the nodes alone. After it, isOpen is true
    // while both cells are still blocked, so isOpen can't be read as the state of the cells until
    // ChangeObstacleState has run again.
    table.Init(*grid, file);
    EXPECT_TRUE(table.infos().at(3).isOpen);
    EXPECT_FALSE(grid->getNodeBy(0, 0)->walkable());
    EXPECT_FALSE(grid->getNodeBy(1, 3)->walkable());
    table.Clear();
    EXPECT_TRUE(table.infos().empty());
    EXPECT_FALSE(grid->getNodeBy(0, 0)->walkable());  // cleared tables leave cells as they are
}

TEST(MapObstacleTest, AnEmptyFileIsAnEmptyTable) {
    auto grid = BuildGrid(TerrainMap{{"..", ".."}});
    MapObstacle table;
    // Init hands back the table, which lets the check chain onto the call.
    EXPECT_TRUE(table.Init(*grid, Bytes{}).infos().empty());
    EXPECT_EQ(table.ToString(), "");
}

// One refused file. The name becomes part of the generated test's name, so it must be unique and
// made of letters, digits or underscores; `words` is a fragment that the error text must contain.
struct ObstacleRefusal {
    const char* name;
    Bytes file;
    const char* words;
};
// Tests show the case by its name.
void PrintTo(const ObstacleRefusal& c, std::ostream* os) {
    *os << c.name;
}

class MapObstacleRefusalTest : public ::testing::TestWithParam<ObstacleRefusal> {};

TEST_P(MapObstacleRefusalTest, LoadFailsWithAClearError) {
    auto grid = BuildGrid(TerrainMap{{"...", "..."}});
    MapObstacle table;
    try {
        table.Init(*grid, GetParam().file);
        // Reached when the load returns normally. An exception of another type passes the handler
        // below and fails the test too.
        FAIL() << "loaded " << GetParam().name;
    } catch (const TerrainFileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().words), std::string::npos) << e.what();
    }
}

// The grid has 2 rows and 3 columns, so row -1 and column 3 are each just one step outside. The
// short header offers 5 of 8 bytes, and four 0xFF bytes read as a count of -1.
INSTANTIATE_TEST_SUITE_P(
    Files, MapObstacleRefusalTest,
    ::testing::Values(
        ObstacleRefusal{"DuplicateId", Join({Record(5, {{0, 0}}), Record(5, {{1, 1}})}),
                        "appears twice"},
        ObstacleRefusal{"ShortHeader", Join({Record(5, {{0, 0}}), Bytes{1, 0, 0, 0, 2}}),
                        "header needs 8 bytes"},
        ObstacleRefusal{"CellsPastTheEnd",
                        [] {
                            // A full record of 24 bytes loses 3, which leaves 13 of the 16 cell
                            // bytes that its header announces.
                            Bytes b = Record(5, {{0, 0}, {1, 1}});
                            b.resize(b.size() - 3);
                            return b;
                        }(),
                        "2 cells need 16 bytes"},
        ObstacleRefusal{"NegativeCount", Join({Bytes{5, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}),
                        "runs past the end"},
        ObstacleRefusal{"RowBelowZero", Record(5, {{-1, 0}}), "outside the grid"},
        ObstacleRefusal{"ColumnBeyondTheGrid", Record(5, {{0, 3}}), "outside the grid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapObstacleTest, NodesMadeBeforeAFaultStayInTheGrid) {
    auto grid = BuildGrid(TerrainMap{{"#..", "..."}});
    MapObstacle table;
    // Cell (0, 0) is accepted before (9, 9) is refused. The load doesn't roll back, so the node
    // made for the first cell remains, as the next checks show.
    EXPECT_THROW(table.Init(*grid, Record(5, {{0, 0}, {9, 9}})), TerrainFileError);
    ASSERT_NE(grid->getNodeBy(0, 0), nullptr);
    EXPECT_TRUE(grid->getNodeBy(0, 0)->walkable());
}
