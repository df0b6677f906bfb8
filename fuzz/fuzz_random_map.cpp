// The random bundle path map "rbmf_data" as the start-up reads it, and the lookups the bundle
// loader makes with it.
#include <stdexcept>
#include <string>

#include "assets/RandomBundlePathAndNameX.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        RandomBundlePathAndNameX::_fileDeMappingDic = RandomBundlePathAndNameX::ParseMap(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& [logical, random] : RandomBundlePathAndNameX::_fileDeMappingDic)
        if (RandomBundlePathAndNameX::GetRandomPathByPath(logical) != random)
            kiln::fuzz::Violation("a member of the map does not map to its value");
    RandomBundlePathAndNameX::_fileDeMappingDic.clear();
    return 0;
}
