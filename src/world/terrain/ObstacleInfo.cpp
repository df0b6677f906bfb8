/*
 * Switches a group of grid cells between walkable and blocked through borrowed pointers, skipping
 * null ones.
 */
#include "world/terrain/ObstacleInfo.h"

#include "world/terrain/GridNode.h"

namespace Tovi::Scene {

void ObstacleInfo::Open() {
    isOpen = true;
    // The index is unsigned, so it is tested before it drops: 3 cells give 2, 1, 0.
    for (size_t i = obstacles.size(); i-- > 0;)
        if (obstacles[i] != nullptr) obstacles[i]->set_walkable(true);
}

void ObstacleInfo::Close() {
    isOpen = false;
    for (size_t i = obstacles.size(); i-- > 0;)
        if (obstacles[i] != nullptr) obstacles[i]->set_walkable(false);
}

void ObstacleInfo::Clear() {
    obstacles.clear();
}

std::string ObstacleInfo::ToString() const {
    return "[ObstacleInfo:id=" + std::to_string(id) + ",num=" + std::to_string(num) +
           ",isOpen=" + (isOpen ? "True" : "False") + "]";
}

}  // namespace Tovi::Scene
