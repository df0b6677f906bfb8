/*
 * Extracts a RAR archive through libarchive into a staging folder and commits the result once the
 * whole archive has been read. Entries are handled in archive order: the path is checked, folders
 * and plain files are staged, and other kinds end the extraction with an exception. Progress is
 * reported after each entry as archive bytes consumed. The path of the file being extracted is
 * kept in a process-wide variable under a mutex, so that other threads can ask whether a given
 * cache file is being written.
 */
#include "update/RarCompress.h"

#include "update/ArchiveLib.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/Threader.h"
#include "update/StagingFolder.h"

namespace fs = std::filesystem;

namespace {

// Guards both strings below. It is not recursive, so code already holding it must not call the
// setters or CurCompressFile.
std::mutex g_curMutex;
std::string g_curCompressFile;
std::string g_localCacheURI;

struct ArchiveCloser {
    void operator()(archive* a) const { Core::ArchiveLib::Get().read_free(a); }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Adds a slash only when one is missing: "out" and "a.txt" give "out/a.txt", as does "out/". An
// empty root returns the relative path unchanged, so it does not turn into an absolute one.
std::string Join(const std::string& root, const std::string& relative) {
    if (root.empty() || root.back() == '/' || root.back() == '\\') return root + relative;
    return root + '/' + relative;
}

std::string NormalPath(const std::string& path) {
    return fs::path(path).lexically_normal().generic_string();
}

// Must be called while the archive handle is still open, since the detail text comes from it.
std::runtime_error ArchiveError(archive* a, const std::string& path, const char* what) {
    const char* detail = Core::ArchiveLib::Get().error_string(a);
    return std::runtime_error("RarCompress: " + std::string(what) + " '" + path +
                              "': " + (detail ? detail : "unknown error"));
}

// Writes the current entry's data block by block. Each block carries its own offset, which may lie
// beyond the end of the previous one.
void ExtractData(archive* a, const fs::path& to, const std::string& archivePath) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(to.string().c_str(), "wb"));
    if (!file) throw std::runtime_error("RarCompress: cannot create '" + to.string() + "'");
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    std::int64_t written = 0;
    while (true) {
        int r = Core::ArchiveLib::Get().read_data_block(a, &block, &size, &offset);
        if (r == ARCHIVE_EOF) break;
        // Warnings are tolerated here and in the header loop; codes below ARCHIVE_WARN mean the
        // entry or the archive cannot be read.
        if (r < ARCHIVE_WARN) throw ArchiveError(a, archivePath, "cannot extract from");
        if (offset > written) {
            // Sparse hole: fill it with zeros.
            if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
                throw std::runtime_error("RarCompress: cannot write '" + to.string() + "'");
            }
        }
        if (size > 0 && std::fwrite(block, 1, size, file.get()) != size) {
            throw std::runtime_error("RarCompress: cannot write '" + to.string() + "'");
        }
        // Position after this block: one of 512 bytes at offset 4096 gives 4608, and a next block
        // at 4608 needs no seek.
        written = offset + static_cast<std::int64_t>(size);
    }
    // Closed by hand because buffered data may fail to reach the disk only at this point, and the
    // deleter would ignore that. Releasing first prevents a second close.
    std::FILE* raw = file.release();
    if (std::fclose(raw) != 0) {
        throw std::runtime_error("RarCompress: cannot write '" + to.string() + "'");
    }
}

}  // namespace

