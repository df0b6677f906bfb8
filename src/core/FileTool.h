#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Core {

// Static file and folder helpers. Most operations never throw: they log what went wrong
// (Logger.LogError) and return a neutral value (false, none, 0, an empty list). ReplaceExt,
// MoveFolderTo and CopyFolderTo pass failures on to the caller as exceptions
// (std::filesystem::filesystem_error or std::runtime_error).
//
// Whole-file writes that replace a file write a temporary file beside it and rename it over
// the target, so a failed write never leaves a half-written or stale-tailed file behind.
//
// "Absent" arguments of the script interface (nil) arrive here as empty texts.
class FileTool {
public:
    // Text encodings of the text operations; UTF-8 without a byte-order mark is the default.
    enum class Encoding { UTF8 };
    static constexpr Encoding utf8 = Encoding::UTF8;

    // Search options of GetAllFilePaths: 0 the folder itself, 1 with all its subfolders.
    enum SearchOption : int { TopDirectoryOnly = 0, AllDirectories = 1 };

    struct FileInfo {
        std::string path;
        bool exists = false;
        int64_t length = 0;
    };

    // Receives progress of Compress / DeCompressedBytesAndSave (processed, total bytes).
    using Progress = std::function<void(int64_t, int64_t)>;

    // Services that need the engine or other layers; the integration fills them in.
    struct Hooks {
        // Android: asks the activity's "isAssetExists" whether the package holds the file.
        std::function<bool(const std::string& packagePath)> isAssetExists;
        // Reads a URL that is not a plain file (jar: URLs of the installed package, web URLs);
        // returns the text, or none with *error set.
        std::function<std::optional<std::string>(const std::string& url, std::string* error)>
            readUrl;
        // LZMA file-to-file codecs.
        std::function<void(const std::string& in, const std::string& out, const Progress&)>
            compress;
        std::function<void(const std::string& in, const std::string& out, const Progress&)>
            decompress;
    };
    static void SetHooks(Hooks hooks);
    static Hooks GetHooks();

    static bool IsExistDirectory(const std::string& dir);
    static bool IsExistFile(const std::string& path);
    // With a non-empty packagePath asks the installed package (hook); else the file test.
    static bool IsExistFile(const std::string& path, const std::string& packagePath);
    // The text contains "://".
    static bool IsAbsolutePath(const std::string& path);

    static void DeleteFile(const std::string& path);
    static bool DeleteDirectory(const std::string& dir, bool recursive);
    // Creates the folder part of a file path when it is not empty and missing; returns the
    // created folder, none when nothing was created.
    static std::optional<std::string> CreateDirectory(const std::string& filePath);

    static std::optional<FileInfo> GetFileInfo(const std::string& path);
    static int64_t GetFileSize(const std::string& path);

    static std::optional<std::vector<uint8_t>> ReadBytesFromFile(const std::string& path);
    static bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& data,
                                 bool append);
    static std::optional<std::string> ReadAllText(const std::string& path,
                                                  Encoding encoding = utf8);
    static bool WriteAllText(const std::string& path, const std::string& contents,
                             Encoding encoding = utf8, bool append = false);
    // The same with an absent path or contents (null), as the scripts may pass them: an absent
    // one is reported as such ("(path == null)", "(contents == null)") and counts as empty.
    static bool WriteAllText(const std::string* path, const std::string* contents,
                             Encoding encoding, bool append);
    // Whole text of a file:// URL or plain path; other URLs through the readUrl hook.
    static std::string GetFileContent(const std::string& url, const std::string& defaultValue);

    static bool Copy(const std::string& source, const std::string& dest, bool overwrite);
    static bool CopyFullPath(const std::string& source, const std::string& dest, bool overwrite);
    static bool Move(const std::string& source, const std::string& dest);
    static void ReplaceExt(const std::string& root, const std::string& old,
                           const std::string& news);
    static void MoveFolderTo(const std::string& source, const std::string& target);
    static void CopyFolderTo(const std::string& source, const std::string& target);

    static std::vector<std::string> GetAllFilePaths(const std::string& path,
                                                    const std::string& pattern, int option);
    static std::vector<std::string> GetAllFilePaths(const std::vector<std::string>& dirPaths,
                                                    const std::string& pattern, int option);

    static void Compress(const std::string& inpath, const std::string& outpath,
                         const Progress& progress);
    static void DeCompressedBytesAndSave(const std::string& inpath, const std::string& outpath,
                                         const Progress& progress);

    // File-name wildcard match: '*' any run, '?' one character.
    static bool MatchPattern(const std::string& name, const std::string& pattern);
};

}  // namespace Core
