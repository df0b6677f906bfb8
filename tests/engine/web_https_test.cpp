// https through nginx with a test CA made at test time: standard validation and the
// certificate handler.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/web/CertificateHandler.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestService.h"
#include "support/NginxServer.h"

using kiln::engine::CertificateHandler;
using kiln::engine::WebRequest;
using kiln::engine::WebRequestService;
using kiln::engine::WebResult;
using kiln::test::NginxServer;

namespace {

// Converts the first certificate in a PEM file to DER, the form the handler receives. Any failure
// to open or parse the file gives an empty vector, so callers must check for that before
// comparing.
std::vector<std::uint8_t> PemFileToDer(const std::string& path) {
    std::vector<std::uint8_t> der;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return der;
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (cert == nullptr) return der;
    // With a null output i2d_X509 just returns the length, which sizes the buffer for the second
    // call.
    int length = i2d_X509(cert, nullptr);
    der.resize(static_cast<std::size_t>(length));
    // i2d_X509 moves the pointer it is given past the written bytes, so it gets a separate
    // variable and not the vector's own pointer.
    unsigned char* out = der.data();
    i2d_X509(cert, &out);
    X509_free(cert);
    return der;
}

// Records what it was shown and answers as told.
class RecordingHandler : public CertificateHandler {
public:
    explicit RecordingHandler(bool accept) : m_accept(accept) {}
    bool ValidateCertificate(const std::vector<std::uint8_t>& certificateData) override {
        // The lock lets validation run on a different thread from the test that reads the
        // counters.
        std::lock_guard lock(m_mutex);
        ++m_calls;
        m_seen = certificateData;
        return m_accept;
    }
    int Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Returns a copy made under the lock, so the caller can keep it while further calls arrive.
    std::vector<std::uint8_t> Seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    bool m_accept;
    std::mutex m_mutex;
    int m_calls = 0;
    std::vector<std::uint8_t> m_seen;
};

class WebRequestHttps : public ::testing::Test {
protected:
    // One TLS server is shared by all tests of the suite; it is started before the first and
    // deleted after the last.
    static void SetUpTestSuite() {
        s_nginx = new NginxServer(true);
        s_nginx->WriteFile("secret.txt", "over tls");
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        s_nginx = nullptr;
    }
    // Sets no CA file and no handler, so a test that adds nothing is validated against the system
    // store. The flag selects the host name localhost instead of the address.
    static std::shared_ptr<WebRequest> Secure(bool localhost = false) {
        auto request = WebRequest::Get(s_nginx->HttpsUrl("/secret.txt", localhost));
        request->SetTimeout(std::chrono::seconds(5));
        return request;
    }
    static NginxServer* s_nginx;
};

NginxServer* WebRequestHttps::s_nginx = nullptr;

TEST_F(WebRequestHttps, TrustedTestCaIsAcceptedByAddressAndName) {
    // The certificate has to match both ways of naming the server, since validation also checks
    // the host.
    for (bool localhost : {false, true}) {
        SCOPED_TRACE(localhost ? "localhost" : "127.0.0.1");
        auto request = Secure(localhost);
        request->SetCaFile(s_nginx->CaFile());
        ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
        EXPECT_EQ(request->GetResponseCode(), 200);
        EXPECT_EQ(request->GetText(), "over tls");
    }
}

TEST_F(WebRequestHttps, UnknownCaIsRefusedBySystemStore) {
    auto request = Secure();
    EXPECT_EQ(request->SendAndWait(), WebResult::ConnectionError);
    // The handshake failed before any HTTP was exchanged, so there is no status at all.
    EXPECT_EQ(request->GetResponseCode(), 0);
    EXPECT_TRUE(request->GetText().empty());
    EXPECT_FALSE(request->GetError().empty());
}

TEST_F(WebRequestHttps, ServiceDefaultCaFileAppliesToRequestsWithoutOne) {
    WebRequestService::Instance().SetDefaultCaFile(s_nginx->CaFile());
    auto request = Secure();
    WebResult result = request->SendAndWait();
    // The service is shared by the whole process. The default is cleared before any check so that
    // later tests are validated against the system store again, whatever the result was.
    WebRequestService::Instance().SetDefaultCaFile("");
    EXPECT_EQ(result, WebResult::Success) << request->GetError();
    // The same server is refused once the default is gone, so the success above came from the
    // default CA file.
    EXPECT_EQ(Secure()->SendAndWait(), WebResult::ConnectionError);
}

TEST_F(WebRequestHttps, HandlerSeesTheServerCertificateAndMayAccept) {
    auto handler = std::make_shared<RecordingHandler>(true);
    auto request = Secure();
    request->SetCaFile(s_nginx->CaFile());
    request->SetCertificateHandler(handler);
    ASSERT_EQ(request->SendAndWait(), WebResult::Success) << request->GetError();
    EXPECT_EQ(handler->Calls(), 1);
    // Read from the server's own file, so the handler's bytes are compared with an independent
    // source.
    auto serverDer = PemFileToDer(s_nginx->ServerCertFile());
    ASSERT_FALSE(serverDer.empty());
    EXPECT_EQ(handler->Seen(), serverDer);
    // Guards the comparison below, which two empty keys would also pass.
    EXPECT_FALSE(CertificateHandler::PublicKeyOf(serverDer).empty());
    EXPECT_EQ(CertificateHandler::PublicKeyOf(handler->Seen()),
              CertificateHandler::PublicKeyOf(serverDer));
}

TEST_F(WebRequestHttps, HandlerRefusalFailsTheRequestEveryTime) {
    auto handler = std::make_shared<RecordingHandler>(false);
    for (int i = 0; i < 2; ++i) {  // a second request must not slip through a kept connection
        auto request = Secure();
        // With the right CA the standard validation passes, so the refusal can only come from the
        // handler.
        request->SetCaFile(s_nginx->CaFile());
        request->SetCertificateHandler(handler);
        EXPECT_EQ(request->SendAndWait(), WebResult::ConnectionError);
        EXPECT_EQ(request->GetError(), "server certificate refused by the certificate handler");
        EXPECT_TRUE(request->GetText().empty());
    }
    // One call for each request: the first refusal is not remembered in place of asking again.
    EXPECT_EQ(handler->Calls(), 2);
}

TEST_F(WebRequestHttps, HandlerCannotOverruleTheStandardValidation) {
    auto handler = std::make_shared<RecordingHandler>(true);
    auto request = Secure();  // system store: the test CA is unknown
    request->SetCertificateHandler(handler);
    EXPECT_EQ(request->SendAndWait(), WebResult::ConnectionError);
    // Standard validation fails first, so the handler is never asked and its readiness to accept
    // has no effect.
    EXPECT_EQ(handler->Calls(), 0);
}

TEST(PublicKeyOf, GarbageGivesNothing) {
    // Bytes that are not a certificate, or no bytes at all, give an empty key and no exception.
    EXPECT_TRUE(CertificateHandler::PublicKeyOf({1, 2, 3}).empty());
    EXPECT_TRUE(CertificateHandler::PublicKeyOf({}).empty());
}

}  // namespace
