// The RAR reader (through libarchive) into a target folder, keeping or overwriting files.
// Input: one byte of choices, then the archive.
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "update/PackFolder.h"

namespace {

kiln::fuzz::Sandbox& Box() {
    static kiln::fuzz::Sandbox box("rar");
    return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    kiln::fuzz::Input input(data, size);
    const bool isOver = input.Byte() & 1;
    const std::string archive = Box().Input(input.Rest());
    std::vector<std::string> paths;
    bool failed = false;
    try {
        PackFolder::UnpackRAR(archive, Box().Target().string(), nullptr, &paths, isOver, false);
    } catch (const std::exception&) {
        failed = true;
        if (!paths.empty()) kiln::fuzz::Violation("a failed unpack reported new files");
    }
    Box().Check(failed);
    return 0;
}
