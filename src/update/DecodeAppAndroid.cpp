#include "update/DecodeAppAndroid.h"

#include "assets/AssetConst.h"
#include "engine/Log.h"
#include "platform/CopyActivity.h"

namespace Core {

CopyActivity* DecodeAppAndroid::javaObject() {
    if (!_javaObject) {
        _javaObject = CopyActivity::Current();
        if (!_javaObject)
            kiln::engine::Log::Info("get static object fail ***");
        else
            kiln::engine::Log::Info("DecodeAppAndroid: activity CopyActivity");
    }
    return _javaObject;
}

void DecodeAppAndroid::OnStart() {
    if (CopyActivity* activity = javaObject()) {
        activity->StartCopy("And", AssetConst::localCacheURI);
    } else {
        OnError("get static object fail ***");
    }
}

void DecodeAppAndroid::OnUpdate() {
    CopyActivity* activity = javaObject();
    if (!activity) return;
    const std::string status = activity->GetCopyStatus();
    if (status == "ok") {
        OnComplete();
    } else if (status.empty()) {
        OnProcess(activity->GetCopyNum(), static_cast<std::int32_t>(_streamingFiles.size()));
    } else {
        OnError(status);
    }
}

}  // namespace Core
