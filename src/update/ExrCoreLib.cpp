#include "update/ExrCoreLib.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#ifndef KILN_EXRCORE_LIBRARY
#define KILN_EXRCORE_LIBRARY "libOpenEXRCore-3_1.so.30"
#endif

namespace Core {

namespace {

ExrCoreLib g_lib;
const ExrCoreLib* g_loaded = nullptr;
std::string g_error;

template <class F>
bool Resolve(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(library, name));
    if (slot == nullptr) g_error = std::string("the OpenEXR core library has no ") + name;
    return slot != nullptr;
}

void LoadOnce() {
    void* library = ::dlopen(KILN_EXRCORE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        g_error =
            std::string("cannot load ") + KILN_EXRCORE_LIBRARY + ": " + (why ? why : "unknown");
        return;
    }
    ExrCoreLib& l = g_lib;
    if (!(Resolve(library, "exr_start_write", l.start_write) &&
          Resolve(library, "exr_add_part", l.add_part) &&
          Resolve(library, "exr_initialize_required_attr_simple",
                  l.initialize_required_attr_simple) &&
          Resolve(library, "exr_add_channel", l.add_channel) &&
          Resolve(library, "exr_write_header", l.write_header) &&
          Resolve(library, "exr_write_scanline_chunk_info", l.write_scanline_chunk_info) &&
          Resolve(library, "exr_encoding_initialize", l.encoding_initialize) &&
          Resolve(library, "exr_encoding_choose_default_routines",
                  l.encoding_choose_default_routines) &&
          Resolve(library, "exr_encoding_update", l.encoding_update) &&
          Resolve(library, "exr_encoding_run", l.encoding_run) &&
          Resolve(library, "exr_encoding_destroy", l.encoding_destroy) &&
          Resolve(library, "exr_finish", l.finish) &&
          Resolve(library, "exr_get_default_error_message", l.get_default_error_message))) {
        ::dlclose(library);
        return;
    }
    g_loaded = &g_lib;
}

}  // namespace

const ExrCoreLib* ExrCoreLib::Load() {
    static std::once_flag once;
    std::call_once(once, LoadOnce);
    return g_loaded;
}

const char* ExrCoreLib::LoadError() {
    return g_error.c_str();
}

}  // namespace Core
