// kiln-map: writes a map's terrain, area and obstacle files from a text description.
//
//   kiln-map build DESCRIPTION.txt OUT_DIR

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "MapDescription.h"

namespace {

constexpr const char* kUsage =
    "usage: kiln-map build DESCRIPTION.txt OUT_DIR\n"
    "Writes OUT_DIR/ID, and OUT_DIR/ID_areaid and OUT_DIR/ID_obstacle when the map has areas\n"
    "or obstacles. See apps/kiln-map/MapDescription.h for the description's lines.\n";

// Writes through a temporary file and renames it, so a failed write leaves no half file.
void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // The temporary sits in the target's folder, so the rename stays within one file system.
    const std::filesystem::path part = file.string() + ".part";
    {
        // Truncating discards what an earlier interrupted run may have left under the same
        // temporary name.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + part.string());
    }
    // The inner block has ended, so the stream is closed before the rename, which replaces an
    // existing target.
    std::filesystem::rename(part, file);
    std::cout << "wrote " << file.string() << " (" << bytes.size() << " bytes)\n";
}

int Build(const std::string& description, const std::string& outDir) {
    // Loading comes first, so a faulty description throws before the output folder is created.
    const MapDescription map = MapDescription::Load(description);
    const std::filesystem::path dir(outDir);
    std::filesystem::create_directories(dir);
    Write(dir / map.name, map.TerrainBytes());
    // An empty result means the map has no such data, and that file is not written.
    if (auto area = map.AreaBytes()) Write(dir / (map.name + "_areaid"), *area);
    if (auto obstacles = map.ObstacleBytes()) Write(dir / (map.name + "_obstacle"), *obstacles);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    // A bad command line returns 2, while an exception from the build returns 1, so scripts can
    // tell them apart.
    if (args.size() != 3 || args[0] != "build") {
        std::cerr << kUsage;
        return 2;
    }
    try {
        return Build(args[1], args[2]);
    } catch (const std::exception& e) {
        std::cerr << "kiln-map: " << e.what() << "\n";
        return 1;
    }
}
