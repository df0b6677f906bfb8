/*
 * Opens libcrypto and libssl with dlopen and fills a table of function pointers through dlsym. Get
 * runs LoadOnce a single time; Open and Resolve leave the reason for a failure in g_error, which
 * Get throws. The outcome is final, since neither a success nor a failure is tried again.
 */
#include "engine/OpenSslLib.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>

#ifndef KILN_CRYPTO_LIBRARY
// A build may define this name itself to load a different library file.
#define KILN_CRYPTO_LIBRARY "libcrypto.so.3"
#endif
#ifndef KILN_SSL_LIBRARY
#define KILN_SSL_LIBRARY "libssl.so.3"
#endif

namespace kiln::engine {

namespace {

// These three are written only inside call_once, which makes the writes visible to every thread
// that returns from it, so Get reads them without a lock.
OpenSslLib g_lib;
bool g_loaded = false;
std::string g_error;

template <class F>
bool Resolve(void* library, const char* name, F& slot) {
    // F is deduced from the slot, so each pointer gets the signature declared in the OpenSSL
    // headers.
    slot = reinterpret_cast<F>(::dlsym(library, name));
    if (slot == nullptr) g_error = std::string("OpenSSL has no ") + name;
    return slot != nullptr;
}

void* Open(const char* name) {
    // RTLD_NOW resolves undefined symbols at load time, so a broken library fails here and not at
    // a later call. RTLD_LOCAL keeps its symbols out of later lookups by other libraries.
    void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        g_error = std::string("cannot load ") + name + ": " + (why ? why : "unknown");
    }
    return library;
}

void LoadOnce() {
    void* crypto = Open(KILN_CRYPTO_LIBRARY);
    if (crypto == nullptr) return;
    void* ssl = Open(KILN_SSL_LIBRARY);
    if (ssl == nullptr) return;
    OpenSslLib& l = g_lib;
    // The chain stops at the first missing function, so g_error names that one and the slots after
    // it stay null. A partly filled table is therefore never handed out.
    g_loaded =
        Resolve(crypto, "EVP_Digest", l.EVP_Digest) && Resolve(crypto, "EVP_md5", l.EVP_md5) &&
        Resolve(crypto, "EVP_EncodeBlock", l.EVP_EncodeBlock) &&
        Resolve(crypto, "EVP_MD_CTX_new", l.EVP_MD_CTX_new) &&
        Resolve(crypto, "EVP_MD_CTX_free", l.EVP_MD_CTX_free) &&
        Resolve(crypto, "EVP_DigestInit_ex", l.EVP_DigestInit_ex) &&
        Resolve(crypto, "EVP_DigestUpdate", l.EVP_DigestUpdate) &&
        Resolve(crypto, "EVP_DigestFinal_ex", l.EVP_DigestFinal_ex) &&
        Resolve(crypto, "d2i_X509", l.d2i_X509) &&
        Resolve(crypto, "i2d_X509_PUBKEY", l.i2d_X509_PUBKEY) &&
        Resolve(crypto, "X509_get_X509_PUBKEY", l.X509_get_X509_PUBKEY) &&
        Resolve(crypto, "X509_free", l.X509_free) &&
        Resolve(crypto, "X509_STORE_CTX_get_error_depth", l.X509_STORE_CTX_get_error_depth) &&
        Resolve(crypto, "X509_STORE_CTX_get_ex_data", l.X509_STORE_CTX_get_ex_data) &&
        Resolve(crypto, "X509_STORE_CTX_get_current_cert", l.X509_STORE_CTX_get_current_cert) &&
        Resolve(crypto, "i2d_X509", l.i2d_X509) &&
        Resolve(crypto, "X509_STORE_CTX_set_error", l.X509_STORE_CTX_set_error) &&
        Resolve(crypto, "OPENSSL_thread_stop", l.OPENSSL_thread_stop) &&
        Resolve(crypto, "CRYPTO_get_ex_new_index", l.CRYPTO_get_ex_new_index) &&
        Resolve(ssl, "SSL_get_ex_data_X509_STORE_CTX_idx", l.SSL_get_ex_data_X509_STORE_CTX_idx) &&
        Resolve(ssl, "SSL_CTX_get_ex_data", l.SSL_CTX_get_ex_data) &&
        Resolve(ssl, "SSL_get_SSL_CTX", l.SSL_get_SSL_CTX) &&
        Resolve(ssl, "SSL_CTX_set_ex_data", l.SSL_CTX_set_ex_data) &&
        Resolve(ssl, "SSL_CTX_set_verify", l.SSL_CTX_set_verify) &&
        Resolve(ssl, "SSL_CTX_get_verify_mode", l.SSL_CTX_get_verify_mode);
}

}  // namespace

const OpenSslLib& OpenSslLib::Get() {
    static std::once_flag once;
    std::call_once(once, LoadOnce);
    // Each path that leaves g_loaded false has set g_error first, so the exception carries a
    // reason.
    if (!g_loaded) throw std::runtime_error(g_error);
    return g_lib;
}

}  // namespace kiln::engine
