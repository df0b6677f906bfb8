// Fuzz target for the display cut-out text a channel bridge reports ("<any>|<left>|<right>"):
// the side inset it gives is -1 (malformed) or a finite, non-negative number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "presentation/ui/UIUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const float inset = Core::Utilities::UIUtil::NotchInset(text);
    if (!(inset == -1 || (std::isfinite(inset) && inset >= 0))) std::abort();
    return 0;
}
