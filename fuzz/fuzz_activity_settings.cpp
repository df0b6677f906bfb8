// Fuzz target for the activity settings file of a headless Android run (kiln-shell run
// --activity FILE): any bytes either give settings or a clear error, never a crash, and pack
// names never carry a path separator.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "hostsdk/ActivitySettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto s = kiln::hostsdk::ActivitySettings::FromJson(text);
        for (const auto& [split, name] : s.packNames)
            if (name.find('/') != std::string::npos || name == "..") std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
