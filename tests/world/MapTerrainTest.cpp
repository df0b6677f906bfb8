// The terrain facade: loading a map's files through the resource facade, the path text, the
// queries in world coordinates, steering, and ground heights from rays on the physics layer.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "assets/AssetConst.h"
#include "assets/assetmgr_fixture.h"
#include "engine/BoxCollider.h"
#include "engine/HeightFieldCollider.h"
#include "engine/Layers.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "support/CapturedLog.h"
#include "support/TerrainMaps.h"
#include "world/SceneManager.h"
#include "world/terrain/MapTerrain.h"

using kiln::engine::Vector3;
using kiln::test::TerrainMap;
using Tovi::Scene::MapTerrain;
using Tovi::Scene::SceneManager;

namespace {

// A layer index, not a mask. The mask built from it in SetUp is 1 << 9 = 512.
constexpr int kPhyLayer = 9;

// Gives each test the physics layer, and helpers that turn drawn maps into installed assets. The
// terrain, the scene coordinator, the layer names and PHY_LAYER are shared by the whole process,
// so TearDown has to put them back or one test's map would reach the next.
class MapTerrainTest : public assettest::AssetsTest {
public:
    void SetUp() override {
        AssetsTest::SetUp();
        // Read before the overwrite below, since TearDown restores this value.
        m_savedMask = AssetConst::PHY_LAYER;
        kiln::engine::Layers::SetLayerName(kPhyLayer, "Phy");
        AssetConst::PHY_LAYER = 1 << kPhyLayer;
    }
    void TearDown() override {
        MapTerrain::GetInstance()->Clear();
        SceneManager::GetIns()->Reset();
        AssetConst::PHY_LAYER = m_savedMask;
        kiln::engine::Layers::Reset();
        AssetsTest::TearDown();
    }

    // Installs a map's files as the "Terrains" assets of the package.
    void InstallMap(const std::string& id, const TerrainMap& map) {
        // The suffixes must match the names under which the terrain code asks for its files. Area
        // and obstacle files are installed just when the drawing yields them, so a plain map has
        // neither.
        InstallBytes(id, map.TerrainBytes());
        if (auto area = map.AreaBytes()) InstallBytes(id + "_areaid", *area);
        if (auto obstacles = map.ObstacleBytes()) InstallBytes(id + "_obstacle", *obstacles);
    }
    void InstallBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = "terrains/" + name;
        kiln::test::BundleBuilder b(path);
        // The length is passed explicitly because the files are binary: a view built from the
        // pointer alone would end at the first zero byte.
        b.Text(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        Install(path, b);
    }
    // A ground box on the physics layer whose top lies at `top`.
    kiln::engine::SceneObject* Ground(float top, int layer = kPhyLayer) {
        // The box is 1 high, so its centre sits half a unit under the wanted top: a top of 2 gives
        // a centre of 1.5 and a box from 1 to 2. At 200 wide it reaches 100 from the origin each
        // way along X and Z.
        auto* go = kiln::engine::SceneObject::Create("Ground");
        go->SetLayer(layer);
        auto* box = go->AddComponent<kiln::engine::BoxCollider>();
        box->SetCenter({0, top - 0.5f, 0});
        box->SetSize({200, 1, 200});
        return go;
    }
    MapTerrain& Terrain() { return *MapTerrain::GetInstance(); }

private:
    int m_savedMask = 0;
};

TerrainMap Field(int rows, int cols) {
    return TerrainMap{std::vector<std::string>(rows, std::string(cols, '.'))};
}

// World position of a cell's reference point on the 0.5-edge maps at the origin.
Vector3 W(int row, int col, float y = 0.0f) {
    // Columns run along world X and rows along world Z, so the order swaps: W(2, 3) is (1.5, 0,
    // 1.0).
    return {0.5f * static_cast<float>(col), y, 0.5f * static_cast<float>(row)};
}

}  // namespace

