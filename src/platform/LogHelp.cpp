/*
 * Gathers telemetry posts in memory: the request methods choose a type word and any extra fields,
 * and Record logs the type and appends the post. The first component to wake becomes the shared
 * instance.
 */
#include "platform/LogHelp.h"

#include <chrono>

#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/ComponentRegistry.h"

namespace {

LogHelp*& Instance() {
    static LogHelp* instance = nullptr;
    return instance;
}

}  // namespace

LogHelp::LogHelp() = default;

LogHelp::~LogHelp() {
    // OnDestroy and the destructor both clear the pointer, whichever comes first, and a component
    // that is not the shared instance leaves it alone.
    if (Instance() == this) Instance() = nullptr;
}

LogHelp* LogHelp::instance() {
    return Instance();
}

void LogHelp::Register() {
    kiln::engine::ComponentRegistry::Register<LogHelp>("LogHelp");
}

void LogHelp::Awake() {
    // A later component does not replace the first one, but it still reads its own channel id
    // below; without a configuration that id stays 0.
    if (!Instance()) Instance() = this;
    // The channel id comes from the selected row of the configuration.
    if (GameConfig* config = GameConfig::instance()) m_channelId = config->platformData().channelId;
}

void LogHelp::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
}

void LogHelp::Record(std::string type, std::map<std::string, std::string> data) {
    // The type is logged before the next line moves it away.
    Logger::Log("LogHelp post type:" + type);
    m_posts.push_back({std::move(type), std::move(data)});
}

void LogHelp::ActiveGameHttpRequest() {
    Record("activation");
}

void LogHelp::UpdateVersionHttpRequest(int64_t reachUpdateTimeStamp, int32_t updateStatus,
                                       int32_t useTime) {
    // Wall-clock time in whole seconds since the epoch, sent as decimal text like the other
    // fields.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    Record("updata", {{"reach_update_time", std::to_string(reachUpdateTimeStamp)},
                      {"update_status", std::to_string(updateStatus)},
                      {"use_time", std::to_string(useTime)},
                      {"update_time", std::to_string(now)}});
}

void LogHelp::DecodeGameStartHttp() {
    Record("decodeStart");
}

void LogHelp::DecodeGameFinishHttpRequest() {
    Record("decodeFinish");
}

void LogHelp::DecodeGameFinishHttp(int32_t step) {
    Record("decode" + std::to_string(step));
}

void LogHelp::SendLogToServer(const std::string& type,
                              const std::map<std::string, std::string>& data) {
    Record(type, data);
}
