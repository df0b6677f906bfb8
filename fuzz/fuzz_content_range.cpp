// The Content-Range header parser, and the length of what it accepts.
#include <string_view>

#include "engine/web/ContentRange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto range = kiln::engine::ParseContentRange(text)) {
        volatile std::int64_t length = range->Length();
        (void)length;
        volatile bool unsatisfied = range->IsUnsatisfied();
        (void)unsatisfied;
    }
    return 0;
}
