/*
 * Extracts the public key from a DER certificate through the OpenSSL functions that OpenSslLib
 * supplies.
 */
#include "engine/web/CertificateHandler.h"

#include "engine/OpenSslLib.h"

#include <openssl/x509.h>

namespace kiln::engine {

std::vector<std::uint8_t> CertificateHandler::PublicKeyOf(
    const std::vector<std::uint8_t>& certificateData) {
    std::vector<std::uint8_t> key;
    // d2i_X509 advances the pointer it is given, so it gets a separate cursor.
    const unsigned char* cursor = certificateData.data();
    X509* cert =
        OpenSslLib::Get().d2i_X509(nullptr, &cursor, static_cast<long>(certificateData.size()));
    if (cert == nullptr) return key;
    // With a null output this call only measures the length; the second call writes the bytes and
    // advances out. The key structure belongs to cert, which is therefore freed last.
    int length =
        OpenSslLib::Get().i2d_X509_PUBKEY(OpenSslLib::Get().X509_get_X509_PUBKEY(cert), nullptr);
    if (length > 0) {
        key.resize(static_cast<std::size_t>(length));
        unsigned char* out = key.data();
        OpenSslLib::Get().i2d_X509_PUBKEY(OpenSslLib::Get().X509_get_X509_PUBKEY(cert), &out);
    }
    OpenSslLib::Get().X509_free(cert);
    return key;
}

}  // namespace kiln::engine
