/*
 * Builds bundle file paths and looks up the frame budget; both `FormatPath` overloads end in
 * `Place`, which alone decides between the exported folder and the installed package.
 */
#include "assets/gameresource/ResourceConfig.h"

#include "assets/gameresource/PathTool.h"
#include "engine/Application.h"

namespace GameResource {

namespace {

// "{0}/{1}/{2}" for exported files, the installed package's form otherwise.
std::string Place(const std::string& file, bool exportFile) {
    using kiln::engine::Application;
    if (exportFile)
        return CommonComponent::PathTool::GetPersistentDataPath() + "/" +
               ResourceConfig::PATH_DIR_NAME + "/" + file;
    // The package is a single archive here, so the path names an entry behind "!assets/" instead
    // of a file in a folder.
    if (Application::Platform() == kiln::engine::RuntimePlatform::Android)
        return Application::DataPath() + "!assets/" + ResourceConfig::PATH_DIR_NAME + "/" + file;
    return Application::StreamingAssetsPath() + "/" + ResourceConfig::PATH_DIR_NAME + "/" + file;
}

}  // namespace

std::string ResourceConfig::FormatPath(std::int32_t bundleId, bool exportFile) {
    return Place(std::to_string(bundleId) + "." + BUNDLE_SUFFIX, exportFile);
}

std::string ResourceConfig::FormatPath(const std::string& name, bool exportFile) {
    return Place(name, exportFile);
}

std::int64_t ResourceConfig::GetBackLoadingTime(BackLoadingPriority priority) {
    static constexpr std::int64_t kTable[] = {1, 5, 10, 10, 100};
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // above 4 and takes the default, so the table is never indexed out of range.
    const auto p = static_cast<std::uint32_t>(priority);
    return p > 4 ? 10 : kTable[p];
}

}  // namespace GameResource
