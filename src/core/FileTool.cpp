/*
 * Implements the file helpers on top of std::filesystem and file streams. Writes go through
 * StoreBytes, which makes the target's folder and then either appends or swaps in a finished
 * temporary file. Byte and text reads go through ReadExisting, text also through DecodeText;
 * GetFileContent calls ReadWhole itself for plain files. Package lookups, other URLs and
 * compression are handed to hooks kept in one process-wide set behind a mutex, so SetHooks has to
 * run before those calls can succeed. ReplaceExt, MoveFolderTo and CopyFolderTo work on whole
 * trees and let exceptions out part-way through.
 */
#include "core/FileTool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <system_error>

#include "core/Logger.h"
#include "core/StringUtil.h"

namespace fs = std::filesystem;

namespace Core {

namespace {

// A function-local static is built on first use, thread-safely, so hooks can be set even from
// another file's static initialisation.
std::mutex& HooksMutex() {
    static std::mutex m;
    return m;
}

// The caller must hold HooksMutex while using the returned reference, as SetHooks and GetHooks do.
FileTool::Hooks& HooksRef() {
    static FileTool::Hooks h;
    return h;
}

// Gives "a" for "a/b.txt" and an empty text for a bare "b.txt". EnsureParent treats the empty
// result as an error, CreateDirectory as nothing to do.
std::string ParentOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

// Writes `size` bytes to a new temporary file beside `path`, then renames it over `path`. The
// old file stays intact until the rename, and the new file never keeps a tail of older content.
bool WriteReplace(const std::string& path, const char* data, size_t size, std::string* error) {
    // The counter keeps names apart between threads of this process; the random part makes a clash
    // with another process unlikely.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    // The temporary name extends the full target path, so both lie in the same folder and the
    // rename need not cross file systems.
    std::string tmp =
        path + ".tmp" + std::to_string(rd() % 100000) + "_" + std::to_string(counter.fetch_add(1));
    {
        // The enclosing block ends the stream's life, and so closes the file, before the rename
        // below; Windows can refuse to rename a file that is still open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            *error = "cannot open " + tmp + " for writing: " + std::strerror(errno);
            return false;
        }
        // An empty vector may hand over a null data pointer, so write is skipped for zero bytes.
        // The file is still created, empty.
        if (size) out.write(data, static_cast<std::streamsize>(size));
        // Flushing first pushes buffered bytes out, so a full disk shows up in the test below and
        // not unseen in the destructor, after which the rename would install a short file.
        out.flush();
        if (!out) {
            *error = "write failed: " + tmp;
            // Close before removing, since an open file may not be deletable. The removal error is
            // ignored because the write failure is what gets reported.
            out.close();
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        *error = "cannot replace " + path + ": " + ec.message();
        // The message is already built, so ec can be reused here. The target still holds its old
        // content.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Writes straight into the target, creating it if missing. Unlike WriteReplace there is no
// temporary file, so a failure midway can leave part of the new bytes at the end.
bool AppendTo(const std::string& path, const char* data, size_t size, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        *error = "cannot open " + path + " for appending: " + std::strerror(errno);
        return false;
    }
    if (size) out.write(data, static_cast<std::streamsize>(size));
    out.flush();
    if (!out) {
        *error = "append failed: " + path;
        return false;
    }
    return true;
}

// Creates the folder part of `path`; a path without one is an error.
bool EnsureParent(const std::string& path, std::string* error) {
    std::string parent = ParentOf(path);
    if (parent.empty()) {
        *error = "The path has no folder part: " + path;
        return false;
    }
    std::error_code ec;
    fs::create_directories(parent, ec);
    // Test ec and not the return value: create_directories also returns false when the folder
    // already exists, which is fine here.
    if (ec) {
        *error = "cannot create folder " + parent + ": " + ec.message();
        return false;
    }
    return true;
}

// Converts from byte offset start, which callers set to 2 to skip the byte-order mark. An odd byte
// left at the end is dropped, because the loop needs both bytes of a unit.
std::string Utf16ToUtf8(const std::string& bytes, size_t start, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> uint32_t {
        uint8_t a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        // A high surrogate needs a complete second unit, bytes i+2 and i+3, before it can be
        // paired; the size test keeps unit(i + 2) inside the text.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                StringUtil::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                // Together with the loop's own step this moves past all four bytes of the pair.
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is no valid character, so it becomes U+FFFD. Just this
        // unit is consumed; the following one is decoded on its own.
        if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
        StringUtil::AppendUtf8(out, u);
    }
    return out;
}

// Decodes file bytes: a byte-order mark selects its own encoding and is dropped.
std::string DecodeText(const std::string& bytes) {
    if (bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xEF &&
        static_cast<uint8_t>(bytes[1]) == 0xBB && static_cast<uint8_t>(bytes[2]) == 0xBF)
        return bytes.substr(3);
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
        static_cast<uint8_t>(bytes[1]) == 0xFE)
        return Utf16ToUtf8(bytes, 2, false);
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE &&
        static_cast<uint8_t>(bytes[1]) == 0xFF)
        return Utf16ToUtf8(bytes, 2, true);
    // Without a mark the bytes are taken as UTF-8 and passed on unchecked.
    return bytes;
}

// On failure out may hold partial data, so callers use it only after a true result.
bool ReadWhole(const std::string& path, std::string* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg reports failure as -1. Catch it before the cast below, which would turn it into a huge
    // size.
    if (size < 0) {
        *error = "cannot read " + path;
        return false;
    }
    out->resize(static_cast<size_t>(size));
    if (size > 0) in.read(out->data(), size);
    // Also catches a file that shrank after it was measured: read then gets fewer bytes than asked
    // and sets the fail state.
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

// The whole name must match, byte for byte and with case. Each '*' first stands for nothing and
// grows by one byte on every later mismatch. Returning to the latest '*' is enough, as an earlier
// one could gain nothing by taking more. Runs in place, without recursion.
bool MatchAt(const char* s, const char* p) {
    // Iterative wildcard match with backtracking on the last '*'.
    const char* star = nullptr;
    const char* mark = nullptr;
    while (*s) {
        if (*p == '?' || (*p && *p != '*' && *p == *s)) {
            ++s;
            ++p;
        } else if (*p == '*') {
            // Remember the star and the place in the name where its run begins.
            star = p++;
            mark = s;
        } else if (star) {
            // Let the star take one more byte and retry the rest of the pattern. With "a.txt.txt"
            // against "*.txt", the first ".txt" uses up the pattern too early, so the star grows
            // until it covers "a.txt".
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // The name is used up and trailing stars match nothing, so any pattern left over means no
    // match.
    return *p == 0;
}

// Throws if a folder cannot be listed; GetAllFilePaths catches that.
void ListMatches(const std::string& dir, const std::string& pattern, int option,
                 std::vector<std::string>& out) {
    std::vector<std::string> found;
    auto consider = [&](const fs::directory_entry& e) {
        if (!e.is_regular_file()) return;
        if (FileTool::MatchPattern(e.path().filename().string(), pattern))
            found.push_back(e.path().string());
    };
    if (option == FileTool::AllDirectories) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) consider(e);
    } else {
        for (const auto& e : fs::directory_iterator(dir)) consider(e);
    }
    // Directory iteration has no fixed order, so sorting makes results repeatable. Just this
    // call's matches are sorted; entries already in out keep their place.
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}

// Rename replaces an existing target file. Across file systems rename cannot work, so the file is
// copied and then removed; a failed copy throws before the removal, leaving the source in place.
void MoveFileReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    if (ec != std::errc::cross_device_link) throw fs::filesystem_error("move", from, to, ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::remove(from);
}

// Makes the file's folder, then writes or appends the bytes; false with `error` set on a fault.
bool StoreBytes(const std::string& path, const char* data, size_t size, bool append,
                std::string* error) {
    return EnsureParent(path, error) &&
           (append ? AppendTo(path, data, size, error) : WriteReplace(path, data, size, error));
}

// The whole file for the read calls: nothing, with `argsError` logged, for an empty path;
// nothing for a missing file; nothing, with the reason logged, when reading fails.
std::optional<std::string> ReadExisting(const std::string& path, const char* argsError) {
    if (path.empty()) {
        Logger::LogError(argsError);
        return std::nullopt;
    }
    if (!FileTool::IsExistFile(path)) return std::nullopt;
    std::string bytes, error;
    if (!ReadWhole(path, &bytes, &error)) {
        Logger::LogError(error);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

// Replaces the whole set: a hook left empty in the new set is no longer installed.
void FileTool::SetHooks(Hooks hooks) {
    std::lock_guard<std::mutex> lock(HooksMutex());
    HooksRef() = std::move(hooks);
}

// Returns a copy, so callers run the hook after the lock is released. A hook may therefore call
// SetHooks or GetHooks itself without deadlock.
FileTool::Hooks FileTool::GetHooks() {
    std::lock_guard<std::mutex> lock(HooksMutex());
    return HooksRef();
}

// The error_code overload turns an inaccessible path into false instead of an exception.
bool FileTool::IsExistDirectory(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_directory(dir, ec);
}

bool FileTool::IsExistFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// With a packagePath the hook alone decides and path is ignored. A missing or throwing hook counts
// as "not there".
bool FileTool::IsExistFile(const std::string& path, const std::string& packagePath) {
    if (!packagePath.empty()) {
        auto hook = GetHooks().isAssetExists;
        if (!hook) return false;
        try {
            return hook(packagePath);
        } catch (const std::exception& e) {
            Logger::LogError(e.what());
            return false;
        }
    }
    return IsExistFile(path);
}

bool FileTool::IsAbsolutePath(const std::string& path) {
    return path.find("://") != std::string::npos;
}

// A missing file or a folder is left alone without a log entry.
void FileTool::DeleteFile(const std::string& path) {
    if (!IsExistFile(path)) return;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) Logger::LogError("FileTool.DeleteFile() " + path + ": " + ec.message());
}

// Without recursive, files directly inside are deleted along with the folder, but one subfolder is
// enough to refuse.
bool FileTool::DeleteDirectory(const std::string& dir, bool recursive) {
    if (!IsExistDirectory(dir)) return false;
    try {
        if (!recursive) {
            // Refuse before deleting anything, so a folder that cannot be removed keeps its
            // files.
            for (const auto& e : fs::directory_iterator(dir)) {
                if (e.is_directory())
                    throw std::runtime_error("The directory is not empty: " + dir);
            }
        }
        for (const auto& e : fs::directory_iterator(dir)) {
            // remove deletes a symbolic link itself, not what it points to.
            if (e.is_regular_file() || e.is_symlink()) fs::remove(e.path());
        }
        if (recursive) {
            fs::remove_all(dir);
        } else {
            fs::remove(dir);
        }
        return true;
    } catch (const std::exception& e) {
        Logger::LogError(e.what());
        return false;
    }
}

// None has three meanings: no folder part, folder already there, or a logged failure. Callers that
// need the folder must notice its absence in their next step, as Copy does through copy_file.
std::optional<std::string> FileTool::CreateDirectory(const std::string& filePath) {
    std::string parent = ParentOf(filePath);
    if (parent.empty() || IsExistDirectory(parent)) return std::nullopt;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
        Logger::LogError("FileTool.CreateDirectory() " + parent + ": " + ec.message());
        return std::nullopt;
    }
    return parent;
}

// A missing file is a valid answer with exists false and length 0. None is returned for an empty
// path or when the size cannot be read.
std::optional<FileTool::FileInfo> FileTool::GetFileInfo(const std::string& path) {
    if (path.empty()) {
        Logger::LogError("The path is empty.");
        return std::nullopt;
    }
    FileInfo info;
    info.path = path;
    info.exists = IsExistFile(path);
    if (info.exists) {
        std::error_code ec;
        auto size = fs::file_size(path, ec);
        if (ec) {
            Logger::LogError(ec.message());
            return std::nullopt;
        }
        info.length = static_cast<int64_t>(size);
    }
    return info;
}

// Zero can mean empty, missing or unreadable; GetFileInfo tells these apart.
int64_t FileTool::GetFileSize(const std::string& path) {
    if (!IsExistFile(path)) return 0;
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) {
        Logger::LogError(ec.message());
        return 0;
    }
    return static_cast<int64_t>(size);
}

// Returns the raw bytes, any byte-order mark included. An empty file gives an empty vector, not
// none.
std::optional<std::vector<uint8_t>> FileTool::ReadBytesFromFile(const std::string& path) {
    auto bytes = ReadExisting(path, "FileTool.readBytesFromFile(),args Error");
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// Empty data is allowed and, without append, leaves an empty file. The path needs a folder part:
// EnsureParent rejects a bare "a.bin".
bool FileTool::WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& data,
                                bool append) {
    if (path.empty()) {
        Logger::LogError("FileTool.writeBytesToFile(),args Error");
        return false;
    }
    std::string error;
    bool ok =
        StoreBytes(path, reinterpret_cast<const char*>(data.data()), data.size(), append, &error);
    if (!ok) Logger::LogError(error);
    return ok;
}

// The encoding argument is unused; a byte-order mark, or its absence, decides in DecodeText.
std::optional<std::string> FileTool::ReadAllText(const std::string& path, Encoding) {
    auto bytes = ReadExisting(path, "FileTool.readAllText(),args Error");
    if (!bytes) return std::nullopt;
    return DecodeText(*bytes);
}

bool FileTool::WriteAllText(const std::string& path, const std::string& contents, Encoding encoding,
                            bool append) {
    return WriteAllText(&path, &contents, encoding, append);
}

bool FileTool::WriteAllText(const std::string* pathOrNull, const std::string* contentsOrNull,
                            Encoding, bool append) {
    // Null becomes an empty text here, so the code below needs the pointers just to tell absent
    // from empty in the log.
    const std::string path = pathOrNull ? *pathOrNull : std::string();
    const std::string contents = contentsOrNull ? *contentsOrNull : std::string();
    if (path.empty() || contents.empty()) {
        Logger::LogError("FileTool.WriteAllText(),args Error path:" + path +
                         ",contents:" + contents);
        if (!pathOrNull)
            Logger::LogError("FileTool.WriteAllText(),args Error (path == null)");
        else if (path.empty())
            Logger::LogError("FileTool.WriteAllText(),args Error (path.Length < 1)");
        if (!contentsOrNull)
            Logger::LogError("FileTool.WriteAllText(),args Error (contents == null)");
        else if (contents.empty())
            Logger::LogError("FileTool.WriteAllText(),args Error (contents.Length < 1)");
    }
    // Empty contents are logged above but still stored, so a replacing write empties the file. An
    // empty path ends the call.
    if (path.empty()) return false;
    std::string error;
    return StoreBytes(path, contents.data(), contents.size(), append, &error);
}

std::string FileTool::GetFileContent(const std::string& url, const std::string& defaultValue) {
    std::string error;
    std::optional<std::string> text;
    const std::string scheme = "file://";
    bool plainFile = url.rfind(scheme, 0) == 0 || url.find("://") == std::string::npos;
    // A jar: URL without "://" would otherwise pass as a plain path; it has to go to the readUrl
    // hook.
    if (plainFile && url.rfind("jar:", 0) != 0) {
        std::string path = url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : url;
        // "file:///C:/..." names a drive path on Windows.
        if (path.size() > 3 && path[0] == '/' && path[2] == ':') path = path.substr(1);
        std::string bytes;
        if (ReadWhole(path, &bytes, &error)) text = DecodeText(bytes);
    } else {
        auto hook = GetHooks().readUrl;
        if (hook) {
            try {
                text = hook(url, &error);
            } catch (const std::exception& e) {
                error = e.what();
                text.reset();
            }
        } else {
            error = "no reader for this URL";
        }
    }
    // An empty file still sets text, so it returns an empty string and not defaultValue.
    if (text) {
        Logger::Log("FileTool:GetFileContent() IsExistFile  str_path:" + url +
                    " str_file_content:" + *text);
        return *text;
    }
    Logger::Log("FileTool:GetFileContent() www.error:" + error + ",str_path:" + url);
    Logger::Log("FileTool:GetFileContent() IsExistFile No str_path:" + url +
                " str_file_content:" + defaultValue);
    return defaultValue;
}

bool FileTool::Copy(const std::string& source, const std::string& dest, bool overwrite) {
    try {
        CreateDirectory(dest);
        if (!IsExistFile(source)) {
            // Nothing was copied: report it as a failure, not as success.
            Logger::Log("FileTool:Copy() soucrePath Is not ExistFile soucrePath:" + source);
            return false;
        }
        // Without overwrite an existing target makes copy_file throw, which ends as a logged
        // false.
        fs::copy_file(source, dest,
                      overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError(std::string("FileTool: Copy() e:") + e.what());
        return false;
    }
}

// Resolving against the current folder gives a bare file name the folder part that Copy works
// with. Empty arguments stay empty, and a missing source returns false without a log entry.
bool FileTool::CopyFullPath(const std::string& source, const std::string& dest, bool overwrite) {
    std::error_code ec;
    std::string fullSource = source.empty() ? source : fs::absolute(source, ec).string();
    std::string fullDest = dest.empty() ? dest : fs::absolute(dest, ec).string();
    if (!IsExistFile(fullSource)) return false;
    return Copy(fullSource, fullDest, overwrite);
}

bool FileTool::Move(const std::string& source, const std::string& dest) {
    try {
        bool isDir = IsExistDirectory(source);
        bool isFile = !isDir && IsExistFile(source);
        // Nothing to move counts as success, unlike in Copy.
        if (!isDir && !isFile) return true;
        // Checked up front because rename may silently replace an existing file.
        if (fs::exists(dest)) throw std::runtime_error("The destination already exists: " + dest);
        std::error_code ec;
        fs::rename(source, dest, ec);
        if (ec == std::errc::cross_device_link) {
            // Different file systems: copy the whole tree first. If that throws, the source has
            // not been touched.
            fs::copy(source, dest, fs::copy_options::recursive);
            fs::remove_all(source);
        } else if (ec) {
            throw fs::filesystem_error("move", source, dest, ec);
        }
        return true;
    } catch (const std::exception& e) {
        Logger::LogError(e.what());
        return false;
    }
}

// Give old without its dot: "txt" builds the pattern "*.txt". The new extension may come with or
// without one, and an empty one strips the extension, so "a.b.txt" becomes "a.b".
void FileTool::ReplaceExt(const std::string& root, const std::string& old,
                          const std::string& news) {
    Logger::Log("FileTool.replaceExt,root=" + root + ",old=" + old + ",news=" + news);
    // Collect first, rename later: renaming during the walk could disturb the iterator or make it
    // meet renamed files again.
    std::vector<fs::path> files;
    const std::string pattern = "*." + old;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && MatchPattern(e.path().filename().string(), pattern))
            files.push_back(e.path());
    }
    for (const fs::path& file : files) {
        fs::path target = file;
        std::string ext = news;
        if (!ext.empty() && ext.front() != '.') ext = "." + ext;
        target.replace_extension(ext);
        // When old and new extension are equal the target is the file itself, and the removal
        // below would delete it.
        if (target == file) continue;
        if (fs::is_regular_file(target)) fs::remove(target);
        MoveFileReplacing(file, target);
    }
}

