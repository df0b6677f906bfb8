#include "assets/gameresource/PathTool.h"

#include "engine/Application.h"

namespace CommonComponent {

std::string PathTool::s_persistentDataPath;

std::string PathTool::GetPersistentDataPath() {
    if (s_persistentDataPath.empty()) {
        std::string path = kiln::engine::Application::PersistentDataPath();
        if (path.empty()) path = InternalGetPersistentDataPath();
        s_persistentDataPath = path;
    }
    return s_persistentDataPath;
}

std::string PathTool::InternalGetPersistentDataPath() {
    // The external-storage root is asked of the Android runtime, which this player does not
    // host: with no runtime to ask, the root is unknown and the fallback gives nothing.
    return std::string();
}

std::string PathTool::GetPackageName() {
    return std::string();
}

void PathTool::Reset() {
    s_persistentDataPath.clear();
}

}  // namespace CommonComponent
