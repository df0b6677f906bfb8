#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleWriter.h"

namespace kiln::test {

// Writes fixture bundles from C++ in tests. Every step throws std::runtime_error with the
// writer's error text when it fails, so a broken fixture fails the test with a clear message.
class BundleBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit BundleBuilder(std::string identity, bool sceneBundle = false);

    BundleBuilder& Dependency(std::string identity);
    BundleBuilder& Text(std::string name, std::string_view text);
    BundleBuilder& Texture(std::string name, Bytes imageBytes, std::string format = "RGBA32");
    BundleBuilder& Template(std::string name, const nlohmann::json& object);
    BundleBuilder& Scene(const nlohmann::json& description);

    // The writer itself, for the kinds without a shortcut.
    kiln::engine::BundleWriter& Writer() { return m_writer; }

    Bytes Build() const;
    void WriteTo(const std::filesystem::path& path) const;

    // A small PNG of the given size, pixel (x, y) = (x*16, y*16, 128, 255).
    static Bytes MakePng(int width, int height);
    // A small baseline JPEG of the given size, mid grey.
    static Bytes MakeJpeg(int width, int height);

private:
    kiln::engine::BundleWriter m_writer;
};

// The outcome of running a program.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built kiln-bundle tool with these arguments and collects its output.
ToolRun RunKilnBundle(const std::vector<std::string>& args);

}  // namespace kiln::test
