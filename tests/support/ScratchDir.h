#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace kiln::test {

// A fresh folder under the system temporary folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("kiln_test_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string Path() const { return _path.string(); }
    std::string File(const std::string& rel) const { return (_path / rel).string(); }

    // Writes `content` to `rel` (folders created) and returns the full path.
    std::string Write(const std::string& rel, const std::string& content) const {
        auto p = _path / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path _path;
};

}  // namespace kiln::test
