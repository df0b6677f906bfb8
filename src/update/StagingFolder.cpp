#include "update/StagingFolder.h"

#include <atomic>
#include <cctype>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::runtime_error Refused(const std::string& entryPath, const char* why) {
    return std::runtime_error("refused archive entry '" + entryPath + "': " + why);
}

std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    return std::to_string(device()) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

StagingFolder::StagingFolder(const std::string& target) {
    fs::path path = fs::absolute(fs::path(target)).lexically_normal();
    if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) {
        path = path.parent_path();
    }
    m_target = path;
    std::string name = path.filename().string();
    if (name.empty()) name = "root";
    m_staging = path.parent_path() / ("." + name + ".unpack-" + UniqueSuffix());
}

StagingFolder::~StagingFolder() {
    if (m_created) {
        std::error_code ec;
        fs::remove_all(m_staging, ec);
    }
}

std::string StagingFolder::CheckEntryPath(const std::string& entryPath, bool leadingSeparator) {
    if (entryPath.find('\0') != std::string::npos) throw Refused(entryPath, "NUL byte in path");
    std::string path = entryPath;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    std::size_t start = 0;
    if (leadingSeparator && !path.empty() && path[0] == '/') start = 1;
    if (start < path.size() && path[start] == '/') throw Refused(entryPath, "absolute path");
    std::string relative;
    bool first = true;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") throw Refused(entryPath, "'..' leads outside the output folder");
        if (first && part.size() >= 2 && part[1] == ':' &&
            std::isalpha(static_cast<unsigned char>(part[0]))) {
            throw Refused(entryPath, "drive letter in path");
        }
        first = false;
        if (!relative.empty()) relative += '/';
        relative += part;
    }
    if (relative.empty()) throw Refused(entryPath, "path names no file");
    return relative;
}

void StagingFolder::EnsureStaging() {
    if (m_created) return;
    fs::create_directories(m_staging);
    m_created = true;
}

fs::path StagingFolder::Stage(const std::string& relative) {
    EnsureStaging();
    fs::path staged = m_staging / fs::path(relative);
    fs::create_directories(staged.parent_path());
    if (m_fileSet.insert(relative).second) m_files.push_back(relative);
    return staged;
}

void StagingFolder::StageDirectory(const std::string& relative) {
    m_dirs.push_back(relative);
}

bool StagingFolder::IsStaged(const std::string& relative) const {
    return m_fileSet.count(relative) > 0;
}

bool StagingFolder::TargetExists(const std::string& relative) const {
    std::error_code ec;
    return fs::exists(TargetPath(relative), ec);
}

fs::path StagingFolder::TargetPath(const std::string& relative) const {
    return m_target / fs::path(relative);
}

// Checks that `relative` can be put into the target without writing through anything already
// there: every folder on the way is missing or a real folder (a symbolic link inside the
// target is never followed), and the last part is missing or of the same kind.
void StagingFolder::CheckDestination(const std::string& relative, bool isFile) const {
    fs::path at = m_target;
    fs::path shown;
    const fs::path path(relative);
    for (auto part = path.begin(); part != path.end(); ++part) {
        at /= *part;
        shown /= *part;
        const bool last = std::next(part) == path.end();
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (status.type() == fs::file_type::not_found) return;  // nothing further down exists
        if (ec) {
            throw std::runtime_error("cannot check '" + at.string() + "': " + ec.message());
        }
        if (last && isFile) {
            if (fs::is_directory(status)) {
                throw std::runtime_error("cannot put the file '" + relative +
                                         "' into place: the target holds a folder '" +
                                         shown.generic_string() + "'");
            }
            return;  // a file or link there is replaced, never written through
        }
        if (fs::is_symlink(status)) {
            throw std::runtime_error("cannot put '" + relative + "' into place: '" +
                                     shown.generic_string() +
                                     "' is a symbolic link inside the target");
        }
        if (!fs::is_directory(status)) {
            throw std::runtime_error("cannot put '" + relative + "' into place: '" +
                                     shown.generic_string() + "' is a file in the target");
        }
    }
}

void StagingFolder::Commit() {
    // Every destination is checked before the first move, so the usual refusals leave the
    // target untouched; anything that still fails part way is rolled back below.
    for (const std::string& dir : m_dirs) {
        for (fs::path prefix; const auto& part : fs::path(dir)) {
            prefix /= part;
            if (m_fileSet.count(prefix.generic_string())) {
                throw std::runtime_error("cannot put the folder '" + dir +
                                         "' into place: the archive also holds the file '" +
                                         prefix.generic_string() + "'");
            }
        }
        CheckDestination(dir, false);
    }
    for (const std::string& relative : m_files) CheckDestination(relative, true);

    struct Moved {
        fs::path staged, to, replaced;  // `replaced` is empty when nothing was there
    };
    std::vector<fs::path> createdDirs;
    std::vector<Moved> moved;
    const fs::path backups = m_staging.string() + ".replaced";
    bool backupsMade = false;
    auto makeDirs = [&](const fs::path& dir) {
        std::vector<fs::path> missing;
        for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
            std::error_code ec;
            if (fs::symlink_status(p, ec).type() != fs::file_type::not_found) break;
            missing.push_back(p);
            if (p == p.parent_path()) break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            fs::create_directory(*it);
            createdDirs.push_back(*it);
        }
    };
    try {
        makeDirs(m_target);
        for (const std::string& dir : m_dirs) makeDirs(TargetPath(dir));
        for (const std::string& relative : m_files) {
            Moved move{m_staging / fs::path(relative), TargetPath(relative), {}};
            makeDirs(move.to.parent_path());
            std::error_code ec;
            if (fs::symlink_status(move.to, ec).type() != fs::file_type::not_found) {
                // What is there moves aside first, so a rollback can put it back.
                move.replaced = backups / fs::path(relative);
                fs::create_directories(move.replaced.parent_path());
                backupsMade = true;
                fs::rename(move.to, move.replaced);
            }
            fs::rename(move.staged, move.to, ec);
            if (ec) {
                if (!move.replaced.empty()) fs::rename(move.replaced, move.to);
                throw std::runtime_error("cannot move unpacked file into place '" +
                                         move.to.string() + "': " + ec.message());
            }
            moved.push_back(std::move(move));
        }
    } catch (...) {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            std::error_code ec;
            fs::rename(it->to, it->staged, ec);
            if (!it->replaced.empty()) fs::rename(it->replaced, it->to, ec);
        }
        for (auto it = createdDirs.rbegin(); it != createdDirs.rend(); ++it) {
            std::error_code ec;
            fs::remove(*it, ec);  // only ever empty folders made here
        }
        if (backupsMade) {
            std::error_code ec;
            fs::remove_all(backups, ec);
        }
        throw;
    }
    if (backupsMade) {
        std::error_code ec;
        fs::remove_all(backups, ec);
    }
    if (m_created) {
        std::error_code ec;
        fs::remove_all(m_staging, ec);
        m_created = false;
    }
}
