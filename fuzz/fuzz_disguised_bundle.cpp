// The disguised bundle reader: the header-length prefix, the header and the masked payload of
// an installed file of a re-skinned edition, then the bundle it gives.
// Input: a switch byte (bit 0 the header, bit 1 the mask), a key-length byte (1 to 8), the key,
// then the stored file.
#include <exception>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "assets/BundleCreater.h"
#include "engine/bundle/BundleReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    if (size < 2) return 0;
    const bool header = data[0] & 1;
    const bool mask = data[0] & 2;
    const std::size_t keyLength = 1 + data[1] % 8;
    if (size < 2 + keyLength) return 0;
    const bool savedHeader = AssetConst::IOS_Assets_ChangeSize;
    const bool savedMask = AssetConst::IOS_Assets_UseXXtea;
    AssetConst::IOS_Assets_ChangeSize = header;
    AssetConst::IOS_Assets_UseXXtea = mask;
    BundleCreater::keyBytes.assign(data + 2, data + 2 + keyLength);
    const BundleCreater::Bytes stored(data + 2 + keyLength, data + size);
    try {
        const auto payload = BundleCreater::Decryption(stored);
        if (payload) {
            if (payload->size() > stored.size())
                kiln::fuzz::Violation("the payload is longer than the stored file");
            if (auto reader =
                    kiln::engine::BundleReader::OpenMemory(payload->data(), payload->size()))
                (void)reader->Verify();
        } else if (!mask) {
            kiln::fuzz::Violation("no payload without the mask");
        }
    } catch (const std::runtime_error&) {
        if (!header) kiln::fuzz::Violation("a damaged header reported without the header switch");
    }
    AssetConst::IOS_Assets_ChangeSize = savedHeader;
    AssetConst::IOS_Assets_UseXXtea = savedMask;
    BundleCreater::keyBytes.clear();
    return 0;
}
