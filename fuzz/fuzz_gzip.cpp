// Gzip members: into memory (a size of up to 64 KiB asked by the caller) and through streams.
// Input: a 2-byte expected size, then the member.
#include <exception>
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "update/GZIPHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Input input(data, size);
    const std::int32_t expected = input.Byte() | input.Byte() << 8;
    const std::span<const std::uint8_t> member = input.Rest();
    try {
        GZIPHelper::DeCompress(member, expected);
    } catch (const std::exception&) {
    }
    try {
        std::istringstream in(std::string(member.begin(), member.end()));
        std::ostringstream out;
        GZIPHelper::DeCompress(in, out);
    } catch (const std::exception&) {
    }
    return 0;
}
