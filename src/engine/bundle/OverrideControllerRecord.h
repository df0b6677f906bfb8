#pragma once

#include <map>
#include <string>

namespace kiln::engine {

// An override controller over a base controller: slot name -> the clip that replaces it.
struct OverrideControllerRecord {
    std::string name;
    std::string baseController;
    std::map<std::string, std::string> slots;
};

}  // namespace kiln::engine
