#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/web/CertificateHandler.h"

namespace Core::Net {

// The certificate handler attached to every web request the shell makes. Despite its name it
// accepts nothing that the standard validation refuses: the web layer first checks that the
// certificate chains to a trusted root, is within its validity period and names the requested
// host, and only then asks this handler, which adds no further condition.
class AcceptAllCertificatesSignedWithASpecificPublicKey : public kiln::engine::CertificateHandler {
public:
    bool ValidateCertificate(const std::vector<std::uint8_t>& certificateData) override;

    // The one shared handler (it holds no data).
    static std::shared_ptr<AcceptAllCertificatesSignedWithASpecificPublicKey> Shared();
};

}  // namespace Core::Net