TEST_F(MapTerrainTest, InitTerrainLoadsTheMapsFilesAndKeepsTheGridOnFailure) {
    TerrainMap m12{{"1122", "1122"}};
    InstallMap("m12", m12);
    Terrain().InitTerrain("m12");
    ASSERT_NE(Terrain().grid(), nullptr);
    EXPECT_EQ(Terrain().GetAreaId(W(1, 3)), 2);
    // Kept as an address: the two failing loads below must leave this very grid in place, not an
    // equal one.
    const auto* first = Terrain().grid();

    kiln::test::CapturedLog log;
    // The two failures differ for the caller. A map that isn't there is logged and the call
    // returns, while a file that can't be read as terrain throws.
    Terrain().InitTerrain("m404");
    EXPECT_TRUE(log.Contains("can't load terrain data:m404"));
    EXPECT_EQ(Terrain().grid(), first);

    InstallBytes("bad", {1, 2, 3});
    EXPECT_THROW(Terrain().InitTerrain("bad"), Tovi::Scene::TerrainFileError);
    EXPECT_EQ(Terrain().grid(), first);
}

TEST_F(MapTerrainTest, QueriesWithoutAGridFailOrGiveTheirDefaults) {
    // An instance of its own instead of the shared one, so no grid from elsewhere can be attached.
    MapTerrain fresh;
    EXPECT_FALSE(fresh.IsWalkable(W(0, 0)));
    EXPECT_FALSE(fresh.IsWalkRound(W(0, 0)));
    // Even a point compared with itself gives false here, because without a grid there is no cell
    // to find.
    EXPECT_FALSE(fresh.CanWalkTo(W(0, 0), W(0, 0)));
    EXPECT_FALSE(fresh.IsWalkPath(W(0, 0), W(1, 1)));
    EXPECT_EQ(fresh.GetPointAreaId(W(0, 0)), 0);
    EXPECT_EQ(fresh.GetCanMoveAngel(W(0, 0), 30, 1.0f), 0);
    fresh.ChangeObstacleState(1, false);  // no table: nothing happens
    // From here on the queries throw instead of returning a default. A caller that may run before
    // a map is loaded has to allow for both kinds.
    EXPECT_THROW(fresh.FindPath(W(0, 0), W(1, 1)), std::runtime_error);
    EXPECT_THROW(fresh.GetAreaId(W(0, 0)), std::runtime_error);
    EXPECT_THROW(fresh.IsInSameGrid(W(0, 0), W(0, 0)), std::runtime_error);
    EXPECT_THROW(fresh.GetGridPos(W(0, 0)), std::runtime_error);
    EXPECT_THROW(fresh.CheckInTerrain(W(0, 0)), std::runtime_error);
    EXPECT_THROW(fresh.IsPathWalkable(W(0, 0), 0.0, 1.0f), std::runtime_error);
    EXPECT_THROW(fresh.GetOffsetEnable(W(0, 0), 0.0f, 1.0f), std::runtime_error);
    EXPECT_THROW(fresh.GetWalkPoint(W(0, 0), 0.0f, 1.0f), std::runtime_error);
    EXPECT_THROW(fresh.GetJumpFreePoint(W(0, 0), 0.0f, 1.0f), std::runtime_error);
}

