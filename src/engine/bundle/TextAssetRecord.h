#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::engine {

// A text asset: one byte payload that serves both as text and as raw bytes.
struct TextAssetRecord {
    std::string name;
    std::vector<std::uint8_t> bytes;

    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

}  // namespace kiln::engine
