#pragma once

#include <map>
#include <string>

namespace kiln::engine {

// An animator controller: named clip slots, slot name -> clip name.
struct AnimatorControllerRecord {
    std::string name;
    std::map<std::string, std::string> slots;
};

}  // namespace kiln::engine
