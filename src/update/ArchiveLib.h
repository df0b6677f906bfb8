#pragma once

#include <archive.h>
#include <archive_entry.h>

namespace Core {

// The archive library (zip and rar packs), loaded the first time a pack is read or written
// rather than when the program starts: a run that touches no pack does not pay for loading
// libarchive and the compression, XML and Unicode libraries it pulls in. The library stays
// loaded until the process ends; any thread may ask.
class ArchiveLib {
public:
    // The library's functions; the first call loads it. Throws std::runtime_error naming the
    // reason when it cannot be loaded (every later call throws the same).
    static const ArchiveLib& Get();

    decltype(&::archive_read_next_header) read_next_header = nullptr;
    decltype(&::archive_set_error) set_error = nullptr;
    decltype(&::archive_read_open_filename) read_open_filename = nullptr;
    decltype(&::archive_read_new) read_new = nullptr;
    decltype(&::archive_read_free) read_free = nullptr;
    decltype(&::archive_read_data_skip) read_data_skip = nullptr;
    decltype(&::archive_error_string) error_string = nullptr;
    decltype(&::archive_entry_pathname) entry_pathname = nullptr;
    decltype(&::archive_entry_hardlink) entry_hardlink = nullptr;
    decltype(&::archive_entry_filetype) entry_filetype = nullptr;
    decltype(&::archive_write_zip_set_compression_deflate) write_zip_set_compression_deflate =
        nullptr;
    decltype(&::archive_write_set_format_zip) write_set_format_zip = nullptr;
    decltype(&::archive_write_set_format_option) write_set_format_option = nullptr;
    decltype(&::archive_write_set_bytes_per_block) write_set_bytes_per_block = nullptr;
    decltype(&::archive_write_open2) write_open2 = nullptr;
    decltype(&::archive_write_new) write_new = nullptr;
    decltype(&::archive_write_header) write_header = nullptr;
    decltype(&::archive_write_free) write_free = nullptr;
    decltype(&::archive_write_data) write_data = nullptr;
    decltype(&::archive_write_close) write_close = nullptr;
    decltype(&::archive_read_support_format_zip_streamable) read_support_format_zip_streamable =
        nullptr;
    decltype(&::archive_read_support_format_zip_seekable) read_support_format_zip_seekable =
        nullptr;
    decltype(&::archive_read_support_format_rar5) read_support_format_rar5 = nullptr;
    decltype(&::archive_read_support_format_rar) read_support_format_rar = nullptr;
    decltype(&::archive_read_open) read_open = nullptr;
    decltype(&::archive_read_data_block) read_data_block = nullptr;
    decltype(&::archive_read_data) read_data = nullptr;
    decltype(&::archive_filter_bytes) filter_bytes = nullptr;
    decltype(&::archive_entry_set_size) entry_set_size = nullptr;
    decltype(&::archive_entry_set_perm) entry_set_perm = nullptr;
    decltype(&::archive_entry_set_pathname) entry_set_pathname = nullptr;
    decltype(&::archive_entry_set_mtime) entry_set_mtime = nullptr;
    decltype(&::archive_entry_set_filetype) entry_set_filetype = nullptr;
    decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8 = nullptr;
    decltype(&::archive_entry_new) entry_new = nullptr;
    decltype(&::archive_entry_free) entry_free = nullptr;
};

}  // namespace Core
