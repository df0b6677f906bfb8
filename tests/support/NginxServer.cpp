#include "support/NginxServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kiln::test {

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kOpenssl = "/usr/bin/openssl";

// A port that was free a moment ago (bound to 0, read back, released).
int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool PortAnswers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

// Starts a program with its output sent to a file; returns the child's pid or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outputFile) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            ::close(out);
        }
        int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) ::dup2(in, STDIN_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void RunOrThrow(const std::vector<std::string>& args, const std::string& outputFile) {
    pid_t pid = Spawn(args, outputFile);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("NginxServer: '" + args[0] + " " + args[1] + "' failed, see " +
                                 outputFile);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("NginxServer: cannot write " + path.string());
}

}  // namespace

NginxServer::NginxServer(bool https) : m_https(https) {
    std::filesystem::create_directories(m_dir.File("www"));
    std::filesystem::create_directories(m_dir.File("tmp"));
    std::filesystem::create_directories(m_dir.File("logs"));
    if (m_https) MakeCertificates();
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (Start()) return;
    }
    throw std::runtime_error("NginxServer: nginx did not start; see " +
                             m_dir.File("logs/error.log").string() + ":\n" +
                             m_dir.Read("logs/error.log"));
}

NginxServer::~NginxServer() {
    Stop();
}

std::filesystem::path NginxServer::WriteFile(std::string_view relative,
                                             std::string_view content) const {
    return m_dir.Write(std::string("www/") + std::string(relative), content);
}

std::string NginxServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string NginxServer::Url(std::string_view path) const {
    return BaseUrl() + std::string(path);
}

std::string NginxServer::HttpsUrl(std::string_view path, bool localhost) const {
    if (!m_https) return {};
    return std::string("https://") + (localhost ? "localhost" : "127.0.0.1") + ":" +
           std::to_string(m_httpsPort) + std::string(path);
}

std::string NginxServer::AccessLog() const {
    return m_dir.Read("logs/access.log");
}

void NginxServer::MakeCertificates() {
    std::filesystem::path dir = m_dir.File("tls");
    std::filesystem::create_directories(dir);
    std::string log = (dir / "openssl.log").string();
    WriteText(dir / "ca.cnf",
              "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = Kiln Test CA\n"
              "[v3_ca]\nbasicConstraints = critical,CA:TRUE\n"
              "keyUsage = critical,keyCertSign,cRLSign\nsubjectKeyIdentifier = hash\n");
    WriteText(dir / "server.cnf",
              "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = localhost\n"
              "[v3_server]\nbasicConstraints = CA:FALSE\n"
              "keyUsage = critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage = serverAuth\n"
              "subjectAltName = IP:127.0.0.1,DNS:localhost\n"
              "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid\n");
    auto path = [&](const char* name) { return (dir / name).string(); };
    m_caFile = dir / "ca.pem";
    m_certFile = dir / "server.pem";
    m_keyFile = dir / "server.key";
    RunOrThrow({kOpenssl, "req", "-x509", "-config", path("ca.cnf"), "-extensions", "v3_ca",
                "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                path("ca.key"), "-out", m_caFile.string(), "-days", "2"},
               log);
    RunOrThrow({kOpenssl, "req", "-new", "-config", path("server.cnf"), "-newkey", "ec", "-pkeyopt",
                "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", m_keyFile.string(), "-out",
                path("server.csr")},
               log);
    RunOrThrow({kOpenssl, "x509", "-req", "-in", path("server.csr"), "-CA", m_caFile.string(),
                "-CAkey", path("ca.key"), "-set_serial", "2", "-days", "2", "-extfile",
                path("server.cnf"), "-extensions", "v3_server", "-out", m_certFile.string()},
               log);
}

void NginxServer::WriteConfig() const {
    std::string dir = m_dir.Path().string();
    std::string conf;
    // Workers must be able to read the 0700 temporary folder: as root they need "user root",
    // otherwise they keep the current user and the directive is left out.
    if (::geteuid() == 0) conf += "user root;\n";
    conf += "worker_processes 1;\n";
    conf += "pid " + dir + "/nginx.pid;\n";
    conf += "lock_file " + dir + "/nginx.lock;\n";
    conf += "error_log " + dir + "/logs/error.log warn;\n";
    conf += "events { worker_connections 512; }\n";
    conf += "http {\n";
    conf += "  log_format kiln '$request $status $bytes_sent';\n";
    conf += "  access_log " + dir + "/logs/access.log kiln;\n";
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        conf += std::string("  ") + kind + "_temp_path " + dir + "/tmp/" + kind + ";\n";
    conf += "  types { text/plain txt; text/html html; application/octet-stream bin; }\n";
    conf += "  default_type application/octet-stream;\n";
    conf += "  keepalive_timeout 30s;\n  keepalive_requests 10000;\n";
    conf += "  server {\n";
    conf += "    listen 127.0.0.1:" + std::to_string(m_port) + ";\n";
    if (m_https) {
        conf += "    listen 127.0.0.1:" + std::to_string(m_httpsPort) + " ssl;\n";
        conf += "    ssl_certificate " + m_certFile.string() + ";\n";
        conf += "    ssl_certificate_key " + m_keyFile.string() + ";\n";
    }
    conf += "    server_name localhost;\n";
    conf += "    root " + dir + "/www;\n";
    conf += "    location = /redirect { return 302 /hello.txt; }\n";
    // Files below /post/ answer a POST like a GET (for clients that post a query to a file).
    conf += "    location /post/ { error_page 405 =200 $uri; }\n";
    conf +=
        "    location /limited/ { limit_rate " + std::to_string(kLimitedBytesPerSecond) + "; }\n";
    conf += "  }\n}\n";
    WriteText(m_dir.File("nginx.conf"), conf);
}

bool NginxServer::Start() {
    m_port = FreeLoopbackPort();
    m_httpsPort = m_https ? FreeLoopbackPort() : 0;
    if (m_port == 0 || (m_https && (m_httpsPort == 0 || m_httpsPort == m_port))) return false;
    WriteConfig();
    std::string dir = m_dir.Path().string();
    m_pid = Spawn({kNginx, "-p", dir + "/", "-c", dir + "/nginx.conf", "-e",
                   dir + "/logs/error.log", "-g", "daemon off;"},
                  dir + "/logs/stderr.log");
    if (m_pid < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {  // exited: port taken or bad config
            m_pid = -1;
            return false;
        }
        if (PortAnswers(m_port) && (!m_https || PortAnswers(m_httpsPort))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return false;
}

void NginxServer::Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
}

}  // namespace kiln::test
