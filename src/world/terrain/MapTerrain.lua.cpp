// Lua registration of the terrain facade ("Tovi.Scene.MapTerrain") and of the grid it hands
// out as an opaque value ("Tovi.Scene.Grid").
#include "world/terrain/MapTerrain.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"

// Binds the facade's methods under the string names that scripts call. Those strings are the
// script interface: renaming a C++ method leaves scripts working as long as its string stays the
// same.
void ShellLua::RegisterMapTerrainLua(kiln::lua::Registry& registry) {
    using kiln::engine::Component;
    using kiln::engine::SceneObject;
    using kiln::engine::Vector3;
    using Tovi::Scene::Grid;
    using Tovi::Scene::MapTerrain;
    // Registered without members, so a script can hold the grid and pass it on but gets no methods
    // from this registration.
    kiln::lua::Class<Grid>(registry, "Tovi.Scene.Grid");
    // The constructor is exposed beside GetInstance, so a script can create a facade with its own
    // grid, yet SampleTerrainPosition still consults the GetInstance one. IsWalkPath keeps its C++
    // sense: true means blocked. The four SampleTerrainPositionAndSetPos overloads share one name,
    // and each needs its cast because the address of an overloaded function is ambiguous by
    // itself. The unary plus turns each captureless lambda into a plain function pointer. The grid
    // property is null until a map has loaded.
    kiln::lua::Class<MapTerrain>(registry, "Tovi.Scene.MapTerrain")
        .ctor<>()
        .func("GetInstance", &MapTerrain::GetInstance)
        .func("InitTerrain", &MapTerrain::InitTerrain)
        .func("InitObstacle", &MapTerrain::InitObstacle)
        .func("ChangeObstacleState", &MapTerrain::ChangeObstacleState)
        .func("FindPath", &MapTerrain::FindPath)
        .func("GetOffsetEnable", &MapTerrain::GetOffsetEnable)
        .func("GetCanMoveAngel", &MapTerrain::GetCanMoveAngel)
        .func("IsPathWalkable", &MapTerrain::IsPathWalkable)
        .func("GetAreaId", &MapTerrain::GetAreaId)
        .func("IsInSameGrid", &MapTerrain::IsInSameGrid)
        .func("GetGridPos", &MapTerrain::GetGridPos)
        .func("IsWalkable", &MapTerrain::IsWalkable)
        .func("IsWalkRound", &MapTerrain::IsWalkRound)
        .func("CanWalkTo", &MapTerrain::CanWalkTo)
        .func("IsWalkPath", &MapTerrain::IsWalkPath)
        .func("GetPointAreaId", &MapTerrain::GetPointAreaId)
        .func("CheckInTerrain", &MapTerrain::CheckInTerrain)
        .func("GetWalkPoint", &MapTerrain::GetWalkPoint)
        .func("GetJumpFreePoint", &MapTerrain::GetJumpFreePoint)
        .func("SampleTerrainPosition", &MapTerrain::SampleTerrainPosition)
        .func("SampleTerrainPositionAndSetPos", static_cast<void (*)(Component*, const Vector3&)>(
                                                    &MapTerrain::SampleTerrainPositionAndSetPos))
        .func("SampleTerrainPositionAndSetPos", static_cast<void (*)(SceneObject*, const Vector3&)>(
                                                    &MapTerrain::SampleTerrainPositionAndSetPos))
        .func("SampleTerrainPositionAndSetPos",
              static_cast<void (*)(Component*)>(&MapTerrain::SampleTerrainPositionAndSetPos))
        .func("SampleTerrainPositionAndSetPos",
              static_cast<void (*)(SceneObject*)>(&MapTerrain::SampleTerrainPositionAndSetPos))
        .prop(
            "OBSTACLE_FLG", +[]() { return std::string(MapTerrain::OBSTACLE_FLG); })
        .prop(
            "AREAID_FLG", +[]() { return std::string(MapTerrain::AREAID_FLG); })
        .prop("grid", &MapTerrain::grid);
}
