/*
 * Finds the expansion files on disk; MainFilePath builds on ExpansionFolder, and both answer with
 * an empty text when nothing is there.
 */
#include "platform/ExpansionFiles.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"

bool ExpansionFiles::IsAvailable() {
    return kiln::engine::Application::Platform() == kiln::engine::RuntimePlatform::Android;
}

std::string ExpansionFiles::ExpansionFolder() {
    const std::string& package = kiln::engine::Application::DataPath();
    if (package.empty()) return {};
    // With an error code the check does not throw on a file system error; the folder then counts
    // as absent. The result keeps its trailing slash, so MainFilePath can append the file name
    // directly.
    std::error_code ec;
    const std::string folder = package + "/obb/";
    return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

std::string ExpansionFiles::MainFilePath() {
    const std::string folder = ExpansionFolder();
    if (folder.empty()) return {};
    std::error_code ec;
    const std::string path = folder + "main.obb";
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

bool ExpansionFiles::RequestFetch() {
    kiln::engine::Log::Warning("ExpansionFiles: no download service for the expansion files");
    return false;
}