TEST_F(MapTerrainTest, PathTextIsWorldXThenZeroThenWorldZInHundredths) {
    TerrainMap map = Field(12, 12);
    // Row 0 moves to world Z -1.0, so Z 1.0 is row (1.0 + 1.0) / 0.5 = 4 and Z -0.5 is row 1. The
    // texts still hold world values, which shows the offset is added back on the way out.
    map.offsetXHundredths = -100;  // world Z of row 0
    InstallMap("m1", map);
    Terrain().InitTerrain("m1");
    // A free line gives the target alone; 212.5 rounds to 212 (half to even).
    EXPECT_EQ(Terrain().FindPath({2.0f, 0, 1.0f}, {2.125f, 0, 1.5f}), "212,0,150");
    // 237.5 goes up to the even 238 while 212.5 above went down to 212; the pair together tells
    // half-to-even from always rounding halves one way.
    EXPECT_EQ(Terrain().FindPath({2.0f, 0, 1.0f}, {2.375f, 0, 1.5f}), "238,0,150");
    EXPECT_EQ(Terrain().FindPath({2.0f, 0, 1.0f}, {3.0f, 0, -0.5f}), "300,0,-50");
    // 2.1 / 0.5 and (1.1 + 1.0) / 0.5 are both 4.2, which falls to cell 4, the start's own cell.
    // The height of 7 plays no part.
    EXPECT_EQ(Terrain().FindPath({2.0f, 0, 1.0f}, {2.1f, 7, 1.1f}), "");  // one cell
}

TEST_F(MapTerrainTest, PathTextOfACorridorRoute) {
    InstallMap("c", TerrainMap{{"#######", "#.....#", "#####.#", "#####.#", "#####.#", "#######"}});
    Terrain().InitTerrain("c");
    // Way points (1,4) (2,5) (3,5) and the target (4,5), as world X,0,Z.
    EXPECT_EQ(Terrain().FindPath(W(1, 1), W(4, 5)), "200,0,50,250,0,100,250,0,150,250,0,200");
    InstallMap("rooms", TerrainMap{{"#####", "#.#.#", "#####"}});
    Terrain().InitTerrain("rooms");
    // The two open cells have a wall between them. An empty text therefore stands for "no route"
    // as well as for "already in that cell", and a caller can't tell them apart from the text.
    EXPECT_EQ(Terrain().FindPath(W(1, 1), W(1, 3)), "");
}

TEST_F(MapTerrainTest, CellQueriesInWorldCoordinates) {
    TerrainMap map{{"1111#", "11112", "1111#"}};
    InstallMap("q", map);
    Terrain().InitTerrain("q");
    EXPECT_TRUE(Terrain().IsWalkable(W(1, 1)));
    EXPECT_FALSE(Terrain().IsWalkable(W(0, 4)));
    EXPECT_TRUE(Terrain().IsWalkRound(W(1, 1)));
    EXPECT_FALSE(Terrain().IsWalkRound(W(0, 4)));
    // X 0.6 and Z 0.4 are 1.2 and 0.8 in cells, and both round to 1, so the target lies in the
    // start's cell. The next check shows that an open neighbouring cell is already refused.
    EXPECT_TRUE(Terrain().CanWalkTo(W(1, 1), {0.6f, 0, 0.4f}));
    EXPECT_FALSE(Terrain().CanWalkTo(W(1, 1), W(1, 2)));
    EXPECT_TRUE(Terrain().IsInSameGrid(W(1, 1), {0.6f, 0, 0.4f}));
    // A blocked cell has no node, so it doesn't count as the same cell even when compared with
    // itself.
    EXPECT_FALSE(Terrain().IsInSameGrid(W(0, 4), W(0, 4)));
    EXPECT_EQ(Terrain().GetAreaId(W(1, 4)), 2);
    EXPECT_EQ(Terrain().GetAreaId(W(0, 4)), -1);
    // The result's x holds the row and its y the column, the reverse of how rows and columns map
    // to world X and Z. Without a node the row is -1, as the third check shows.
    EXPECT_EQ(Terrain().GetGridPos(W(2, 3)).x, 2.0f);
    EXPECT_EQ(Terrain().GetGridPos(W(2, 3)).y, 3.0f);
    EXPECT_EQ(Terrain().GetGridPos(W(0, 4)).x, -1.0f);
    // GetAreaId gives -1 for this same blocked cell; GetPointAreaId instead looks around it for a
    // neighbour with a node.
    EXPECT_EQ(Terrain().GetPointAreaId(W(0, 4)), 1);  // the ring probe finds (0, 3) first
    // False for a line over open cells with free surroundings, true for one that ends at (1, 4),
    // between the blocked cells (0, 4) and (2, 4). Don't read the result as "this line can be
    // walked".
    EXPECT_FALSE(Terrain().IsWalkPath(W(1, 1), W(1, 2)));
    EXPECT_TRUE(Terrain().IsWalkPath(W(1, 1), W(1, 4)));  // along the blocked edge
}