void RarCompress::DeCompress(const std::string& upkfilepath, const std::string& outputpath,
                             const Progress& progress, int sleep, bool isOverWrite,
                             std::vector<std::string>* filepaths) {
    // An object that has completed one extraction does nothing on later calls, and filepaths is
    // not filled again. A call that threw leaves the flag unset, so it can be repeated.
    if (isDone) return;
    curSize = 0;
    _isStop.store(false);
    progresAction = progress;

    std::unique_ptr<archive, ArchiveCloser> a(Core::ArchiveLib::Get().read_new());
    if (!a) throw std::runtime_error("RarCompress: cannot create an archive reader");
    Core::ArchiveLib::Get().read_support_format_rar(a.get());
    Core::ArchiveLib::Get().read_support_format_rar5(a.get());
    if (Core::ArchiveLib::Get().read_open_filename(a.get(), upkfilepath.c_str(), 64 * 1024) !=
        ARCHIVE_OK) {
        throw ArchiveError(a.get(), upkfilepath, "cannot open");
    }
    std::error_code ec;
    std::uintmax_t length = fs::file_size(upkfilepath, ec);
    // Clamped to the int32 range that the progress callback takes. If the size cannot be read, the
    // total is 0 and progress is reported as 0 of 0.
    maxSize =
        ec ? 0
           : static_cast<std::int32_t>(std::min<std::uintmax_t>(
                 length, static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())));

    StagingFolder staging(outputpath);
    std::vector<std::string> listed;
    archive_entry* entry = nullptr;
    while (true) {
        // A stop request of the worker ends the extraction between entries; nothing staged
        // reaches the output folder.
        if (Core::Threader::IsStopRequested())
            throw std::runtime_error("RarCompress: extraction of '" + upkfilepath + "' stopped");
        int r = Core::ArchiveLib::Get().read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) throw ArchiveError(a.get(), upkfilepath, "cannot read");
        const char* name = Core::ArchiveLib::Get().entry_pathname_utf8(entry);
        // Falls back to the name in the current locale when no UTF-8 form is available.
        if (!name) name = Core::ArchiveLib::Get().entry_pathname(entry);
        std::string entryPath = name ? name : "";
        mode_t type = Core::ArchiveLib::Get().entry_filetype(entry);
        if (type == AE_IFDIR) {
            // A folder entry for the archive's own root ("." or "./") has nothing to create.
            bool rootOnly = !entryPath.empty() && entryPath[0] != '/' && entryPath[0] != '\\' &&
                            entryPath.find_first_not_of("./\\") == std::string::npos &&
                            entryPath.find("..") == std::string::npos;
            std::string relative;
            if (!rootOnly) {
                try {
                    relative = StagingFolder::CheckEntryPath(entryPath, false);
                } catch (const std::exception& e) {
                    throw std::runtime_error(std::string("RarCompress: ") + e.what());
                }
            }
            if (!relative.empty()) staging.StageDirectory(relative);
            Core::ArchiveLib::Get().read_data_skip(a.get());
        } else if (type == AE_IFREG && !Core::ArchiveLib::Get().entry_hardlink(entry)) {
            std::string relative;
            try {
                relative = StagingFolder::CheckEntryPath(entryPath, false);
            } catch (const std::exception& e) {
                throw std::runtime_error(std::string("RarCompress: ") + e.what());
            }
            // Recorded before the skip decision, so the list also names files that were left as
            // they were.
            listed.push_back(relative);
            SetCurCompressFile(Join(outputpath, relative));
            // Without overwriting, an existing target is kept, and when the archive repeats a path
            // its first copy wins.
            bool skip =
                !isOverWrite && (staging.TargetExists(relative) || staging.IsStaged(relative));
            if (skip) {
                if (Core::ArchiveLib::Get().read_data_skip(a.get()) < ARCHIVE_WARN) {
                    throw ArchiveError(a.get(), upkfilepath, "cannot read");
                }
            } else {
                ExtractData(a.get(), staging.Stage(relative), upkfilepath);
            }
            SetCurCompressFile("");
            if (sleep > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleep));
        } else {
            throw std::runtime_error("RarCompress: refused archive entry '" + entryPath +
                                     "': links and special files are not extracted");
        }
        // Index -1 asks for the raw bytes read from the archive file, not the unpacked size, so
        // the figure is comparable with maxSize. The cap also makes the narrowing cast below fit.
        curSize =
            std::min<std::int64_t>(Core::ArchiveLib::Get().filter_bytes(a.get(), -1), maxSize);
        if (progresAction) progresAction(static_cast<std::int32_t>(curSize), maxSize);
        // This flag silences further progress reports; the loop itself carries on to the end of
        // the archive.
        if (_isStop.load()) {
            SetCurCompressFile("");
            progresAction = nullptr;
        }
    }
    // Runs only after the end of the archive was reached. The caller's list is extended
    // afterwards, so an exception before or during the commit leaves it unchanged.
    staging.Commit();
    if (filepaths) filepaths->insert(filepaths->end(), listed.begin(), listed.end());
    if (progresAction) progresAction(maxSize, maxSize);
    SetCurCompressFile("");
    progresAction = nullptr;
    isDone = true;
}

bool RarCompress::IsFileDeCompressing(const std::string& file) {
    std::lock_guard lock(g_curMutex);
    if (g_curCompressFile.empty()) return false;
    // Both sides are normalized, so "cache/./a.kiln3d" matches "cache/a.kiln3d". The file argument
    // is given relative to the cache root and without the extension.
    return NormalPath(g_curCompressFile) == NormalPath(Join(g_localCacheURI, file + ".kiln3d"));
}

std::string RarCompress::CurCompressFile() {
    std::lock_guard lock(g_curMutex);
    return g_curCompressFile;
}

void RarCompress::SetLocalCacheURI(const std::string& uri) {
    std::lock_guard lock(g_curMutex);
    g_localCacheURI = uri;
}

// An empty path means that no file is being extracted, which IsFileDeCompressing tests first.
void RarCompress::SetCurCompressFile(const std::string& path) {
    std::lock_guard lock(g_curMutex);
    g_curCompressFile = path;
}
