#include "update/ArchiveLib.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

#ifndef KILN_ARCHIVE_LIBRARY
#define KILN_ARCHIVE_LIBRARY "libarchive.so.13"
#endif

namespace Core {

namespace {

ArchiveLib g_lib;
bool g_loaded = false;
std::string g_error;

template <class F>
bool Resolve(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(library, name));
    if (slot == nullptr) g_error = std::string("libarchive has no ") + name;
    return slot != nullptr;
}

void LoadOnce() {
    void* library = ::dlopen(KILN_ARCHIVE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        g_error =
            std::string("cannot load ") + KILN_ARCHIVE_LIBRARY + ": " + (why ? why : "unknown");
        return;
    }
    ArchiveLib& l = g_lib;
    if (!(Resolve(library, "archive_read_next_header", l.read_next_header) &&
          Resolve(library, "archive_set_error", l.set_error) &&
          Resolve(library, "archive_read_open_filename", l.read_open_filename) &&
          Resolve(library, "archive_read_new", l.read_new) &&
          Resolve(library, "archive_read_free", l.read_free) &&
          Resolve(library, "archive_read_data_skip", l.read_data_skip) &&
          Resolve(library, "archive_error_string", l.error_string) &&
          Resolve(library, "archive_entry_pathname", l.entry_pathname) &&
          Resolve(library, "archive_entry_hardlink", l.entry_hardlink) &&
          Resolve(library, "archive_entry_filetype", l.entry_filetype) &&
          Resolve(library, "archive_write_zip_set_compression_deflate",
                  l.write_zip_set_compression_deflate) &&
          Resolve(library, "archive_write_set_format_zip", l.write_set_format_zip) &&
          Resolve(library, "archive_write_set_format_option", l.write_set_format_option) &&
          Resolve(library, "archive_write_set_bytes_per_block", l.write_set_bytes_per_block) &&
          Resolve(library, "archive_write_open2", l.write_open2) &&
          Resolve(library, "archive_write_new", l.write_new) &&
          Resolve(library, "archive_write_header", l.write_header) &&
          Resolve(library, "archive_write_free", l.write_free) &&
          Resolve(library, "archive_write_data", l.write_data) &&
          Resolve(library, "archive_write_close", l.write_close) &&
          Resolve(library, "archive_read_support_format_zip_streamable",
                  l.read_support_format_zip_streamable) &&
          Resolve(library, "archive_read_support_format_zip_seekable",
                  l.read_support_format_zip_seekable) &&
          Resolve(library, "archive_read_support_format_rar5", l.read_support_format_rar5) &&
          Resolve(library, "archive_read_support_format_rar", l.read_support_format_rar) &&
          Resolve(library, "archive_read_open", l.read_open) &&
          Resolve(library, "archive_read_data_block", l.read_data_block) &&
          Resolve(library, "archive_read_data", l.read_data) &&
          Resolve(library, "archive_filter_bytes", l.filter_bytes) &&
          Resolve(library, "archive_entry_set_size", l.entry_set_size) &&
          Resolve(library, "archive_entry_set_perm", l.entry_set_perm) &&
          Resolve(library, "archive_entry_set_pathname", l.entry_set_pathname) &&
          Resolve(library, "archive_entry_set_mtime", l.entry_set_mtime) &&
          Resolve(library, "archive_entry_set_filetype", l.entry_set_filetype) &&
          Resolve(library, "archive_entry_pathname_utf8", l.entry_pathname_utf8) &&
          Resolve(library, "archive_entry_new", l.entry_new) &&
          Resolve(library, "archive_entry_free", l.entry_free))) {
        ::dlclose(library);
        return;
    }
    g_loaded = true;
}

}  // namespace

const ArchiveLib& ArchiveLib::Get() {
    static std::once_flag once;
    std::call_once(once, LoadOnce);
    if (!g_loaded) throw std::runtime_error(g_error);
    return g_lib;
}

}  // namespace Core
