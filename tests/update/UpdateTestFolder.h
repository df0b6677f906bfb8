#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder below the system's temporary folder, removed with everything in it.
class UpdateTestFolder {
public:
    UpdateTestFolder();
    ~UpdateTestFolder();
    UpdateTestFolder(const UpdateTestFolder&) = delete;
    UpdateTestFolder& operator=(const UpdateTestFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& relative) const {
        return (m_path / relative).string();
    }

    // Writes a file (creating its folders) and reads one back.
    void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& data) const;
    void WriteFile(const std::string& relative, const std::string& text) const;
    std::vector<std::uint8_t> ReadFile(const std::string& relative) const;
    std::string ReadText(const std::string& relative) const;

    // Every regular file below `folder`, as "relative path -> content", for comparing trees.
    static std::vector<std::pair<std::string, std::string>> Snapshot(
        const std::filesystem::path& folder);

private:
    std::filesystem::path m_path;
};
