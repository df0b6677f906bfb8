// kiln-shell: runs an installed package headless.
//
//   kiln-shell run PACKAGE [--data DIR] [--frames N | --seconds S]
//                          [--platform android|ios|windows|linux] [--ignore-script-errors]
//                          [--activity FILE]
//                          [--app-update continue|update|quit] [--retries N]
//   kiln-shell --help | kiln-shell run --help
//
// Exit codes: 0 success; 1 the package, the data folder or the start of the scripts failed, the
// update ended the run (a dialog answer that quits), or a bounded run saw script errors; 2 a bad
// command line; 128 + N ended by signal N.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "HelloComponent.h"
#include "assets/AssetConst.h"
#include "core/AssetsBehaviour.h"
#include "core/ShellStartUp.h"
#include "engine/Application.h"
#include "engine/BuiltinComponents.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/Player.h"
#include "hostsdk/ActivitySettings.h"
#include "luavm/ScriptErrors.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

using namespace kiln::engine;

namespace {

const char* kUsage =
    "Usage:\n"
    "  kiln-shell run PACKAGE [options]   run an installed package headless\n"
    "  kiln-shell --help                  show this help (kiln-shell run --help: the options)\n";

const char* kRunUsage =
    "Usage: kiln-shell run PACKAGE [--data DIR] [--frames N | --seconds S]\n"
    "                              [--platform android|ios|windows|linux]\n"
    "                              [--ignore-script-errors] [--activity FILE]\n"
    "                              [--app-update continue|update|quit] [--retries N]\n"
    "\n"
    "Loads the first scene of the installed package folder PACKAGE, starts its scripts from\n"
    "the Lua bundle (streaming/and/lua/lua.kiln3d) and runs the frame loop until the game\n"
    "quits, N frames have run or S seconds have passed.\n"
    "  --data DIR              persistent data folder (default $XDG_DATA_HOME/kiln-shell/<name>,\n"
    "                          or ~/.local/share/kiln-shell/<name>)\n"
    "  --frames N              stop after N frames (0 to 2147483647)\n"
    "  --seconds S             stop after S seconds (0 to 2147483647, fractions allowed)\n"
    "  --platform P            run as this platform (default linux)\n"
    "  --ignore-script-errors  a bounded run exits 0 even when scripts raised errors\n"
    "  --activity FILE         what the game activity of an Android run answers (a JSON file:\n"
    "                          account, login, purchase result, delays, exit dialog, asset\n"
    "                          packs; see README.md); without it login fails and purchases\n"
    "                          are declined\n"
    "  --app-update A          the answer to the update's application-update dialog:\n"
    "                          continue (default) goes on with the content update, but a\n"
    "                          forced application update quits; update hands the new\n"
    "                          application's address to the SDK and quits; quit quits\n"
    "  --retries N             the error dialog of the update is answered with a retry N times\n"
    "                          in a row (0 to 100, default 3); then the run quits\n"
    "  -h, --help              show this help\n"
    "\n"
    "The update's versions, state and progress are printed as they change: lines\n"
    "\"[update] version <installed>[, newest <newest>]\", \"[update] state <name>\" and\n"
    "\"[update] progress <percent>% <text>\" (a bar redrawn in place on a terminal). Every\n"
    "dialog answer taken is logged (\"AssetsBehaviour: <dialog> dialog answered: <answer>\").\n"
    "\n"
    "Exit codes: 0 success; 1 the package or the data folder is unusable, the scripts did not\n"
    "start, the update ended the run (retries used up, an application update answered with\n"
    "quit or update, or a forced one), or a bounded run (--frames, --seconds) saw script\n"
    "errors; 2 a bad command line; 128 + N when signal N (SIGINT, SIGTERM) ended the run\n"
    "after the game's quit sequence.\n";

constexpr double kMaxLimit = std::numeric_limits<int>::max();

volatile std::sig_atomic_t g_signal = 0;

// SIGINT and SIGTERM take the application's own quit path: the frame loop ends after the
// current frame and runs the quit sequence. A second signal ends the process at once.
void OnSignal(int signal) {
    g_signal = signal;
    Application::Quit();
    std::signal(signal, SIG_DFL);
}

int UsageError(const std::string& message, const char* usage = kRunUsage) {
    std::fprintf(stderr, "kiln-shell: %s\n\n%s", message.c_str(), usage);
    return 2;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kiln-shell: %s\n", message.c_str());
    return 1;
}

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

// A whole number from 0 to the int range, written in decimal digits only.
bool ParseFrames(const std::string& text, int& out) {
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 0 || n > kMaxLimit)
        return false;
    out = static_cast<int>(n);
    return true;
}

