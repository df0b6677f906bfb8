/*
 * Copies a folder tree in a background job while callers poll its progress. Each StartCopy makes a
 * fresh Run, which the job holds by shared pointer, so the job works without touching the
 * CopyActivity itself. The status text is guarded by the Run's mutex and the file count is atomic.
 */
#include "platform/CopyActivity.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "assets/AssetConst.h"
#include "core/Threader.h"

struct CopyActivity::Run {
    std::atomic<std::int32_t> copied{0};
    mutable std::mutex mutex;
    std::string status;
    std::shared_ptr<Core::Threader::Thread> thread;

    void Finish(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        status = text;
    }
};

namespace {

namespace fs = std::filesystem;

// Returns an empty text on success, otherwise the error that becomes the run's status.
std::string CopyOne(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) return "cannot make " + to.parent_path().string() + ": " + ec.message();
    // The temporary file lies beside its target, so the rename stays within one folder.
    const fs::path tmp = to.string() + ".tmp";
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return "cannot copy " + from.string() + ": " + ec.message();
    }
    fs::rename(tmp, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return "cannot replace " + to.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace

CopyActivity* CopyActivity::Current() {
    static CopyActivity activity;
    return &activity;
}

CopyActivity::~CopyActivity() {
    if (_run && _run->thread) Core::Threader::Remove(_run->thread);
}

void CopyActivity::StartCopy(const std::string& source, const std::string& target) {
    // The earlier thread is removed first; from then on polling reads the new run, with an empty
    // status and a count of 0.
    if (_run && _run->thread) Core::Threader::Remove(_run->thread);
    auto run = std::make_shared<Run>();
    _run = run;
    const std::string from = source == "And" ? AssetConst::localStreamURI : source;
    auto job = Core::Threader::MakeJob([run, from, target] {
        std::error_code ec;
        std::vector<fs::path> files;
        // The list is completed before the first copy, so a listing error ends the run with
        // nothing copied.
        for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_regular_file(ec)) files.push_back(it->path());
        }
        if (ec) {
            run->Finish("cannot list " + from + ": " + ec.message());
            return;
        }
        for (const auto& file : files) {
            // A stop request is noticed between files, not in the middle of one.
            if (Core::Threader::IsStopRequested()) {
                run->Finish("copy stopped");
                return;
            }
            // With source /a and target /b, the file /a/x/y.bin lands at /b/x/y.bin.
            const fs::path rel = fs::relative(file, from, ec);
            const std::string failure = CopyOne(file, fs::path(target) / rel);
            if (!failure.empty()) {
                run->Finish(failure);
                return;
            }
            run->copied.fetch_add(1);
        }
        run->Finish("ok");
    });
    run->thread = Core::Threader::RunFunc(job, true);
}

std::string CopyActivity::GetCopyStatus() const {
    if (!_run) return {};
    std::lock_guard<std::mutex> lock(_run->mutex);
    return _run->status;
}

std::int32_t CopyActivity::GetCopyNum() const {
    return _run ? _run->copied.load() : 0;
}