// Merges source into target, subfolder by subfolder, and deletes each source folder once it is
// empty. A failure throws and leaves what was moved so far in the target.
void FileTool::MoveFolderTo(const std::string& source, const std::string& target) {
    fs::create_directories(target);
    // Listed before anything moves, since the loops below change the folder being read.
    std::vector<fs::path> files, dirs;
    for (const auto& e : fs::directory_iterator(source)) {
        if (e.is_directory())
            dirs.push_back(e.path());
        else
            files.push_back(e.path());
    }
    for (const fs::path& file : files) {
        fs::path dest = fs::path(target) / file.filename();
        if (fs::is_regular_file(dest)) {
            fs::path bak = dest;
            // Appends to the full name, so "a.txt" is kept as "a.txt.bak". One backup is held per
            // file; an older one is removed first.
            bak += ".bak";
            if (fs::exists(bak)) fs::remove(bak);
            MoveFileReplacing(dest, bak);
        }
        MoveFileReplacing(file, dest);
    }
    for (const fs::path& dir : dirs)
        MoveFolderTo(dir.string(), (fs::path(target) / dir.filename()).string());
    // remove does not delete a folder with content, so it throws if something is still inside.
    fs::remove(source);
}

// Merges into an existing target folder, but the first file name already taken there throws; files
// copied before that remain.
void FileTool::CopyFolderTo(const std::string& source, const std::string& target) {
    fs::create_directories(target);
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(source)) {
        if (e.is_directory()) {
            dirs.push_back(e.path());
        } else {
            // copy_options::none fails on an existing target file.
            fs::copy_file(e.path(), fs::path(target) / e.path().filename(), fs::copy_options::none);
        }
    }
    for (const fs::path& dir : dirs)
        CopyFolderTo(dir.string(), (fs::path(target) / dir.filename()).string());
}

