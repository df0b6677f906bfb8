#include "UpdateTestFolder.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

UpdateTestFolder::UpdateTestFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    m_path = fs::temp_directory_path() /
             ("kiln-test-" + std::to_string(device()) + "-" + std::to_string(counter++));
    fs::create_directories(m_path);
}

UpdateTestFolder::~UpdateTestFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void UpdateTestFolder::WriteFile(const std::string& relative,
                                 const std::vector<std::uint8_t>& data) const {
    fs::path path = m_path / relative;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    if (!file) throw std::runtime_error("UpdateTestFolder: cannot write " + path.string());
}

void UpdateTestFolder::WriteFile(const std::string& relative, const std::string& text) const {
    WriteFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::uint8_t> UpdateTestFolder::ReadFile(const std::string& relative) const {
    std::string text = ReadText(relative);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string UpdateTestFolder::ReadText(const std::string& relative) const {
    std::ifstream file(m_path / relative, std::ios::binary);
    if (!file) throw std::runtime_error("UpdateTestFolder: cannot read " + relative);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

std::vector<std::pair<std::string, std::string>> UpdateTestFolder::Snapshot(
    const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream out;
        out << file.rdbuf();
        files.emplace_back(fs::relative(entry.path(), folder).generic_string(), out.str());
    }
    std::sort(files.begin(), files.end());
    return files;
}
