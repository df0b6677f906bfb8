// The side files of a disguised bundle folder read back: the disguise tool's earlier run record
// "bundleInfos.txt" and the pair list of "fileDeMapping.txt".
// Input: a choice byte (even: the record, odd: the pair list), then the text.
#include <exception>
#include <string>

#include "assets/AssetConst.h"
#include "assets/IOSBundleToXXTea.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        IOSBundleToXXTea::BundleKeyInfos record;
        try {
            record = IOSBundleToXXTea::FromJson(text);
        } catch (const std::exception&) {
            return 0;
        }
        const auto again = IOSBundleToXXTea::FromJson(IOSBundleToXXTea::ToJson(record));
        if (again.key != record.key || again.infos.size() != record.infos.size())
            kiln::fuzz::Violation("the record does not survive its own writing");
        for (const auto& info : record.infos)
            if (info.randStr.size() != static_cast<std::size_t>(info.changeSizeHeadNum))
                kiln::fuzz::Violation("a header that does not match its length was accepted");
    } else {
        try {
            (void)AssetConst::VerToDic(text);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
