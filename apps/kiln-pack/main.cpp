// kiln-pack: writes a content pack (the update's patch and split packs) from a folder.
//
//   kiln-pack FOLDER OUT
//
// Every file below FOLDER goes into the pack OUT, its entry path relative to FOLDER, each entry
// compressed as an LZ4 block (the "lz4" pack mode of the platform rows). The pack is written
// beside OUT first and renamed over it, so OUT is either the old file or the whole new pack.
// Exit codes: 0 written; 1 FOLDER is missing or holds no file, or writing failed; 2 a bad
// command line.

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "update/LZ4Helper.h"
#include "update/PackFolder.h"

namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "Usage: kiln-pack FOLDER OUT\n"
    "\n"
    "Packs every file below FOLDER into the content pack OUT (entries compressed with LZ4).\n";

int Fail(const std::string& message) {
    std::fprintf(stderr, "kiln-pack: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3 || !*argv[1] || !*argv[2]) {
        std::fprintf(stderr, "kiln-pack: give a folder and a pack file\n\n%s", kUsage);
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Fail("no folder " + folder.string());
    std::size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) ++files;
    if (ec) return Fail("cannot read " + folder.string() + ": " + ec.message());
    if (files == 0) return Fail(folder.string() + " holds no file to pack");

    const fs::path temp = out.string() + ".tmp";
    try {
        // The trailing separator makes the entry paths relative ("lua/lua.kiln3d").
        const std::int32_t size = PackFolder::Pack(
            (folder / "").string(), temp.string(), nullptr,
            [](std::span<const std::uint8_t> bytes) { return LZ4Helper::Compress(bytes); });
        if (size <= 0) {
            fs::remove(temp, ec);
            return Fail("nothing packed from " + folder.string());
        }
        fs::rename(temp, out);
        std::printf("kiln-pack: %zu file%s from %s into %s (%d bytes)\n", files,
                    files == 1 ? "" : "s", folder.string().c_str(), out.string().c_str(), size);
    } catch (const std::exception& e) {
        fs::remove(temp, ec);
        return Fail(e.what());
    }
    return 0;
}