TEST_F(MapTerrainTest, CanMoveAngelSteersToTheSideThatCanBeWalkedRound) {
    InstallMap("a", TerrainMap{{".....", ".....", ".....", "..#..", "....."}});
    Terrain().InitTerrain("a");
    // Wanted 10 at (2, 2): (3, 2) is blocked and the step angle is 0; (2, 3) in the sector of 90
    // can be walked round.
    EXPECT_EQ(Terrain().GetCanMoveAngel(W(2, 2), 10, 1.0f), 90);
    // The mirror case: a wanted angle to the other side of 0 turns to (2, 1), in the sector of
    // -90.
    EXPECT_EQ(Terrain().GetCanMoveAngel(W(2, 2), -10, 1.0f), -90);
    // The cell straight ahead, (3, 2), is blocked here as well, but 5 lies close enough to the
    // step angle 0 that the wanted angle is kept and no side is chosen.
    EXPECT_EQ(Terrain().GetCanMoveAngel(W(2, 2), 5, 1.0f), 5);    // within 9 degrees
    EXPECT_EQ(Terrain().GetCanMoveAngel(W(2, 2), 90, 1.0f), 90);  // free: the step angle
    InstallMap("b", TerrainMap{{".....", "...##", "....#", "..##.", "....."}});
    Terrain().InitTerrain("b");
    // The side cell (2, 3) is open but hemmed in by blocked cells, so it isn't offered as a way
    // round and the wanted angle comes back unchanged.
    EXPECT_EQ(Terrain().GetCanMoveAngel(W(2, 2), 10, 1.0f), 10);

    const auto& g = *Terrain().grid();
    int64_t r = 0, c = 0;
    // Angle 0 points to the next row and 90 to the next column. 140 still counts to the sector of
    // 90, and 160 below already to that of 180, one row back.
    g.GetNodePosByAngelEx(2, 2, 140, r, c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 3);
    g.GetNodePosByAngelEx(2, 2, 160, r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 2);
    g.GetNodePosByAngelEx(2, 2, 350, r, c);  // -10 after the one normalisation
    EXPECT_EQ(r, 3);
    EXPECT_EQ(c, 2);
    kiln::test::CapturedLog log;
    // One turn is taken off: 600 - 360 = 240, still out of range, so the angle is logged and the
    // start cell is returned. Row 3 was left in r by the call before, so the outputs are really
    // written here.
    g.GetNodePosByAngelEx(2, 2, 600, r, c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 2);
    EXPECT_TRUE(log.Contains(" angle 角度错误:240"));
    // The reverse direction, from two cells to an angle: next column 90, next row 0, previous row
    // 180, previous column -90.
    EXPECT_EQ(g.GetNodeAngel(0, 0, 0, 1), 90);
    EXPECT_EQ(g.GetNodeAngel(0, 0, 1, 0), 0);
    EXPECT_EQ(g.GetNodeAngel(0, 0, -1, 0), 180);
    EXPECT_EQ(g.GetNodeAngel(0, 0, 0, -1), -90);
}

