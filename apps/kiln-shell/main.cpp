// kiln-shell: runs an installed package headless.
//
//   kiln-shell run PACKAGE [--data DIR] [--frames N | --seconds S]
//                          [--platform android|ios|windows|linux]
//   kiln-shell --help

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HelloComponent.h"
#include "core/ShellStartUp.h"
#include "engine/Application.h"
#include "engine/BuiltinComponents.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/Player.h"

using namespace kiln::engine;

namespace {

const char* kUsage =
    "Usage:\n"
    "  kiln-shell run PACKAGE [--data DIR] [--frames N | --seconds S]\n"
    "                         [--platform android|ios|windows|linux]\n"
    "  kiln-shell --help\n"
    "\n"
    "Loads the first scene of the installed package folder PACKAGE and runs the frame loop\n"
    "until the application quits, N frames have run or S seconds have passed.\n"
    "  --data DIR        persistent data folder (default $XDG_DATA_HOME/kiln-shell/<name>,\n"
    "                    or ~/.local/share/kiln-shell/<name>)\n"
    "  --frames N        stop after N frames\n"
    "  --seconds S       stop after S seconds\n"
    "  --platform P      run as this platform (default linux)\n";

void OnSignal(int) {
    Application::Quit();
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "kiln-shell: %s\n\n%s", message.c_str(), kUsage);
    return 2;
}

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("missing command");
    std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command != "run") return UsageError("unknown command \"" + command + "\"");

    std::string packagePath, dataPath;
    Player::RunLimits limits;
    bool havePlatform = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        if (arg == "--data") {
            const char* v = value("--data");
            if (!v || !*v) return UsageError("--data needs a folder");
            dataPath = v;
        } else if (arg == "--frames" || arg == "--seconds") {
            const char* v = value(arg.c_str());
            double n = 0;
            if (!v || !ParseNumber(v, n)) return UsageError(arg + " needs a number >= 0");
            if (arg == "--frames") {
                if (n != static_cast<int>(n)) return UsageError("--frames needs a whole number");
                limits.frames = static_cast<int>(n);
            } else {
                limits.seconds = n;
            }
        } else if (arg == "--platform") {
            const char* v = value("--platform");
            if (!v || !Application::ParsePlatform(v, platform) ||
                platform == RuntimePlatform::MacPlayer || platform == RuntimePlatform::MacEditor)
                return UsageError("--platform needs one of android, ios, windows, linux");
            havePlatform = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option \"" + arg + "\"");
        } else if (packagePath.empty()) {
            packagePath = arg;
        } else {
            return UsageError("more than one package given");
        }
    }
    if (packagePath.empty()) return UsageError("missing PACKAGE");
    if (limits.frames >= 0 && limits.seconds >= 0)
        return UsageError("give --frames or --seconds, not both");

    std::string error;
    auto package = Package::Load(packagePath, error);
    if (!package) {
        std::fprintf(stderr, "kiln-shell: %s\n", error.c_str());
        return 1;
    }
    if (dataPath.empty()) dataPath = Package::DefaultDataFolder(package->name);

    Log::SetConsoleSink(true);
    RegisterBuiltinComponents();
    HelloComponent::Register();

    Player player(PlayerOptions{package->path, dataPath});
    if (havePlatform) Application::SetPlatform(platform);
    package->Apply();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Every service wired, the package's settings read, the first scene loaded with its core
    // object and splash: the update starts on the first frame and starts the game when done.
    if (!Core::ShellStartUp::Start(package->path)) {
        player.Shutdown();
        return 1;
    }
    player.Run(limits);
    return 0;
}
