#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Extracts a RAR archive (read through libarchive) into a folder, with progress. One instance
// per extraction: once an extraction completed the instance refuses further work.
// Extraction is all-or-nothing (staged beside the output folder, moved into place at the end);
// entries whose path would leave the output folder, and link or device entries, are refused
// with an error. Errors throw std::runtime_error.
class RarCompress {
public:
    using Progress = std::function<void(std::int32_t done, std::int32_t total)>;

    Progress progresAction;
    std::int32_t maxSize = 0;
    std::int64_t curSize = 0;
    bool isDone = false;

    // `sleep`: pause in ms after each extracted file (0 for none). `filepaths` receives each
    // file entry's relative path.
    void DeCompress(const std::string& upkfilepath, const std::string& outputpath,
                    const Progress& progress, int sleep, bool isOverWrite,
                    std::vector<std::string>* filepaths);

    // Ends the progress reports of the running extraction; callable from any thread.
    void Stop() { _isStop.store(true); }

    // True while an extraction writes the bundle `file` (cache root + file + ".kiln3d").
    static bool IsFileDeCompressing(const std::string& file);
    // Full path of the file being written at this moment; empty when none.
    static std::string CurCompressFile();
    // The download cache's root used by IsFileDeCompressing (the asset constants set it).
    static void SetLocalCacheURI(const std::string& uri);

private:
    static void SetCurCompressFile(const std::string& path);

    std::atomic<bool> _isStop{false};
};
