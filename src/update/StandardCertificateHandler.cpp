#include "update/StandardCertificateHandler.h"

namespace Core::Net {

bool StandardCertificateHandler::ValidateCertificate(
    const std::vector<std::uint8_t>& certificateData) {
    // Reached only after the standard chain, validity and host checks have passed.
    return !certificateData.empty();
}

std::shared_ptr<StandardCertificateHandler> StandardCertificateHandler::Shared() {
    static const auto handler = std::make_shared<StandardCertificateHandler>();
    return handler;
}

}  // namespace Core::Net
