#pragma once

// What the fuzz targets share (not a target itself: targets are the fuzz_*.cpp files).
//
// Every target keeps its helpers in an anonymous namespace: the unit tests link all targets
// into one program to replay their kept inputs (see fuzz/README.md).

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Logger.h"
#include "update/UpdateLog.h"

namespace kiln::fuzz {

// Sends the shell's logs nowhere: a target runs thousands of inputs a second.
inline void Quiet() {
    Logger::SetSink([](Logger::LogType, const std::string&) {});
    UpdateLog::SetSink([](UpdateLog::Level, const std::string&) {});
}

// A fault the sanitizers cannot see: report it and stop, so the fuzzer keeps the input.
[[noreturn]] inline void Violation(const std::string& what) {
    std::fprintf(stderr, "kiln fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// A folder of the target's own for unpackers to write into, and the checks made after each
// input. Layout below root():
//   input.bin      the input, written by Input()
//   outside/       a folder the target's links point to: nothing may ever change in it
//   target/        where the unpacker writes; it starts as a fixed tree holding a file where a
//                  folder could be asked for ("pre/file.txt"), a folder where a file could go
//                  ("dir/"), a link to a folder outside ("link") and a link to a file outside
//                  ("cfg.txt")
// After each input Check(failed) makes sure nothing else appeared beside the target (no staging
// folder or file left behind, nothing written past the target's edge), that nothing outside
// changed, and, when the unpack failed, that the target is exactly as it was; then it lays the
// target anew.
class Sandbox {
public:
    explicit Sandbox(const std::string& name)
        : m_root(std::filesystem::temp_directory_path() /
                 ("kiln-fuzz-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "outside");
        std::ofstream(m_root / "outside" / "real.txt") << "real";
        Lay();
        m_outside = Snapshot(m_root / "outside");
        m_initial = Snapshot(Target());
    }
    ~Sandbox() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Target() const { return m_root / "target"; }

    // Writes the input to root()/input.bin and returns its path.
    std::string Input(std::span<const std::uint8_t> bytes) const {
        const std::filesystem::path path = m_root / "input.bin";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    void Check(bool failed) {
        std::vector<std::string> beside;
        for (const auto& entry : std::filesystem::directory_iterator(m_root))
            beside.push_back(entry.path().filename().string());
        std::sort(beside.begin(), beside.end());
        beside.erase(std::remove(beside.begin(), beside.end(), "input.bin"), beside.end());
        if (beside != std::vector<std::string>{"outside", "target"}) {
            std::string names;
            for (const auto& n : beside) names += " " + n;
            Violation("something was left beside the target:" + names);
        }
        if (Snapshot(m_root / "outside") != m_outside) Violation("a write reached outside");
        if (failed && Snapshot(Target()) != m_initial) {
            Violation("a failed unpack changed its target");
        }
        if (!failed) Lay();
    }

private:
    using Tree = std::vector<std::pair<std::string, std::string>>;

    // Every entry below `folder` without following links: kind and content or link text.
    static Tree Snapshot(const std::filesystem::path& folder) {
        Tree tree;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = std::filesystem::relative(it->path(), folder).string();
            if (it->is_symlink()) {
                tree.emplace_back(name,
                                  "link:" + std::filesystem::read_symlink(it->path()).string());
            } else if (it->is_directory()) {
                tree.emplace_back(name, "folder");
            } else {
                std::ifstream in(it->path(), std::ios::binary);
                tree.emplace_back(name, "file:" + std::string(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>()));
            }
        }
        std::sort(tree.begin(), tree.end());
        return tree;
    }

    void Lay() const {
        namespace fs = std::filesystem;
        const fs::path target = Target();
        fs::remove_all(target);
        fs::create_directories(target / "pre");
        fs::create_directories(target / "dir");
        std::ofstream(target / "keep.txt") << "keep";
        std::ofstream(target / "pre" / "file.txt") << "old";
        std::ofstream(target / "dir" / "kept.txt") << "kept";
        fs::create_directory_symlink(m_root / "outside", target / "link");
        fs::create_symlink(m_root / "outside" / "real.txt", target / "cfg.txt");
    }

    std::filesystem::path m_root;
    Tree m_outside;
    Tree m_initial;
};

// Reads the input front to back: small choices first, the rest as a whole.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }
    // Up to the next `separator` (dropped), or the rest.
    std::string Text(char separator) {
        std::string text;
        while (m_at < m_size && m_data[m_at] != static_cast<std::uint8_t>(separator))
            text += static_cast<char>(m_data[m_at++]);
        if (m_at < m_size) ++m_at;
        return text;
    }
    std::span<const std::uint8_t> Rest() {
        std::span<const std::uint8_t> rest(m_data + m_at, m_size - m_at);
        m_at = m_size;
        return rest;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace kiln::fuzz
