#include "update/StagingFolder.h"

#include <atomic>
#include <cctype>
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

void StagingFolder::Commit() {
    fs::create_directories(m_target);
    for (const std::string& dir : m_dirs) fs::create_directories(TargetPath(dir));
    for (const std::string& relative : m_files) {
        fs::path to = TargetPath(relative);
        fs::create_directories(to.parent_path());
        std::error_code ec;
        fs::rename(m_staging / fs::path(relative), to, ec);
        if (ec) {
            throw std::runtime_error("cannot move unpacked file into place '" + to.string() +
                                     "': " + ec.message());
        }
    }
    if (m_created) {
        std::error_code ec;
        fs::remove_all(m_staging, ec);
        m_created = false;
    }
}
