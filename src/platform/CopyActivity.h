#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Core {
class Threader;
}

// The Android activity's content copy, as the first-run unpacker reaches it: StartCopy copies
// the content files the package carries into a folder on a background thread and returns at
// once; GetCopyStatus and GetCopyNum report on it. The source name "And" is the package's
// installed streaming-files folder (AssetConst::localStreamURI). Each file reaches its target
// whole (a temporary file, then a rename) or not at all.
class CopyActivity {
public:
    // The activity the platform bridge names as the current one.
    static CopyActivity* Current();

    ~CopyActivity();

    void StartCopy(const std::string& source, const std::string& target);
    // "ok" once the copy has finished, empty while it runs (or before it started), any other
    // text is the error that ended it.
    std::string GetCopyStatus() const;
    std::int32_t GetCopyNum() const;

private:
    struct Run;
    std::shared_ptr<Run> _run;
};
