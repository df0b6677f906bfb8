// LZ4 blocks: unknown size, a claimed size, and the caller's buffer.
// Input: a 4-byte claimed size, then the block.
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "update/LZ4Helper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Input input(data, size);
    const auto claim = static_cast<std::int32_t>(input.U32());
    const std::span<const std::uint8_t> block = input.Rest();
    try {
        LZ4Helper::DeCompress(block, 0);
    } catch (const std::exception&) {
    }
    try {
        LZ4Helper::DeCompress(block, claim);
    } catch (const std::exception&) {
    }
    try {
        std::vector<std::uint8_t> buffer(4096);
        LZ4Helper::DeCompress(block, claim & 0xFFF, buffer);
    } catch (const std::exception&) {
    }
    return 0;
}
