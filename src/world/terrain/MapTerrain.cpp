/*
 * Answers terrain questions in world space by passing a position's Z as the grid's x and its X as
 * the grid's y. InitTerrain builds a grid and points the path search at it; InitObstacle then lays
 * obstacles over that grid, so it has to come second. Without a grid, some queries throw through
 * NeedGrid and others return a fixed fallback. Height sampling is static: it casts physics rays
 * and consults the grid of the GetInstance object, whichever facade the caller holds.
 */
#include "world/terrain/MapTerrain.h"

#include <cmath>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "assets/Resourcer.h"
#include "core/Logger.h"
#include "engine/Component.h"
#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "world/SceneManager.h"
#include "world/terrain/TerrainMath.h"

namespace Tovi::Scene {

using kiln::engine::Vector2;
using kiln::engine::Vector3;

// Start of the latest first ray in SampleTerrainPosition, shared by all callers; the fallback ray
// is not recorded here.
Vector3 MapTerrain::hitOrigin{};
const Vector3 MapTerrain::direction{0.0f, -1.0f, 0.0f};

namespace {
constexpr const char* kTerrains = "Terrains";
}  // namespace

MapTerrain::MapTerrain() : _astar(std::make_unique<AStar>()) {}

MapTerrain* MapTerrain::GetInstance() {
    static MapTerrain instance;
    return &instance;
}

// Const, yet it hands out a mutable grid, since the pointer's constness does not extend to what it
// owns. The member name serves only the error text.
Grid& MapTerrain::NeedGrid(const char* member) const {
    if (!_grid)
        throw std::runtime_error(std::string("MapTerrain.") + member +
                                 ": no terrain grid is loaded (call InitTerrain first)");
    return *_grid;
}

void MapTerrain::InitTerrain(const std::string& curMapSceneId) {
    using Core::Utilities::Resourcer;
    const auto data = Resourcer::GetBytes(kTerrains, curMapSceneId);
    const auto area = Resourcer::GetBytes(kTerrains, curMapSceneId + AREAID_FLG);
    if (!data) {
        Logger::LogError("can't load terrain data:" + curMapSceneId);
        return;
    }
    // Area data is optional: without it the grid is built from the terrain bytes alone. The spans
    // only view the loaded bytes, which stay alive until this method returns.
    std::optional<std::span<const uint8_t>> areaSpan;
    if (area) areaSpan = std::span<const uint8_t>(*area);
    // Built before anything is dropped, so a throw here leaves the old grid, table and search
    // binding in place.
    auto grid = std::make_unique<Grid>(std::span<const uint8_t>(*data), areaSpan);
    // The table holds nodes of the old grid, so it goes before that grid does.
    if (_obstacle) {
        _obstacle->Clear();
        _obstacle.reset();
    }
    // The search moves to the new grid while the old one still exists, because the assignment
    // below destroys the old one. The address given here stays valid, as moving the pointer does
    // not move the grid.
    _astar->InitGrid(grid.get());
    _grid = std::move(grid);
}

void MapTerrain::InitObstacle() {
    // The old table goes first, so a map without an obstacle file ends with no table. That case
    // also returns before NeedGrid, and so does not throw when no grid is loaded.
    if (_obstacle) {
        _obstacle->Clear();
        _obstacle.reset();
    }
    const std::string id = SceneManager::GetIns()->curMapSceneId();
    const auto data = Core::Utilities::Resourcer::GetBytes(kTerrains, id + OBSTACLE_FLG);
    if (!data) return;
    Grid& grid = NeedGrid("InitObstacle");
    auto table = std::make_unique<MapObstacle>();
    table->Init(grid, std::span<const uint8_t>(*data));
    // Kept only after Init succeeds; if it throws, the half-filled table is destroyed with the
    // local pointer.
    _obstacle = std::move(table);
}

void MapTerrain::ChangeObstacleState(int32_t id, bool open) {
    if (_obstacle) _obstacle->ChangeObstacleState(id, open);
}

void MapTerrain::Clear() {
    if (_obstacle) {
        _obstacle->Clear();
        _obstacle.reset();
    }
    // Unbinds the search before the grid it points to is destroyed.
    _astar->InitGrid(nullptr);
    _grid.reset();
}

std::string MapTerrain::FindPath(const Vector3& sPt, const Vector3& tPt) {
    NeedGrid("FindPath");
    const auto points = _astar->FindPath(sPt.z, sPt.x, tPt.z, tPt.x);
    _strBuilder.clear();
    if (!points) return _strBuilder;
    // Scales in float and rounds afterwards: 0.125 becomes 12.5 and then 12, while 0.375 becomes
    // 37.5 and then 38.
    auto hundredths = [](float v) {
        const float p = v * 100.0f;
        return std::to_string(TerrainMath::RoundHalfEvenToInt32(static_cast<double>(p)));
    };
    for (size_t i = 0; i < points->size(); ++i) {
        if (i > 0) _strBuilder += ',';
        // Way points are in grid coordinates, so y (world X) is written first: x = 3.5, y = 12.25
        // gives "1225,0,350".
        const Vector2& p = (*points)[i];
        _strBuilder += hundredths(p.y);
        _strBuilder += ",0,";
        _strBuilder += hundredths(p.x);
    }
    return _strBuilder;
}

bool MapTerrain::IsWalkable(const Vector3& pt) const {
    if (!_grid) return false;
    const GridNode* node = _grid->getNode(pt.z, pt.x);
    return node != nullptr && node->walkable();
}

bool MapTerrain::IsWalkRound(const Vector3& pt) const {
    if (!_grid) return false;
    const GridNode* node = _grid->getNode(pt.z, pt.x);
    return node != nullptr && _grid->CanWalkRound(node->row(), node->col());
}

bool MapTerrain::CanWalkTo(const Vector3& src, const Vector3& to) const {
    if (!_grid) return false;
    const GridNode* node = _grid->getNode(src.z, src.x);
    // The grid keeps one node per cell, so equal pointers mean the same cell; a target in a
    // neighbouring cell gives false even if it is walkable.
    return node != nullptr && node->walkable() && _grid->getNode(to.z, to.x) == node;
}

bool MapTerrain::IsWalkPath(const Vector3& spt, const Vector3& tpt) const {
    if (!_grid) return false;
    // The grid's answer passes through unchanged, so the false returned without a grid reads as
    // "not blocked". Area -1 lets the line cross areas.
    return _grid->isBalkPath(spt.z, spt.x, tpt.z, tpt.x, -1);
}

int32_t MapTerrain::GetAreaId(const Vector3& pos) const {
    const GridNode* node = NeedGrid("GetAreaId").getNode(pos.z, pos.x);
    return node != nullptr ? node->areaid() : -1;
}

bool MapTerrain::IsInSameGrid(const Vector3& pos1, const Vector3& pos2) const {
    const Grid& grid = NeedGrid("IsInSameGrid");
    const GridNode* node = grid.getNode(pos1.z, pos1.x);
    return node != nullptr && grid.getNode(pos2.z, pos2.x) == node;
}

Vector2 MapTerrain::GetGridPos(const Vector3& pos) const {
    const GridNode* node = NeedGrid("GetGridPos").getNode(pos.z, pos.x);
    // Marks a position off the grid or on an empty cell; otherwise x carries the row and y the
    // column.
    if (node == nullptr) return {-1.0f, -1.0f};
    return {static_cast<float>(node->row()), static_cast<float>(node->col())};
}

int32_t MapTerrain::GetPointAreaId(const Vector3& pt) const {
    if (!_grid) return 0;
    return _grid->GetPointAreaId(pt.z, pt.x);
}

bool MapTerrain::CheckInTerrain(const Vector3& pt) {
    return NeedGrid("CheckInTerrain").CheckInTerrain(pt.x, pt.z);
}

// Samples the ray in two walks, one stepping a cell edge at a time along Z and one along X, and
// returns true at the first walkable sample. The start point itself is not sampled.
bool MapTerrain::IsPathWalkable(const Vector3& pt, double radian, float distance) const {
    const Grid& grid = NeedGrid("IsPathWalkable");
    const double c = std::cos(radian);
    const double s = std::sin(radian);
    const double t = std::tan(radian);
    const float cf = static_cast<float>(c);
    const float sf = static_cast<float>(s);
    const float S = grid.SIDE_LENGTH;
    // Past the reach limit every sample is off the grid: the walks stop there, which changes
    // no answer and ends the walk for any distance.
    const float reach = grid.ReachLimit(pt.z, pt.x);
    auto walkable = [&grid](float x, float y) {
        const GridNode* node = grid.getNode(x, y);
        return node != nullptr && node->walkable();
    };

    const float sigmaZ = cf < 0.0f ? -1.0f : 1.0f;
    // With S = 0.5, distance 1 and radian 0, the bound is 1.49: offsets 0.5 and 1.0 are within it
    // and 1.5 ends the walk. The X bound is then 0.49, so the second walk stops before its first
    // sample and never divides by the zero tangent.
    const float boundZ = (S - 0.01f) + std::fabs(cf) * distance;
    float g = 0.0f;
    for (;;) {
        g = g + sigmaZ * S;
        // Written as negated comparisons so that a NaN offset or bound also ends the loop.
        if (!(std::fabs(g) < boundZ) || !(std::fabs(g) <= reach)) break;
        const float y = static_cast<float>(static_cast<double>(pt.x) + t * g);
        if (walkable(pt.z + g, y)) return true;
    }

    const float sigmaX = sf < 0.0f ? -1.0f : 1.0f;
    const float boundX = (S - 0.01f) + std::fabs(sf) * distance;
    for (int64_t k = 1;; ++k) {
        // Multiplied out from k, whereas g above is accumulated; swapping the forms can change the
        // rounding and so the cell that is hit.
        const float m = sigmaX * static_cast<float>(k) * S;
        if (!(std::fabs(m) < boundX) || !(std::fabs(m) <= reach)) break;
        const float x = static_cast<float>(static_cast<double>(pt.z) + m / t);
        if (walkable(x, pt.x + m)) return true;
    }
    return false;
}

Vector3 MapTerrain::GetOffsetEnable(const Vector3& pt, float angle, float speed) const {
    return NeedGrid("GetOffsetEnable").GetOffsetEnable(pt, angle, speed);
}

int32_t MapTerrain::GetCanMoveAngel(const Vector3& pt, int32_t angle, float speed) const {
    if (!_grid) return 0;
    return _grid->GetCanMoveAngel(pt.z, pt.x, angle, speed);
}

Vector3 MapTerrain::GetWalkPoint(const Vector3& spt, float angle, float dis) const {
    return SampleTerrainPosition(NeedGrid("GetWalkPoint").GetWalkPoint(spt, angle, dis));
}

Vector3 MapTerrain::GetJumpFreePoint(const Vector3& spt, float angle, float dis) const {
    return SampleTerrainPosition(NeedGrid("GetJumpFreePoint").GetJumpFreePoint(spt, angle, dis));
}

bool MapTerrain::CastHeightRay(const Vector3& origin, Vector3& hitPoint) {
    kiln::engine::RaycastHit hit;
    if (!kiln::engine::Physics::Raycast(kiln::engine::Ray{origin, direction}, hit, 200.0f,
                                        AssetConst::PHY_LAYER))
        return false;
    hitPoint = hit.point;
    return true;
}

Vector3 MapTerrain::SampleTerrainPosition(const Vector3& pt) {
    // For pt.y = 50 this ray covers heights 150 down to -50, so ground further away is left to the
    // fallback.
    hitOrigin = {pt.x, pt.y + 100.0f, pt.z};
    Vector3 hit;
    if (CastHeightRay(hitOrigin, hit)) return hit;
    const Grid* grid = GetInstance()->grid();
    if (grid != nullptr) {
        const GridNode* node = grid->getNode(pt.z, pt.x);
        if (node != nullptr && node->walkable() &&
            CastHeightRay({node->y(), 200.0f, node->x()}, hit))
            return {pt.x, hit.y, pt.z};
    }
    return pt;
}

void MapTerrain::SampleTerrainPositionAndSetPos(kiln::engine::Component* target,
                                                const Vector3& pt) {
    if (target == nullptr || target->IsDestroyed()) return;
    target->GetTransform()->SetPosition(SampleTerrainPosition(pt));
}

void MapTerrain::SampleTerrainPositionAndSetPos(kiln::engine::SceneObject* target,
                                                const Vector3& pt) {
    if (target == nullptr || target->IsDestroyed()) return;
    target->GetTransform()->SetPosition(SampleTerrainPosition(pt));
}

void MapTerrain::SampleTerrainPositionAndSetPos(kiln::engine::Component* target) {
    if (target == nullptr || target->IsDestroyed()) return;
    SampleTerrainPositionAndSetPos(target, target->GetTransform()->GetPosition());
}

void MapTerrain::SampleTerrainPositionAndSetPos(kiln::engine::SceneObject* target) {
    if (target == nullptr || target->IsDestroyed()) return;
    SampleTerrainPositionAndSetPos(target, target->GetTransform()->GetPosition());
}

}  // namespace Tovi::Scene
