#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/web/CertificateHandler.h"

namespace Core::Net {

// The certificate handler attached to every web request the shell makes. It accepts nothing
// that the standard validation refuses: the web layer first checks that the certificate chains
// to a trusted root, is within its validity period and names the requested host, and only then
// asks this handler, which adds no further condition.
class StandardCertificateHandler : public kiln::engine::CertificateHandler {
public:
    bool ValidateCertificate(const std::vector<std::uint8_t>& certificateData) override;

    // The one shared handler (it holds no data).
    static std::shared_ptr<StandardCertificateHandler> Shared();
};

// The name the update code and the scripts' certificate call know this handler by. Whatever
// the name suggests, it does the standard validation above.
using AcceptAllCertificatesSignedWithASpecificPublicKey = StandardCertificateHandler;

}  // namespace Core::Net
