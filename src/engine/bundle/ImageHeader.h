#pragma once

#include "engine/bundle/ImageEncoding.h"

namespace kiln::engine {

// What an image header says.
struct ImageHeader {
    ImageEncoding encoding = ImageEncoding::Png;
    int width = 0;
    int height = 0;
};

}  // namespace kiln::engine
