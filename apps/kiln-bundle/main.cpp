// kiln-bundle: builds content bundle files from a JSON manifest and lists their contents.
//
//   kiln-bundle build MANIFEST.json OUT.kiln3d
//   kiln-bundle list FILE [--offset N]

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "BundleManifest.h"
#include "engine/bundle/BundleReader.h"

namespace {

constexpr const char* kUsage =
    "usage: kiln-bundle build MANIFEST.json OUT.kiln3d\n"
    "       kiln-bundle list FILE [--offset N]\n";

int Fail(const std::string& message) {
    std::cerr << "kiln-bundle: " << message << "\n";
    return 1;
}

int Build(const std::string& manifest, const std::string& out) {
    auto writer = BundleManifest::Load(manifest);
    if (!writer) return Fail(writer.Error());
    if (auto status = writer->WriteToFile(out); !status) return Fail(status.Error());
    std::cout << "wrote " << out << " (" << writer->AssetCount()
              << (writer->IsSceneBundle() ? " scenes" : " assets") << ")\n";
    return 0;
}

int List(const std::string& file, std::uint64_t offset) {
    auto reader = kiln::engine::BundleReader::OpenFile(file, offset);
    if (!reader) return Fail(reader.Error());
    std::cout << "identity\t" << reader->Identity() << "\n";
    std::cout << "type\t" << (reader->IsSceneBundle() ? "scene" : "asset") << "\n";
    for (const std::string& dependency : reader->Dependencies()) {
        std::cout << "dependency\t" << dependency << "\n";
    }
    for (const kiln::engine::BundleEntry& entry : reader->Entries()) {
        std::cout << "asset\t" << entry.name << "\t" << kiln::engine::AssetKindName(entry.kind)
                  << "\t" << entry.size << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "list") return List(args[1], 0);
    if (args.size() == 4 && args[0] == "list" && args[2] == "--offset") {
        std::uint64_t offset = 0;
        const std::string& text = args[3];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
        if (error != std::errc() || end != text.data() + text.size()) {
            return Fail("--offset needs a byte count (a whole number of 0 or more), got \"" + text +
                        "\"");
        }
        return List(args[1], offset);
    }
    std::cerr << kUsage;
    return 1;
}
