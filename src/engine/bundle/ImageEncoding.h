#pragma once

#include <cstdint>

namespace kiln::engine {

// How a texture's bytes are encoded. The numbers are stored in bundle files.
enum class ImageEncoding : std::uint8_t {
    Png = 1,
    Jpeg = 2,
};

}  // namespace kiln::engine
