#pragma once

#include <string>

namespace kiln::engine {

// An animation clip, known by its name and length.
struct AnimationClipRecord {
    std::string name;
    double length = 0.0;  // seconds
};

}  // namespace kiln::engine
