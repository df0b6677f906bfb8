#pragma once

#include <openexr.h>

namespace Core {

// The OpenEXR core library (its C interface), loaded the first time a picture is saved as
// OpenEXR rather than when the program starts: a run that saves none does not pay for loading
// it. The library stays loaded until the process ends; any thread may ask.
class ExrCoreLib {
public:
    // The library's functions, or nullptr when it cannot be loaded (`LoadError` says why).
    static const ExrCoreLib* Load();
    static const char* LoadError();

    decltype(&::exr_start_write) start_write = nullptr;
    decltype(&::exr_add_part) add_part = nullptr;
    decltype(&::exr_initialize_required_attr_simple) initialize_required_attr_simple = nullptr;
    decltype(&::exr_add_channel) add_channel = nullptr;
    decltype(&::exr_write_header) write_header = nullptr;
    decltype(&::exr_write_scanline_chunk_info) write_scanline_chunk_info = nullptr;
    decltype(&::exr_encoding_initialize) encoding_initialize = nullptr;
    decltype(&::exr_encoding_choose_default_routines) encoding_choose_default_routines = nullptr;
    decltype(&::exr_encoding_update) encoding_update = nullptr;
    decltype(&::exr_encoding_run) encoding_run = nullptr;
    decltype(&::exr_encoding_destroy) encoding_destroy = nullptr;
    decltype(&::exr_finish) finish = nullptr;
    decltype(&::exr_get_default_error_message) get_default_error_message = nullptr;
};

}  // namespace Core
