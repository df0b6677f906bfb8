// kiln-gameserver: the sample game's server on 127.0.0.1, speaking the game protocol.
//
//   kiln-gameserver [--port N] [--port-file FILE]
//
// It accepts logins, answers the few requests the sample's scripts make, answers heartbeats and
// the map change, and logs one line per event on stdout. It prints the port it listens on
// (with --port 0 or no --port, a free one) and, with --port-file, writes it to FILE once it
// listens, so that a script can start it and then read where it is. SIGINT or SIGTERM stop it
// (exit 0). Exit codes: 0 stopped by a signal; 1 it could not listen; 2 a bad command line.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "gameserver/GameRules.h"
#include "gameserver/GameServer.h"

namespace {

const char* kUsage =
    "Usage: kiln-gameserver [--port N] [--port-file FILE]\n"
    "\n"
    "Runs the sample game's server on 127.0.0.1 until SIGINT or SIGTERM.\n"
    "  --port N          port to listen on (default 0: a free port)\n"
    "  --port-file FILE  write the port to FILE once listening\n"
    "  -h, --help        show this help\n";

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kiln-gameserver: %s\n\n%s", message.c_str(), kUsage);
    return 2;
}

// Writes the port next to FILE first and renames it over FILE, so a reader never sees half.
bool WritePortFile(const std::string& file, int port, std::string& error) {
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << port << "\n";
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot write " + file + ": " + ec.message();
        return false;
    }
    return true;
}

std::mutex g_out;

void Say(const std::string& line) {
    std::lock_guard lock(g_out);
    std::fprintf(stdout, "kiln-gameserver: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--port") {
            if (i + 1 >= argc) return UsageError("--port needs a number from 0 to 65535");
            const std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
            if (ec != std::errc() || end != v.data() + v.size() || port < 0 || port > 65535)
                return UsageError("--port needs a number from 0 to 65535");
        } else if (arg == "--port-file") {
            if (i + 1 >= argc || !*argv[i + 1]) return UsageError("--port-file needs a file");
            portFile = argv[++i];
        } else {
            return UsageError("unknown argument \"" + arg + "\"");
        }
    }

    // The signals are taken by sigwait below, on this thread only: block them before the
    // server's thread starts, so it inherits the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        // The rules outlive the server: its thread calls them until the server is gone.
        kiln::gameserver::GameRules rules(Say);
        kiln::gameserver::GameServer server(port);
        server.SetConnectionHandler(
            [&rules](int connection, bool opened) { rules.OnConnection(connection, opened); });
        server.SetRequestHandler(
            [&rules](int connection, const kiln::gameserver::GameServer::Received& request) {
                return rules.OnRequest(connection, request);
            });
        // The port file is written before the line is said, so whoever waits for the line finds
        // the file complete.
        if (!portFile.empty()) {
            std::string error;
            if (!WritePortFile(portFile, server.Port(), error)) {
                std::fprintf(stderr, "kiln-gameserver: %s\n", error.c_str());
                return 1;
            }
        }
        Say("listening on 127.0.0.1:" + std::to_string(server.Port()));
        int signal = 0;
        sigwait(&stop, &signal);
        Say(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kiln-gameserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