TEST_F(MapTerrainTest, OffsetEnableTriesTheLowerAngleFirstAndGivesUpPast60) {
    InstallMap("o", Field(9, 9));
    Terrain().InitTerrain("o");
    const Vector3 pt = W(4, 4, 1.5f);
    const Vector3 got = Terrain().GetOffsetEnable(pt, 90.0f, 1.0f);
    // The first try is 5 degrees below the wanted 90. Angles count from world Z towards world X,
    // which is why the sine goes to X and the cosine to Z.
    const float theta = 85.0f * 0.017453292f;
    EXPECT_FLOAT_EQ(got.x, pt.x + static_cast<float>(std::sin(theta)));
    EXPECT_FLOAT_EQ(got.z, pt.z + static_cast<float>(std::cos(theta)));
    EXPECT_FLOAT_EQ(got.y, 1.5f);  // no ground: the probe's height stays

    TerrainMap wall = Field(9, 9);
    // Blocks columns 5 to 8 in each row. The start is in column 4 at X 2.0, and even 60 degrees
    // off, at 30, a step of 1.0 adds sin(30) = 0.5 to X and ends in column 5. No tried angle finds
    // an open cell, so the start comes back unchanged.
    for (auto& row : wall.rows) row.replace(5, 4, "####");
    InstallMap("w", wall);
    Terrain().InitTerrain("w");
    const Vector3 same = Terrain().GetOffsetEnable(pt, 90.0f, 1.0f);
    EXPECT_EQ(same, pt);
}

TEST_F(MapTerrainTest, WalkPointStopsAtTheFirstGapAndJumpPointPassesOverIt) {
    InstallMap("g", TerrainMap{{".....", ".....", "..#..", ".....", "....."}});
    Terrain().InitTerrain("g");
    // Gives the results a height of 0.75, so the checks can tell a ground height from the start's
    // own.
    Ground(0.75f);
    // From (2, 0) along +X for 1.25: (2, 1), then the gap at (2, 2), then (2, 3).
    const Vector3 walk = Terrain().GetWalkPoint(W(2, 0), 90.0f, 1.25f);
    // X 0.5 is column 1, the last open cell before the gap at column 2. The open cell behind the
    // gap isn't considered.
    EXPECT_FLOAT_EQ(walk.x, 0.5f);
    EXPECT_FLOAT_EQ(walk.y, 0.75f);
    EXPECT_FLOAT_EQ(walk.z, 1.0f);
    const Vector3 jump = Terrain().GetJumpFreePoint(W(2, 0), 90.0f, 1.25f);
    // X 1.5 is column 3, beyond the gap. It also lies past the 1.25 asked for, so the result is a
    // whole step of 0.5 and not the exact end of the distance.
    EXPECT_FLOAT_EQ(jump.x, 1.5f);
    EXPECT_FLOAT_EQ(jump.y, 0.75f);
    EXPECT_FLOAT_EQ(jump.z, 1.0f);
    // A blocked first sample gives the start with the ground height.
    const Vector3 start = Terrain().GetWalkPoint(W(2, 1, 9.0f), 90.0f, 1.0f);
    EXPECT_FLOAT_EQ(start.x, 0.5f);
    EXPECT_FLOAT_EQ(start.y, 0.75f);
    EXPECT_FLOAT_EQ(start.z, 1.0f);
    // Very long walks end once they leave the grid.
    EXPECT_FLOAT_EQ(Terrain().GetJumpFreePoint(W(2, 0), 90.0f, 1e30f).x, 2.0f);
}

TEST_F(MapTerrainTest, PathWalkableAsSoonAsOneSampleIsWalkable) {
    InstallMap("p", Field(5, 5));
    Terrain().InitTerrain("p");
    EXPECT_TRUE(Terrain().IsPathWalkable(W(2, 2), 0.0, 1.0f));
    InstallMap("solo", TerrainMap{{"#####", "#####", "##.##", "#####", "#####"}});
    Terrain().InitTerrain("solo");
    // The start cell itself is open, yet the answer is false: samples begin one step away, and the
    // cells around are blocked.
    EXPECT_FALSE(Terrain().IsPathWalkable(W(2, 2), 0.0, 1.0f));
    EXPECT_FALSE(Terrain().IsPathWalkable(W(2, 2), 1.0, 1.0f));
    EXPECT_FALSE(Terrain().IsPathWalkable(W(2, 2), 0.7, 1e30f));  // ends off the grid
    EXPECT_FALSE(Terrain().IsPathWalkable(W(2, 2), std::nan(""), 1.0f));
    InstallMap("edge", TerrainMap{{"#####", "#####", "##.##", "###.#", "#####"}});
    Terrain().InitTerrain("edge");
    // The angle is in radians, here a quarter of pi, unlike the degrees of the other queries. A
    // point 0.5 along is 0.354 further on both axes, 0.71 of a cell, which rounds to the open cell
    // (3, 3).
    EXPECT_TRUE(Terrain().IsPathWalkable(W(2, 2), 0.7853981633974483, 1.0f));
}

