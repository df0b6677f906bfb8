#include "core/LoadBgInfo.h"

#include "engine/Log.h"

std::string LoadBgInfo::ToString() const {
    return "id = " + std::to_string(Id) + ",type = " + std::to_string(type) + ",path = " + res;
}

void LoadBgInfo::print(const std::string& tag) const {
    kiln::engine::Log::Info("LoadBgInfo:print() tag:" + tag);
}
