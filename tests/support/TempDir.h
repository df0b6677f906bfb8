#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kiln::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
//
//   TempDir dir;
//   dir.Write("a/b.txt", "text");            // makes "a" too
//   std::string text = dir.Read("a/b.txt");
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "kiln-test-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The path of a file inside the folder (not created).
    std::filesystem::path File(std::string_view relative) const { return m_path / relative; }
    // Writes a file (binary, replacing), making its folders; returns its path.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const;
    // The whole content of a file; empty when it cannot be read.
    std::string Read(std::string_view relative) const;

    static std::string ReadFile(const std::filesystem::path& path);

private:
    std::filesystem::path m_path;
};

}  // namespace kiln::test
