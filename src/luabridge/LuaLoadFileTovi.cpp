/*
 * Supplies script bytes to the Lua binding, either from a plain folder or from the two script
 * bundles. One process-wide loader sits in a static slot, and Install connects it to the binding's
 * FileLoader. ReadFile prefers the folder when one is set; otherwise it picks the bundle by name,
 * has CheckBundle verify it and then reads through Resourcer. Check results stay in _checked until
 * ResetChecks, so a replaced bundle is verified again only after that call.
 */
#include "luabridge/LuaLoadFileTovi.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <fstream>
#include <sstream>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/Log.h"
#include "engine/bundle/BundleReader.h"
#include "luavm/FileLoader.h"

namespace {

std::shared_ptr<LuaLoadFileTovi>& Slot() {
    static std::shared_ptr<LuaLoadFileTovi> loader;
    return loader;
}

std::string& FolderSlot() {
    static std::string folder;
    return folder;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A script name stays inside the script folder: relative, no ".." part, no backslash, no NUL.
bool IsSafeScriptName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    std::stringstream parts(name);
    std::string part;
    // Compares whole parts, so "a/../b" is refused while "a..b/c" passes.
    while (std::getline(parts, part, '/')) {
        if (part == "..") return false;
    }
    return true;
}

void Install(const std::shared_ptr<LuaLoadFileTovi>& loader) {
    if (!loader) {
        kiln::lua::FileLoader::Set(nullptr);
        return;
    }
    // The binding's callback holds only a weak reference, so it does not keep a replaced loader
    // alive, and a call after the loader is gone reads as a missing script.
    std::weak_ptr<LuaLoadFileTovi> weak = loader;
    kiln::lua::FileLoader::Set([weak](const std::string& name) -> std::optional<std::string> {
        auto live = weak.lock();
        if (!live) return std::nullopt;
        return live->ReadFile(name);
    });
}

}  // namespace

LuaLoadFileTovi* LuaLoadFileTovi::Instance() {
    if (!Slot()) SetInstance(std::make_shared<LuaLoadFileTovi>());
    return Slot().get();
}

// The slot is filled before Install because the slot is the loader's owner here. After a null, the
// next Instance() call makes and installs a default loader.
void LuaLoadFileTovi::SetInstance(std::shared_ptr<LuaLoadFileTovi> loader) {
    Slot() = std::move(loader);
    Install(Slot());
}

std::string LuaLoadFileTovi::BundlePathOf(const std::string& fileName) {
    // Only this test looks at the name in lower case; the facade gets the name unchanged.
    if (Lower(fileName).rfind("config/", 0) == 0) {
        return AssetConst::GetAssetDir(AssetType::cfg) + "config";
    }
    return AssetConst::GetAssetDir(AssetType::lua) + "lua";
}

std::optional<std::string> LuaLoadFileTovi::ReadFile(const std::string& fileName) {
    // Folder mode returns early, so a script missing there is not looked up in the bundles.
    if (!ScriptFolder().empty()) return ReadFromFolder(ScriptFolder(), fileName);
    const std::string bundlePath = BundlePathOf(fileName);
    // The reference points into _checked, whose std::map nodes stay in place when other entries
    // are added; ResetChecks ends its life.
    if (const std::string& fault = CheckBundle(bundlePath); !fault.empty()) {
        kiln::engine::Log::Error("LuaLoadFileTovi.ReadFile() refused " + fileName + ": " + fault);
        return std::nullopt;
    }
    // The binding reads through a C function: nothing may be thrown past it.
    try {
        std::optional<Core::Utilities::Resourcer::Bytes> bytes =
            Core::Utilities::Resourcer::GetLua(bundlePath, fileName);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    } catch (const std::exception& e) {
        kiln::engine::Log::Error("LuaLoadFileTovi.ReadFile() " + fileName + ": " + e.what());
        return std::nullopt;
    }
}

const std::string& LuaLoadFileTovi::CheckBundle(const std::string& bundlePath) {
    auto found = _checked.find(bundlePath);
    // Failures are remembered too, so a refused bundle is not read again but each request for one
    // of its scripts logs the fault.
    if (found != _checked.end()) return found->second;
    std::string fault;
    // Only a bundle file that the loader would read is checked; a missing one is the facade's
    // "not found" case.
    const std::string file =
        Core::AssetMgr::useUpdate ? Core::AssetMgr::instance()->FindBundleFile(bundlePath) : "";
    // An empty path, also the result when useUpdate is off, skips the check and is stored as no
    // fault.
    if (!file.empty()) {
        auto reader = kiln::engine::BundleReader::OpenFile(file);
        if (!reader) {
            fault = "damaged script bundle " + bundlePath + ": " + reader.Error();
        } else {
            for (const kiln::engine::BundleEntry& entry : reader->Entries()) {
                if (entry.kind != kiln::engine::AssetKind::Text) continue;
                // Reading the payload is the test itself; its bytes are dropped, and the first
                // failure settles the whole bundle.
                if (auto payload = reader->ReadPayload(entry); !payload) {
                    fault = "damaged script bundle " + bundlePath + ": " + payload.Error();
                    break;
                }
            }
        }
    }
    return _checked.emplace(bundlePath, std::move(fault)).first->second;
}

void LuaLoadFileTovi::SetScriptFolder(std::string folder) {
    FolderSlot() = std::move(folder);
}

const std::string& LuaLoadFileTovi::ScriptFolder() {
    return FolderSlot();
}

std::optional<std::string> LuaLoadFileTovi::ReadFromFolder(const std::string& folder,
                                                           const std::string& fileName) {
    if (!IsSafeScriptName(fileName)) return std::nullopt;
    // Binary mode keeps the bytes unchanged, which matters for line endings and precompiled chunks
    // on Windows.
    std::ifstream in(folder + "/" + fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}
