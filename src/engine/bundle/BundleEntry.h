#pragma once

#include <cstdint>
#include <string>

#include "engine/bundle/AssetKind.h"

namespace kiln::engine {

// One row of a bundle's asset table: where an asset's payload lies and how to check it.
struct BundleEntry {
    std::string name;
    AssetKind kind = AssetKind::Text;
    std::uint64_t offset = 0;  // from the start of the payload area
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;  // zlib CRC-32 of the payload bytes
};

}  // namespace kiln::engine