std::vector<std::string> FileTool::GetAllFilePaths(const std::string& path,
                                                   const std::string& pattern, int option) {
    std::vector<std::string> result;
    try {
        if (IsExistFile(path)) {
            // For a single file the pattern is looked up as plain text anywhere in the path, with
            // no wildcards apart from a lone "*".
            if (pattern == "*" || path.find(pattern) != std::string::npos) result.push_back(path);
        } else if (IsExistDirectory(path)) {
            if (pattern.find('|') != std::string::npos) {
                size_t start = 0;
                while (true) {
                    size_t bar = pattern.find('|', start);
                    // For the last part bar is npos, and substr limits the oversized length to the
                    // end of the text. "*.png|*.jpg" lists all png files first, then the jpg
                    // files; a file matching two parts appears twice.
                    ListMatches(path, pattern.substr(start, bar - start), option, result);
                    if (bar == std::string::npos) break;
                    start = bar + 1;
                }
            } else {
                ListMatches(path, pattern, option, result);
            }
        }
    } catch (const std::exception& e) {
        Logger::LogError(e.what());
        // Matches gathered before the failure are dropped, so a caller does not get a partial
        // list.
        return {};
    }
    return result;
}

// Keeps the order of dirPaths, sorted within each folder, and does not remove duplicates. A folder
// that fails adds nothing while the others are still listed.
std::vector<std::string> FileTool::GetAllFilePaths(const std::vector<std::string>& dirPaths,
                                                   const std::string& pattern, int option) {
    std::vector<std::string> result;
    for (const std::string& p : dirPaths) {
        auto part = GetAllFilePaths(p, pattern, option);
        result.insert(result.end(), part.begin(), part.end());
    }
    return result;
}

// Makes the output folder before calling the hook. Exceptions from the hook reach the caller.
void FileTool::Compress(const std::string& inpath, const std::string& outpath,
                        const Progress& progress) {
    CreateDirectory(outpath);
    auto hook = GetHooks().compress;
    if (!hook) {
        Logger::LogError("FileTool.Compress() no LZMA codec installed");
        return;
    }
    hook(inpath, outpath, progress);
}

// Passes both paths straight to the hook; unlike Compress, it makes no folder for outpath.
void FileTool::DeCompressedBytesAndSave(const std::string& inpath, const std::string& outpath,
                                        const Progress& progress) {
    auto hook = GetHooks().decompress;
    if (!hook) {
        Logger::LogError("FileTool.DeCompressedBytesAndSave() no LZMA codec installed");
        return;
    }
    hook(inpath, outpath, progress);
}

// The pattern has to cover the full name: "txt" does not match "a.txt", "*txt" does.
bool FileTool::MatchPattern(const std::string& name, const std::string& pattern) {
    return MatchAt(name.c_str(), pattern.c_str());
}

}  // namespace Core
