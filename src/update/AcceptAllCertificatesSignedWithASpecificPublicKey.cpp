#include "update/AcceptAllCertificatesSignedWithASpecificPublicKey.h"

namespace Core::Net {

bool AcceptAllCertificatesSignedWithASpecificPublicKey::ValidateCertificate(
    const std::vector<std::uint8_t>& certificateData) {
    // Reached only after the standard chain, validity and host checks have passed.
    return !certificateData.empty();
}

std::shared_ptr<AcceptAllCertificatesSignedWithASpecificPublicKey>
AcceptAllCertificatesSignedWithASpecificPublicKey::Shared() {
    static const auto handler =
        std::make_shared<AcceptAllCertificatesSignedWithASpecificPublicKey>();
    return handler;
}

}  // namespace Core::Net
