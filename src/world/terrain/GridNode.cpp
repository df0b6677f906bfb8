/*
 * Builds a node's one-line text from its grid indices, column before row.
 */
#include "world/terrain/GridNode.h"

namespace Tovi::Scene {

std::string GridNode::ToString() const {
    return "GridNode[col=" + std::to_string(_col) + ",row=" + std::to_string(_row) +
           ",able=" + (_walkable ? "True" : "False") + "]";
}

}  // namespace Tovi::Scene
