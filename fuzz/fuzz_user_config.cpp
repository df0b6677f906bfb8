// Fuzz target: the user configuration file's text (entries, separators and their escapes) and
// the app configuration reply of the web host.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/AppConfigInfo.h"
#include "core/UserConfig.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiln::fuzz::Quiet();
    kiln::engine::Log::SetEnabled(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // What a file holds reads back the same after a save of it.
    const auto entries = UserConfig::Split(text);
    if (UserConfig::Split(UserConfig::Join(entries)) != entries)
        kiln::fuzz::Violation("user configuration entries changed by a save and a reload");
    AppConfigInfo::Instance()->ParsingConfigBgInfo(text);
    AppConfigInfo::Instance()->Reset();
    kiln::engine::Log::SetEnabled(true);
    return 0;
}
