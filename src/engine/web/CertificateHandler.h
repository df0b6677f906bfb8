#pragma once

#include <cstdint>
#include <vector>

namespace kiln::engine {

// An extra check on the server certificate of an https request. It is asked only after the
// standard validation (chain to a trusted root, validity period) has passed, and the host name is
// checked as well, so a handler can refuse a connection but never accept one that the standard
// validation refused.
//
// ValidateCertificate runs on the web worker thread during the TLS handshake: it must be
// thread-safe and must not block for long.
class CertificateHandler {
public:
    virtual ~CertificateHandler() = default;

    // certificateData: the DER bytes of the server (leaf) certificate. Return false to refuse.
    virtual bool ValidateCertificate(const std::vector<std::uint8_t>& certificateData) = 0;

    // The DER form (SubjectPublicKeyInfo) of the public key inside a DER certificate, for
    // handlers that pin a key. Empty when the certificate cannot be read.
    static std::vector<std::uint8_t> PublicKeyOf(const std::vector<std::uint8_t>& certificateData);
};

}  // namespace kiln::engine
