#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "world/terrain/AStar.h"
#include "world/terrain/Grid.h"
#include "world/terrain/MapObstacle.h"

namespace kiln::engine {
class Component;
class SceneObject;
}  // namespace kiln::engine

namespace Tovi::Scene {

// The scripts' door to the terrain of the current map: loads the map's grid and obstacles from
// the "Terrains" folder, binds the path search, and answers in world coordinates (X, Y, Z),
// handing (Z, X) to the grid. Angles in degrees point along Z × cos θ + X × sin θ. Height rays
// go straight down, 200 units, on the physics layer (AssetConst::PHY_LAYER).
//
// The members marked "needs a grid" throw std::runtime_error before the first successful
// InitTerrain (the error reaches the calling script). Main thread only.
class MapTerrain {
public:
    static constexpr const char* OBSTACLE_FLG = "_obstacle";
    static constexpr const char* AREAID_FLG = "_areaid";

    MapTerrain();
    // The one facade, made on first use.
    static MapTerrain* GetInstance();

    // Loads the grid of a map: "Terrains"/id and "Terrains"/(id + "_areaid"). Missing terrain
    // bytes log "can't load terrain data:" + id and change nothing; a malformed file throws
    // TerrainFileError and keeps the previous grid. A new grid drops the obstacle table.
    void InitTerrain(const std::string& curMapSceneId);
    // Loads "Terrains"/(scene change's curMapSceneId + "_obstacle") over the current grid; a
    // malformed file throws and leaves no table.
    void InitObstacle();
    void ChangeObstacleState(int32_t id, bool open);
    // Drops the grid and the obstacle table: the state before the first map.
    void Clear();

    Grid* grid() const { return _grid.get(); }
    MapObstacle* obstacle() const { return _obstacle.get(); }

    // The route as text: per way point world X × 100, 0, world Z × 100 (rounded half to even),
    // all joined by ","; "" without a route. Needs a grid.
    std::string FindPath(const kiln::engine::Vector3& sPt, const kiln::engine::Vector3& tPt);
    bool IsWalkable(const kiln::engine::Vector3& pt) const;
    bool IsWalkRound(const kiln::engine::Vector3& pt) const;
    bool CanWalkTo(const kiln::engine::Vector3& src, const kiln::engine::Vector3& to) const;
    // True when the straight line is blocked.
    bool IsWalkPath(const kiln::engine::Vector3& spt, const kiln::engine::Vector3& tpt) const;
    int32_t GetAreaId(const kiln::engine::Vector3& pos) const;  // needs a grid
    bool IsInSameGrid(const kiln::engine::Vector3& pos1,
                      const kiln::engine::Vector3& pos2) const;                // needs a grid
    kiln::engine::Vector2 GetGridPos(const kiln::engine::Vector3& pos) const;  // needs a grid
    int32_t GetPointAreaId(const kiln::engine::Vector3& pt) const;
    bool CheckInTerrain(const kiln::engine::Vector3& pt);  // needs a grid
    bool IsPathWalkable(const kiln::engine::Vector3& pt, double radian,
                        float distance) const;  // needs a grid
    kiln::engine::Vector3 GetOffsetEnable(const kiln::engine::Vector3& pt, float angle,
                                          float speed) const;  // needs a grid
    int32_t GetCanMoveAngel(const kiln::engine::Vector3& pt, int32_t angle, float speed) const;
    kiln::engine::Vector3 GetWalkPoint(const kiln::engine::Vector3& spt, float angle,
                                       float dis) const;  // needs a grid
    kiln::engine::Vector3 GetJumpFreePoint(const kiln::engine::Vector3& spt, float angle,
                                           float dis) const;  // needs a grid

    // The ground under pt: the first hit of a ray from 100 above it, else the height under the
    // centre of pt's walkable cell (ray from 200), else pt unchanged.
    static kiln::engine::Vector3 SampleTerrainPosition(const kiln::engine::Vector3& pt);
    // Moves the target to the ground under pt, or under its own position; a missing or
    // destroyed target is ignored.
    static void SampleTerrainPositionAndSetPos(kiln::engine::Component* target,
                                               const kiln::engine::Vector3& pt);
    static void SampleTerrainPositionAndSetPos(kiln::engine::SceneObject* target,
                                               const kiln::engine::Vector3& pt);
    static void SampleTerrainPositionAndSetPos(kiln::engine::Component* target);
    static void SampleTerrainPositionAndSetPos(kiln::engine::SceneObject* target);

    // A height ray from origin straight down, 200 long, on the physics layer.
    static bool CastHeightRay(const kiln::engine::Vector3& origin, kiln::engine::Vector3& hitPoint);

    static kiln::engine::Vector3 hitOrigin;
    static const kiln::engine::Vector3 direction;

private:
    Grid& NeedGrid(const char* member) const;

    std::unique_ptr<Grid> _grid;
    std::unique_ptr<AStar> _astar;
    std::unique_ptr<MapObstacle> _obstacle;
    std::string _strBuilder;
};

}  // namespace Tovi::Scene
