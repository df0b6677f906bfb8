#include "engine/Application.h"

#include <atomic>

namespace kiln::engine {

namespace {
struct State {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
#ifdef NDEBUG
    bool debugBuild = false;
#else
    bool debugBuild = true;
#endif
    bool playing = false;
    bool quitting = false;
    std::string dataPath, streamingPath, persistentPath, cachePath;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int targetFrameRate = -1;
    ThreadPriority loadingPriority = ThreadPriority::Normal;
};
State g_app;
std::atomic<bool> g_quitRequested{false};
}  // namespace

RuntimePlatform Application::Platform() {
    return g_app.platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    g_app.platform = platform;
}

bool Application::ParsePlatform(const std::string& text, RuntimePlatform& out) {
    if (text == "android")
        out = RuntimePlatform::Android;
    else if (text == "ios")
        out = RuntimePlatform::IPhonePlayer;
    else if (text == "windows")
        out = RuntimePlatform::WindowsPlayer;
    else if (text == "linux")
        out = RuntimePlatform::LinuxPlayer;
    else if (text == "mac")
        out = RuntimePlatform::MacPlayer;
    else if (text == "editor")
        out = RuntimePlatform::MacEditor;
    else
        return false;
    return true;
}

bool Application::IsEditor() {
    return g_app.platform == RuntimePlatform::MacEditor ||
           g_app.platform == RuntimePlatform::WindowsEditor;
}
bool Application::IsMobilePlatform() {
    return g_app.platform == RuntimePlatform::Android ||
           g_app.platform == RuntimePlatform::IPhonePlayer;
}
bool Application::IsDebugBuild() {
    return g_app.debugBuild;
}
void Application::SetDebugBuild(bool debug) {
    g_app.debugBuild = debug;
}
bool Application::IsPlaying() {
    return g_app.playing;
}
void Application::SetPlaying(bool playing) {
    g_app.playing = playing;
}

const std::string& Application::DataPath() {
    return g_app.dataPath;
}
const std::string& Application::StreamingAssetsPath() {
    return g_app.streamingPath;
}
const std::string& Application::PersistentDataPath() {
    return g_app.persistentPath;
}
const std::string& Application::TemporaryCachePath() {
    return g_app.cachePath;
}

void Application::SetPaths(const std::string& packagePath, const std::string& dataPath) {
    auto trim = [](std::string p) {
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        return p;
    };
    g_app.dataPath = trim(packagePath);
    g_app.streamingPath = g_app.dataPath.empty() ? "" : g_app.dataPath + "/streaming";
    g_app.persistentPath = trim(dataPath);
    g_app.cachePath = g_app.persistentPath.empty() ? "" : g_app.persistentPath + "/cache";
}

NetworkReachability Application::InternetReachability() {
    return g_app.reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
    g_app.reachability = r;
}
int Application::TargetFrameRate() {
    return g_app.targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    g_app.targetFrameRate = fps <= 0 ? -1 : fps;
}
ThreadPriority Application::BackgroundLoadingPriority() {
    return g_app.loadingPriority;
}
void Application::SetBackgroundLoadingPriority(ThreadPriority p) {
    g_app.loadingPriority = p;
}

void Application::Quit() {
    g_quitRequested.store(true);
}
bool Application::IsQuitRequested() {
    return g_quitRequested.load();
}
bool Application::IsQuitting() {
    return g_app.quitting;
}
void Application::SetQuitting(bool quitting) {
    g_app.quitting = quitting;
}
void Application::ClearQuitRequest() {
    g_quitRequested.store(false);
}

void Application::Reset() {
    g_app = State{};
    g_quitRequested.store(false);
}

}  // namespace kiln::engine
