// The zip readers: a whole archive into a target folder, and the first entry into memory.
// Input: one byte of choices, then the archive.
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "update/ZIPHelper.h"

namespace {

kiln::fuzz::Sandbox& Box() {
    static kiln::fuzz::Sandbox box("zip");
    return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    kiln::fuzz::Input input(data, size);
    const std::uint8_t choice = input.Byte();
    const std::span<const std::uint8_t> archive = input.Rest();
    if (choice & 1) {
        try {
            ZIPHelper::DeCompress(archive, static_cast<std::int32_t>(choice) * 64);
        } catch (const std::exception&) {
        }
        return 0;
    }
    const std::string path = Box().Input(archive);
    bool failed = false;
    try {
        ZIPHelper::ZipDecompress(path, Box().Target().string());
    } catch (const std::exception&) {
        failed = true;
    }
    Box().Check(failed);
    return 0;
}