// A finite decimal number from 0 to kMaxLimit ("inf", "nan" and hexadecimal are refused).
bool ParseSeconds(const std::string& text, double& out) {
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) &&
           out >= 0 && out <= kMaxLimit;
}

struct RunOptions {
    std::string packagePath;
    std::string dataPath;
    Player::RunLimits limits;
    bool havePlatform = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool ignoreScriptErrors = false;
    std::string activityPath;
    AssetsBehaviour::DialogAnswers answers;
};

// Parses the arguments of "run". Returns -1 to go on, or the exit code (help, a usage error).
int ParseRun(int argc, char** argv, RunOptions& o) {
    // --data, --frames, --seconds, --platform, --ignore-script-errors, --activity,
    // --app-update, --retries
    bool seen[8] = {};
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (IsHelp(arg)) {
            std::fputs(kRunUsage, stdout);
            return 0;
        }
    }
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        int slot = arg == "--data"                   ? 0
                   : arg == "--frames"               ? 1
                   : arg == "--seconds"              ? 2
                   : arg == "--platform"             ? 3
                   : arg == "--ignore-script-errors" ? 4
                   : arg == "--activity"             ? 5
                   : arg == "--app-update"           ? 6
                   : arg == "--retries"              ? 7
                                                     : -1;
        if (slot >= 0 && std::exchange(seen[slot], true))
            return UsageError(arg + " given more than once");
        if (arg == "--data") {
            const char* v = value();
            if (!v || !*v) return UsageError("--data needs a folder");
            o.dataPath = v;
        } else if (arg == "--frames") {
            const char* v = value();
            if (!v || !ParseFrames(v, o.limits.frames))
                return UsageError("--frames needs a whole number from 0 to 2147483647");
        } else if (arg == "--seconds") {
            const char* v = value();
            if (!v || !ParseSeconds(v, o.limits.seconds))
                return UsageError("--seconds needs a number from 0 to 2147483647");
        } else if (arg == "--platform") {
            const char* v = value();
            if (!v || !Application::ParsePlatform(v, o.platform) ||
                o.platform == RuntimePlatform::MacPlayer ||
                o.platform == RuntimePlatform::MacEditor)
                return UsageError("--platform needs one of android, ios, windows, linux");
            o.havePlatform = true;
        } else if (arg == "--ignore-script-errors") {
            o.ignoreScriptErrors = true;
        } else if (arg == "--activity") {
            const char* v = value();
            if (!v || !*v) return UsageError("--activity needs a JSON file");
            o.activityPath = v;
        } else if (arg == "--app-update") {
            using Answer = AssetsBehaviour::AppUpdateAnswer;
            const char* v = value();
            const std::string answer = v ? v : "";
            if (answer == "continue")
                o.answers.appUpdate = Answer::Continue;
            else if (answer == "update")
                o.answers.appUpdate = Answer::Update;
            else if (answer == "quit")
                o.answers.appUpdate = Answer::Quit;
            else
                return UsageError("--app-update needs one of continue, update, quit");
        } else if (arg == "--retries") {
            const char* v = value();
            if (!v || !ParseFrames(v, o.answers.retries) || o.answers.retries > 100)
                return UsageError("--retries needs a whole number from 0 to 100");
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option \"" + arg + "\"");
        } else if (o.packagePath.empty()) {
            o.packagePath = arg;
        } else {
            return UsageError("more than one package given");
        }
    }
    if (o.packagePath.empty()) return UsageError("missing PACKAGE");
    if (seen[1] && seen[2]) return UsageError("give --frames or --seconds, not both");
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return UsageError("missing command", kUsage);
    std::string command = argv[1];
    if (IsHelp(command) || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command != "run") return UsageError("unknown command \"" + command + "\"", kUsage);

    RunOptions options;
    if (int code = ParseRun(argc, argv, options); code >= 0) return code;
    const std::string& packagePath = options.packagePath;
    std::string dataPath = options.dataPath;
    const Player::RunLimits& limits = options.limits;
    const bool havePlatform = options.havePlatform;
    const RuntimePlatform platform = options.platform;

    std::string error;
    auto package = Package::Load(packagePath, error);
    if (!package) return Fail(error);
    if (!options.activityPath.empty()) {
        try {
            Core::ShellStartUp::SetActivitySettings(
                kiln::hostsdk::ActivitySettings::Load(options.activityPath));
        } catch (const std::runtime_error& e) {
            return Fail(e.what());
        }
    }
    if (dataPath.empty()) dataPath = Package::DefaultDataFolder(package->name);
    if (!Package::PrepareDataFolder(dataPath, error)) return Fail(error);

    Log::SetConsoleSink(true);
    RegisterBuiltinComponents();
    HelloComponent::Register();

    Player player(PlayerOptions{package->path, dataPath});
    // From here a signal asks the player to quit (a new player clears earlier quit requests).
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (havePlatform) Application::SetPlatform(platform);
    package->Apply();

    // Nobody sits at a headless run's dialogs: the update's are answered as the options say,
    // and its states and progress are printed as they change.
    AssetsBehaviour::instance()->SetDialogAnswers(options.answers);
    AssetsBehaviour::instance()->SetConsole(stdout, ::isatty(::fileno(stdout)) == 1);
    // Every service wired, the package's settings read, the first scene loaded with its core
    // object and splash: the update starts on the first frame and starts the game when done.
    if (!Core::ShellStartUp::Start(package->path)) {
        player.Shutdown();
        return 1;
    }
    player.Run(limits);
    if (g_signal != 0) return 128 + g_signal;
    // The update front end ended the run: the update failed, or the scripts did not start (no
    // or a damaged Lua bundle, a missing entry script, a syntax error, an error in Main); the
    // log above has the error with its traceback.
    if (const auto* front = AssetsBehaviour::instance(); !front->runFailure().empty()) {
        std::string message = front->runFailure();
        if (!Log::IsEnabled() && !front->runFailureTraceback().empty())
            message += "\n" + front->runFailureTraceback();
        const std::string luaBundle = std::string("lua/lua") + AssetConst::BUNDLE_EXTENSION;
        if (!std::filesystem::exists(AssetConst::localStreamURI + luaBundle) &&
            !std::filesystem::exists(AssetConst::localCacheURI + luaBundle))
            message += "\nkiln-shell: no Lua bundle at " + AssetConst::localStreamURI + luaBundle +
                       " (build it with kiln-bundle, see docs/scripting.md)";
        return Fail(message);
    }
    const bool bounded = limits.frames >= 0 || limits.seconds >= 0;
    if (const auto errors = kiln::lua::ScriptErrors::Count(); bounded && errors > 0) {
        std::fprintf(stderr, "kiln-shell: %llu script error%s during the run (see the log above)\n",
                     static_cast<unsigned long long>(errors), errors == 1 ? "" : "s");
        if (!options.ignoreScriptErrors) return 1;
    }
    return 0;
}
