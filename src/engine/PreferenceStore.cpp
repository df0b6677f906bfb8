/*
 * Holds the preferences as one JSON object in memory and moves it to and from disk. Setters and
 * deletes change only m_values and raise m_dirty; the file changes in Save alone. Save writes a
 * temporary file, flushes it, renames it over the target and then flushes the folder, and that
 * order is what protects the old contents.
 */
#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace kiln::engine {

namespace fs = std::filesystem;

namespace {

// Writes all of `data` to `path` and flushes it to the disk.
bool WriteDurably(const std::string& path, const std::string& data, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < data.size()) {
        // write() may take only part of the data, so the loop goes on from `done`; after EINTR
        // nothing was written and the same piece is tried again.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = "cannot flush " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Some file systems report a failed write only at close, so an error here fails the save
    // before the rename can happen.
    if (::close(fd) != 0) {
        error = "cannot close " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A rename changes the folder's entry, not the file, so the folder needs its own flush to keep the
// new name after a power loss. Errors are ignored, as the rename has already taken place.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

PreferenceStore::PreferenceStore(std::string filePath) : m_path(std::move(filePath)) {}

bool PreferenceStore::Load() {
    // Starts from an empty store, so unsaved changes are dropped and a failed read leaves no old
    // values behind.
    m_values = nlohmann::json::object();
    m_dirty = false;
    if (m_path.empty()) return true;
    std::error_code ec;
    fs::remove(m_path + ".tmp", ec);  // left by a cut-off save; the main file is intact
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return true;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        // Caught just below, so valid JSON of another kind, such as an array, is logged and
        // reported like a parse error.
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        m_values = std::move(j);
        return true;
    } catch (const std::exception& e) {
        Log::Error("PreferenceStore:Load() cannot read " + m_path + ": " + e.what());
        return false;
    }
}

bool PreferenceStore::Save() {
    if (m_path.empty()) return false;
    fs::path target(m_path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = m_path + ".tmp";
    std::string error;
    if (!WriteDurably(tmp, m_values.dump(1), error)) {
        Log::Error("PreferenceStore:Save() " + error);
        fs::remove(tmp, ec);
        return false;
    }
    if (::rename(tmp.c_str(), m_path.c_str()) != 0) {
        Log::Error("PreferenceStore:Save() cannot rename " + tmp + " to " + m_path + ": " +
                   std::strerror(errno));
        fs::remove(tmp, ec);
        return false;
    }
    SyncFolder(target.parent_path());
    // Reached only on success; after a failed save the store stays dirty, and the player's
    // shutdown tries again.
    m_dirty = false;
    return true;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    m_values[std::string(key)] = value;
    m_dirty = true;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_number_integer()) return defaultValue;
    return it->get<int>();
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // Kept as a JSON floating-point number, so 2.0f is written as 2.0 and not 2. GetFloat relies
    // on this, since it turns down integers after a reload.
    m_values[std::string(key)] = static_cast<double>(value);
    m_dirty = true;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_number_float()) return defaultValue;
    return it->get<float>();
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    m_values[std::string(key)] = std::string(value);
    m_dirty = true;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    // Deleting an absent key leaves m_dirty alone, so it causes no save; DeleteAll marks the store
    // dirty even when it was empty.
    if (it != m_values.end()) {
        m_values.erase(it);
        m_dirty = true;
    }
}

void PreferenceStore::DeleteAll() {
    m_values = nlohmann::json::object();
    m_dirty = true;
}

}  // namespace kiln::engine
