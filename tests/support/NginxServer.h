#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/TempDir.h"

namespace kiln::test {

// A real nginx serving a document root on loopback, for tests of HTTP clients.
//
// Everything lives in its own temporary folder: nginx.conf, pid, logs, temp paths and "www/",
// the document root. nginx runs in the foreground as a child process
// (nginx -p DIR -c DIR/nginx.conf -g 'daemon off;') on a free 127.0.0.1 port; the constructor
// returns once the port answers (it retries on other ports when nginx fails to start, and throws
// std::runtime_error when it cannot start at all). The destructor stops it and removes the folder.
//
// With https, the fixture first makes a test CA and a server certificate signed by it with the
// openssl command (subjectAltName IP:127.0.0.1 and DNS:localhost) and adds a TLS listener on a
// second port. CaFile() is the CA certificate clients must trust.
//
// nginx answers ranged GETs (206, Content-Range, 416), HEAD with Content-Length, keeps
// connections alive, and "/redirect" answers 302 to "/hello.txt". Files below "/post/" answer a
// POST with their content, as a GET. Files below "/limited/" are sent at most
// kLimitedBytesPerSecond on each connection, as content delivery networks limit a connection.
// It does not echo POST bodies: use FaultServer's "/echo" for that.
//
//   NginxServer nginx(true);
//   nginx.WriteFile("pack.bin", bytes);
//   auto url = nginx.Url("/pack.bin");          // http://127.0.0.1:PORT/pack.bin
//   auto secure = nginx.HttpsUrl("/pack.bin");  // https://127.0.0.1:PORT2/pack.bin
class NginxServer {
public:
    static constexpr long kLimitedBytesPerSecond = 25L * 1024 * 1024;

    explicit NginxServer(bool https = false);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    std::filesystem::path DocRoot() const { return m_dir.Path() / "www"; }
    // Writes a file below the document root; returns its path.
    std::filesystem::path WriteFile(std::string_view relative, std::string_view content) const;

    int Port() const { return m_port; }
    int HttpsPort() const { return m_httpsPort; }
    std::string BaseUrl() const;                   // "http://127.0.0.1:PORT"
    std::string Url(std::string_view path) const;  // BaseUrl() + path
    // https on 127.0.0.1 (host "localhost" with localhost = true); empty without https.
    std::string HttpsUrl(std::string_view path, bool localhost = false) const;
    std::string CaFile() const { return m_caFile.string(); }
    std::string ServerCertFile() const { return m_certFile.string(); }
    // nginx's access log so far ("$request $status $bytes_sent" per line).
    std::string AccessLog() const;

private:
    void MakeCertificates();
    void WriteConfig() const;
    bool Start();
    void Stop();

    TempDir m_dir{"kiln-nginx-"};
    bool m_https;
    int m_port = 0;
    int m_httpsPort = 0;
    pid_t m_pid = -1;
    std::filesystem::path m_caFile;
    std::filesystem::path m_certFile;
    std::filesystem::path m_keyFile;
};

}  // namespace kiln::test
