// kiln-bundle: builds content bundle files from a JSON manifest and lists their contents.
//
//   kiln-bundle build MANIFEST.json OUT.kiln3d
//   kiln-bundle list FILE [--offset N]
//   kiln-bundle disguise FOLDER --config SCENE.json --record DIR [...]
//   kiln-bundle randomize FOLDER --words FILE --work DIR
//   kiln-bundle [build|list|disguise|randomize] --help

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "BundleManifest.h"
#include "Disguise.h"
#include "engine/bundle/BundleReader.h"

namespace {

constexpr const char* kUsage =
    "usage: kiln-bundle build MANIFEST.json OUT.kiln3d\n"
    "       kiln-bundle list FILE [--offset N]\n"
    "       kiln-bundle disguise FOLDER --config SCENE.json --record DIR [...]\n"
    "       kiln-bundle randomize FOLDER --words FILE --work DIR\n"
    "       kiln-bundle [build|list|disguise|randomize] --help\n";

constexpr const char* kBuildHelp =
    "usage: kiln-bundle build MANIFEST.json OUT.kiln3d\n"
    "\n"
    "Writes the content bundle that the JSON manifest describes (docs/bundle-format.md): its\n"
    "identity, dependencies and assets, or its scenes. File paths in the manifest are relative\n"
    "to the manifest's folder. Nothing is left at OUT when it fails.\n";

constexpr const char* kListHelp =
    "usage: kiln-bundle list FILE [--offset N]\n"
    "\n"
    "Prints the bundle's identity, type, dependencies and assets (name, kind, size), one a\n"
    "line. --offset N reads a bundle that starts N bytes into FILE.\n";

constexpr const char* kHelp =
    "usage: kiln-bundle build MANIFEST.json OUT.kiln3d\n"
    "       kiln-bundle list FILE [--offset N]\n"
    "       kiln-bundle disguise FOLDER --config SCENE.json --record DIR [...]\n"
    "       kiln-bundle randomize FOLDER --words FILE --work DIR\n"
    "\n"
    "Builds content bundle files from a JSON manifest and lists their contents; disguises or\n"
    "randomly places a package's installed bundles at build time.\n"
    "kiln-bundle build --help and kiln-bundle list --help tell more. Exit codes: 0 success,\n"
    "1 failure (the message says why).\n";

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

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
    if (!args.empty() && (IsHelp(args[0]) || args[0] == "help")) {
        std::cout << kHelp;
        return 0;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        if (!IsHelp(args[i])) continue;
        if (args[0] == "build") {
            std::cout << kBuildHelp;
            return 0;
        }
        if (args[0] == "list") {
            std::cout << kListHelp;
            return 0;
        }
        if (args[0] == "disguise") {
            std::cout << kDisguiseHelp;
            return 0;
        }
        if (args[0] == "randomize") {
            std::cout << kRandomizeHelp;
            return 0;
        }
    }
    if (!args.empty() && args[0] == "disguise") return RunDisguise(args);
    if (!args.empty() && args[0] == "randomize") return RunRandomize(args);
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
