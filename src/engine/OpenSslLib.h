#pragma once

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>

namespace kiln::engine {

/// The OpenSSL libraries (libcrypto for digests and encodings, libssl for the web requests'
/// certificate hooks), loaded the first time a digest, an encoding or a certificate check needs
/// them rather than when the program starts. They stay loaded until the process ends; any
/// thread may ask.
class OpenSslLib {
public:
    /// The libraries' functions; the first call loads them. Throws std::runtime_error naming
    /// the reason when they cannot be loaded (every later call throws the same).
    static const OpenSslLib& Get();

    // libcrypto
    decltype(&::EVP_Digest) EVP_Digest = nullptr;
    decltype(&::EVP_md5) EVP_md5 = nullptr;
    decltype(&::EVP_EncodeBlock) EVP_EncodeBlock = nullptr;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex = nullptr;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate = nullptr;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex = nullptr;
    decltype(&::d2i_X509) d2i_X509 = nullptr;
    decltype(&::i2d_X509_PUBKEY) i2d_X509_PUBKEY = nullptr;
    decltype(&::X509_get_X509_PUBKEY) X509_get_X509_PUBKEY = nullptr;
    decltype(&::X509_free) X509_free = nullptr;
    decltype(&::X509_STORE_CTX_get_error_depth) X509_STORE_CTX_get_error_depth = nullptr;
    decltype(&::X509_STORE_CTX_get_ex_data) X509_STORE_CTX_get_ex_data = nullptr;
    decltype(&::X509_STORE_CTX_get_current_cert) X509_STORE_CTX_get_current_cert = nullptr;
    decltype(&::i2d_X509) i2d_X509 = nullptr;
    decltype(&::X509_STORE_CTX_set_error) X509_STORE_CTX_set_error = nullptr;
    decltype(&::OPENSSL_thread_stop) OPENSSL_thread_stop = nullptr;
    decltype(&::CRYPTO_get_ex_new_index) CRYPTO_get_ex_new_index = nullptr;
    // libssl
    decltype(&::SSL_get_ex_data_X509_STORE_CTX_idx) SSL_get_ex_data_X509_STORE_CTX_idx = nullptr;
    decltype(&::SSL_CTX_get_ex_data) SSL_CTX_get_ex_data = nullptr;
    decltype(&::SSL_get_SSL_CTX) SSL_get_SSL_CTX = nullptr;
    decltype(&::SSL_CTX_set_ex_data) SSL_CTX_set_ex_data = nullptr;
    decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify = nullptr;
    decltype(&::SSL_CTX_get_verify_mode) SSL_CTX_get_verify_mode = nullptr;
};

}  // namespace kiln::engine
