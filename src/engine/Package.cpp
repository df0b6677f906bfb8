/*
 * Reads package.json into a Package, chooses and prepares a data folder, and applies the package
 * to the layer names and the scene list. Load stops at the first bad entry and changes nothing
 * outside its result and the error text; the settings take effect only in Apply.
 */
#include "engine/Package.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Layers.h"
#include "engine/Scenes.h"

namespace kiln::engine {

namespace {
// The name becomes a single path component in DefaultDataFolder, so it must not contain '/' or be
// "." or "..". For example, "my-game.2" passes and "a/b" does not.
bool IsPlainName(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

std::optional<Package> Package::Load(const std::string& folder, std::string& error) {
    std::string file = folder + "/package.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file;
        return std::nullopt;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        error = file + " is not valid JSON: " + e.what();
        return std::nullopt;
    }
    Package p;
    p.path = folder;
    // contains() must come before j["name"]: j is not const, so operator[] would insert a null
    // entry for a missing key. is_string() in turn keeps get<std::string>() from throwing, as no
    // try block covers it here.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
        !IsPlainName(j["name"].get<std::string>())) {
        error = file + ": \"name\" must be a plain name (letters, digits, '.', '_', '-')";
        return std::nullopt;
    }
    p.name = j["name"].get<std::string>();
    if (!j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty()) {
        error = file + ": \"scenes\" must be a non-empty array of scene names";
        return std::nullopt;
    }
    for (const auto& s : j["scenes"]) {
        if (!s.is_string()) {
            error = file + ": every entry of \"scenes\" must be a text, received " + s.dump();
            return std::nullopt;
        }
        p.scenes.push_back(s.get<std::string>());
    }
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_object()) {
            error = file + ": \"layers\" must be an object of index to name";
            return std::nullopt;
        }
        for (auto l = it->begin(); l != it->end(); ++l) {
            // Stays -1 when stoi throws, for a key without a number or one too large for int, and
            // the range test below then rejects the entry.
            int index = -1;
            try {
                size_t used = 0;
                index = std::stoi(l.key(), &used);
                // stoi accepts a numeric prefix, so the whole key must have been used: "12" gives
                // 12, while "12a" stops after two characters and is turned back to -1.
                if (used != l.key().size()) index = -1;
            } catch (...) {
            }
            if (index < 0 || index >= Layers::kCount || !l.value().is_string()) {
                error = file + ": bad layer entry \"" + l.key() + "\": " + l.value().dump();
                return std::nullopt;
            }
            // The JSON object iterates in text order of its keys, so "10" is stored before "2".
            p.layers.emplace_back(index, l.value().get<std::string>());
        }
    }
    return p;
}

std::string Package::DefaultDataFolder(const std::string& name) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over. With "/data" and the name "demo" the result is
    // "/data/kiln-shell/demo".
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/kiln-shell/" + name;
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and leads to the folder relative to the working directory.
    if (home && home[0]) return std::string(home) + "/.local/share/kiln-shell/" + name;
    return "./.kiln-shell-data/" + name;
}

bool Package::PrepareDataFolder(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    // The folder itself comes before "cache", and the loop ends at the first failure, so the error
    // names the directory that caused it.
    for (const fs::path& dir : {fs::path(folder), fs::path(folder) / "cache"}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot make the data folder " + dir.string() + ": " + ec.message();
            return false;
        }
        // ec can be clear when the path exists but is not a directory, so the reason is taken from
        // ENOTDIR instead.
        if (!fs::is_directory(dir, ec)) {
            error = "cannot make the data folder " + dir.string() + ": " +
                    std::generic_category().message(ENOTDIR);
            return false;
        }
    }
    // A folder that exists may still refuse new files (permissions, a read-only mount).
    const std::string probe = (fs::path(folder) / ".kiln-write-check").string();
    // Opening the file is the whole test; nothing is written to it. Without O_EXCL, a probe left
    // behind by an interrupted run does not make the check fail.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write in the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void Package::Apply() const {
    // Without a "layers" key this loop does nothing, while the scene list is still set; after Load
    // it has at least one entry.
    for (const auto& [index, layerName] : layers) Layers::SetLayerName(index, layerName);
    Scenes::SetBuildScenes(scenes);
}

}  // namespace kiln::engine
