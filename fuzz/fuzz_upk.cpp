// The upk pack readers: raw, LZ4 (Unpack) and LZMA (Unpack2), keeping or overwriting files.
// Input: one byte of choices, then the pack.
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "update/LZ4Helper.h"
#include "update/LZMAHelper.h"
#include "update/PackFolder.h"

namespace {

// One sandbox serves the whole run, created on first use, so all inputs share its folders.
kiln::fuzz::Sandbox& Box() {
    static kiln::fuzz::Sandbox box("upk");
    return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    kiln::fuzz::Input input(data, size);
    // The reader and the overwrite flag come from the same byte, yet each reader meets both
    // settings: 0x02 gives LZMA without the flag, 0x10 (16 % 3 = 1) gives LZ4 with it, and 0x12
    // (18 % 3 = 0) gives raw with it.
    const std::uint8_t choice = input.Byte();
    const bool isOver = choice & 0x10;
    const std::string pack = Box().Input(input.Rest());
    const std::string target = Box().Target().string();
    std::vector<std::string> paths;
    bool failed = false;
    try {
        switch (choice % 3) {
            case 0:
                // Without a decompression callback the entries are taken as raw.
                PackFolder::Unpack(pack, target, nullptr, nullptr, &paths, isOver, false);
                break;
            case 1:
                PackFolder::Unpack(
                    pack, target, nullptr,
                    [](std::span<const std::uint8_t> bs, std::int32_t n,
                       std::span<std::uint8_t> buffer) { LZ4Helper::DeCompress(bs, n, buffer); },
                    &paths, isOver, false);
                break;
            default:
                PackFolder::Unpack2(
                    pack, target, nullptr,
                    [](std::span<const std::uint8_t> bs, const std::string& out) {
                        LZMAHelper::DeCompress(bs, out);
                    },
                    &paths, isOver);
                break;
        }
    } catch (const std::exception&) {
        // An exception is a normal answer to a damaged pack, but it must leave the list of new
        // files empty.
        failed = true;
        if (!paths.empty()) kiln::fuzz::Violation("a failed unpack reported new files");
    }
    // Runs after success and failure alike, and is told which one it was.
    Box().Check(failed);
    return 0;
}
