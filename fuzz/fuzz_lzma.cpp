// LZMA records: into memory with an expected size, and through the stream form.
// Input: a 4-byte expected size, then the record. The memory form returns exactly the size its
// caller expects (zeros past a shorter record), so that size is kept to 1 MiB here: it is the
// caller's, not the record's.
#include <exception>
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "update/LZMAHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Input input(data, size);
    const auto claim = static_cast<std::int32_t>(input.U32() & 0xFFFFF);
    const std::span<const std::uint8_t> record = input.Rest();
    try {
        LZMAHelper::DeCompress(record, claim);
    } catch (const std::exception&) {
    }
    try {
        std::istringstream in(std::string(record.begin(), record.end()));
        std::ostringstream out;
        LZMAHelper::DeCompress(in, out, nullptr);
    } catch (const std::exception&) {
    }
    return 0;
}
