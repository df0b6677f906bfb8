// The older version manager's records: the version record and the bundle list, as the server,
// the package and the cache file "version_config.dat" give them.
// Input: a choice byte (even: the version record, odd: the bundle list), then the JSON text.
#include <exception>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "update/VersionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        if (data[0] % 2 == 0) {
            (void)VersionConfig::FromJson(text).versionValue();
        } else {
            const VersionBundleConfig list = VersionBundleConfig::FromJson(text);
            (void)list.versionValue();
            const VersionBundleConfig again = VersionBundleConfig::FromJson(list.ToJson());
            if (again.bundles.size() != list.bundles.size())
                kiln::fuzz::Violation("the bundle list does not survive its own writing");
        }
    } catch (const std::exception&) {
    }
    return 0;
}