TEST_F(MapTerrainTest, GroundHeightComesFromRaysOnThePhysicsLayer) {
    const Vector3 pt{1.0f, 5.0f, 1.0f};
    // With nothing hit, the point comes back as it was, so a caller can't see from the result
    // whether there was ground.
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(pt), pt);  // no collider, no grid
    Ground(3.0f, 0);                                       // not on the physics layer: ignored
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(pt), pt);
    Ground(2.0f);
    // The box on layer 0 has its top at 3, above this one, so a height of 2 proves that the mask
    // filters the hits.
    const Vector3 hit = MapTerrain::SampleTerrainPosition(pt);
    EXPECT_FLOAT_EQ(hit.y, 2.0f);
    EXPECT_FLOAT_EQ(hit.x, 1.0f);
    // The ray starts 100 above the point: 5 + 100.
    EXPECT_FLOAT_EQ(MapTerrain::hitOrigin.y, 105.0f);

    InstallMap("h", Field(4, 4));
    Terrain().InitTerrain("h");
    EXPECT_TRUE(Terrain().CheckInTerrain({1.0f, 500.0f, 1.0f}));  // whatever the point's height
    // The terrain check starts from a fixed height of 100 instead, whatever the point's own, and
    // leaves that start in the grid's `opt`.
    EXPECT_FLOAT_EQ(Terrain().grid()->opt.y, 100.0f);

    auto* mover = kiln::engine::SceneObject::Create("Mover");
    mover->GetTransform()->SetPosition({0.5f, 40.0f, 0.5f});
    MapTerrain::SampleTerrainPositionAndSetPos(mover);
    EXPECT_FLOAT_EQ(mover->GetTransform()->GetPosition().y, 2.0f);
    // This overload takes the position to sample instead of the transform's current one, so the
    // object also moves in X and Z.
    MapTerrain::SampleTerrainPositionAndSetPos(mover->GetTransform(), {1.5f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(mover->GetTransform()->GetPosition().x, 1.5f);
    // A null object must be accepted without a crash. The cast gives the null pointer a type, so
    // that the overload for objects is chosen.
    MapTerrain::SampleTerrainPositionAndSetPos(static_cast<kiln::engine::SceneObject*>(nullptr));
}

TEST_F(MapTerrainTest, CheckInTerrainSeesOnlyGroundBetweenPlusAndMinus100) {
    InstallMap("h", Field(4, 4));
    Terrain().InitTerrain("h");
    Ground(-150.0f);
    // The ground at -150 is 250 below the ray's start at 100, too far for a ray that covers 200.
    // The one at -90 further down is 190 below and is found, although the point itself is at -300.
    EXPECT_FALSE(Terrain().CheckInTerrain({1.0f, 0.0f, 1.0f}));
    Ground(-90.0f);
    EXPECT_TRUE(Terrain().CheckInTerrain({1.0f, -300.0f, 1.0f}));
}

TEST_F(MapTerrainTest, HeightFieldGroundGivesInterpolatedHeights) {
    auto* go = kiln::engine::SceneObject::Create("Terrain");
    go->SetLayer(kPhyLayer);
    // Puts the samples at X -1, 1 and 3 with heights 0, 1 and 2. X 0 is halfway between the first
    // two and gives 0.5; X 2 is halfway between the last two and gives 1.5.
    go->GetTransform()->SetPosition({-1.0f, 0.0f, -1.0f});
    auto* field = go->AddComponent<kiln::engine::HeightFieldCollider>();
    // 3 x 3 samples 2 apart from (-1, -1): heights rise by 1 per sample along X.
    ASSERT_TRUE(field->SetHeights(3, 3, 2.0f, {0, 1, 2, 0, 1, 2, 0, 1, 2}));
    // Four samples are needed and three given. The refused call must leave the earlier heights in
    // place, since the checks below still rely on them.
    EXPECT_FALSE(field->SetHeights(2, 2, 1.0f, {0, 1, 2}));
    EXPECT_FLOAT_EQ(MapTerrain::SampleTerrainPosition({0.0f, 0.0f, 0.0f}).y, 0.5f);
    EXPECT_FLOAT_EQ(MapTerrain::SampleTerrainPosition({2.0f, 0.0f, 2.5f}).y, 1.5f);
    const Vector3 off{9.0f, 4.0f, 0.0f};
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(off), off);
    // A slanted ray finds the ground too.
    kiln::engine::RaycastHit hit;
    // The direction isn't of unit length. The ground height is (x + 1) / 2, so the ray meets it
    // near X 2.48 at a height of about 1.74, still inside the field, which ends at X 3.
    ASSERT_TRUE(field->Raycast({{0.0f, 10.0f, 0.0f}, {0.3f, -1.0f, 0.0f}}, 50.0f, hit));
    float h = 0;
    ASSERT_TRUE(field->HeightAt(hit.point.x, hit.point.z, h));
    EXPECT_NEAR(hit.point.y, h, 1e-3f);
    // The ray starts under the surface and points away from it, so there is nothing to hit.
    EXPECT_FALSE(field->Raycast({{0.0f, -5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 50.0f, hit));
}

TEST_F(MapTerrainTest, ObstaclesOfTheRequestedMapLoadOverTheGrid) {
    TerrainMap map{{"#######", "#..g..#", "#..g..#", "#######"}};
    InstallMap("gate", map);
    Terrain().InitTerrain("gate");
    Terrain().InitObstacle();  // the coordinator names no map yet: nothing to load
    EXPECT_EQ(Terrain().obstacle(), nullptr);
    // InitObstacle takes the map's name from the scene coordinator, not from the last InitTerrain.
    // GotoScene sets that name at once, even though no script client is there to send the request.
    SceneManager::GetIns()->GotoScene("1", 0, "gate", nullptr, nullptr, nullptr, 0);
    Terrain().InitObstacle();
    ASSERT_NE(Terrain().obstacle(), nullptr);
    EXPECT_NE(Terrain().FindPath(W(1, 1), W(2, 5)), "");
    Terrain().ChangeObstacleState(7, false);
    EXPECT_EQ(Terrain().FindPath(W(1, 1), W(2, 5)), "");
    EXPECT_FALSE(Terrain().IsWalkable(W(1, 3)));
    // The table refers to nodes of the old grid, so it can't outlive it. The new grid is read from
    // the file again, which is why the closed gate cell is open below.
    Terrain().InitTerrain("gate");  // a new grid drops the table
    EXPECT_EQ(Terrain().obstacle(), nullptr);
    EXPECT_TRUE(Terrain().IsWalkable(W(1, 3)));

    // The header announces 5 cells, 40 bytes, and nothing follows it. No terrain named "broken" is
    // needed, because the obstacle file is read over the grid already loaded.
    InstallBytes("broken_obstacle", {1, 0, 0, 0, 5, 0, 0, 0});
    SceneManager::GetIns()->GotoScene("2", 0, "broken", nullptr, nullptr, nullptr, 0);
    EXPECT_THROW(Terrain().InitObstacle(), Tovi::Scene::TerrainFileError);
    EXPECT_EQ(Terrain().obstacle(), nullptr);
}
