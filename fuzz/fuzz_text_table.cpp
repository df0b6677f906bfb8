// Fuzz target: the text table's parser and placeholder filling on arbitrary asset bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/OTManager.h"

// Parses the input on its own, then loads the same text into the shared table and traps if a
// parsed key is missing there. Each key's text is also fetched with four arguments, one empty and
// one containing "#".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pairs = Core::Manager::OTManager::Parse(text);
    Core::Manager::OTManager& table = Core::Manager::OTManager::instance();
    // The table outlives the call: a key left from an earlier input could hide a missing one.
    table.Clear();
    table.AddOT(text);
    const std::vector<std::string> args = {"a", "", "#1", "ccc"};
    for (const auto& [key, value] : pairs) {
        if (!table.ContainsOT(key)) __builtin_trap();
        (void)table.GetOT(key, args);
    }
    table.Clear();
    return 0;
}
