// Fuzzes the SDK front end's reading of platform messages: texts from the Android activity and
// the channel SDKs, split at "::", logged with their values hidden, and the asset-pack reports
// and telemetry posts whose third field is JSON. The front end here has no bridge and no
// script callbacks, so only the parsing and the update's progress and error paths run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Engine.h"
#include "core/Logger.h"
#include "platform/SDKHelper.h"
#include "update/VersionMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SDKHelper* helper = [] {
        Logger::level = Logger::LogLevel::OFF;
        return new SDKHelper();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The fields joined again give the text back.
    const auto fields = SDKHelper::SplitFields(text);
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "::" : "") + fields[i];
    if (joined != text) __builtin_trap();
    (void)SDKHelper::LoggedText(text);
    if (text.rfind("msg_common", 0) == 0) {
        helper->OnMsgCommonCB(text);
    } else if (text.rfind("MSG_SEND_TO_SERVER", 0) == 0) {
        helper->OnMessage(text);
    }
    Engine::SetLogError({});
    Core::VersionMgr::instance()->AppSplitError(std::nullopt);
    return 0;
}
