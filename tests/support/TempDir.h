#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
//
//   TempDir dir;
//   dir.Write("a/b.txt", "text");            // makes "a" too
//   std::string text = dir.Read("a/b.txt");
class TempDir {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Regular files of a folder tree as (relative path with '/', content), sorted by path.
    using Files = std::vector<std::pair<std::string, std::string>>;

    explicit TempDir(std::string_view prefix = "kiln-test-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The path of a file inside the folder (not created).
    std::filesystem::path File(std::string_view relative) const { return m_path / relative; }
    // Writes a file (binary, replacing), making its folders; returns its path.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const;
    std::filesystem::path Write(std::string_view relative, const Bytes& content) const;
    // The whole content of a file; empty when it cannot be read.
    std::string Read(std::string_view relative) const;
    Bytes ReadBytes(std::string_view relative) const;

    // The names of the entries directly in the folder (files and folders), sorted: what a
    // step left beside its target.
    std::vector<std::string> Names() const;

    static std::string ReadFile(const std::filesystem::path& path);
    // Every regular file below `folder` (none when it does not exist), for comparing trees.
    static Files Snapshot(const std::filesystem::path& folder);

private:
    std::filesystem::path m_path;
};

}  // namespace kiln::test
