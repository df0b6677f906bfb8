// The version texts: a server or packaged "versionData" record, and the local version file
// read at start-up (with a packaged record beside it).
// Input: the record, a NUL byte, the local version file, a NUL byte, the packaged record.
#include <exception>
#include <fstream>
#include <memory>
#include <optional>

#include "assets/AssetConst.h"
#include "core/MemoryPreferenceStore.h"
#include "core/Util.h"
#include "fuzz/FuzzSupport.h"
#include "update/VersionData.h"
#include "update/VersionMgr.h"

namespace {

// Shared by all runs, since TheMachine() builds it once. Members are destroyed in reverse order,
// so mgr goes before the text and the sandbox folder it works with.
struct Machine {
    std::unique_ptr<kiln::fuzz::Sandbox> box = std::make_unique<kiln::fuzz::Sandbox>("version");
    std::string packaged;
    std::unique_ptr<Core::VersionMgr> mgr;

    Machine() {
        Util::SetPreferenceStore(std::make_shared<Core::MemoryPreferenceStore>());
        AssetConst::localCacheURI = box->Target().string() + "/";
        Core::VersionMgr::Services services;
        // Captures this and reads packaged when called, so each run only has to replace that
        // field; the Machine must therefore stay at one address.
        services.loadTextAsset = [this](const std::string& name) -> std::optional<std::string> {
            if (name != AssetConst::UPDATE_VERSION) return std::nullopt;
            return packaged;
        };
        Core::VersionMgr::SetServices(std::move(services));
        // Built last, after the preference store, cache folder and services are in place.
        mgr = std::make_unique<Core::VersionMgr>();
    }
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Quiet();
    kiln::fuzz::Input input(data, size);
    const std::string record = input.Text('\0');
    const std::string local = input.Text('\0');
    Machine& machine = TheMachine();
    // Set before InitLocalVer, which may ask for it through loadTextAsset.
    machine.packaged = input.Text('\0');

    VersionData parsed;
    std::string error;
    if (parsed.TrySetData(record)) {
        VersionData again;
        (void)again.TrySetData(parsed.GetData());
        (void)parsed.GetNextVersion(parsed.updateVersion);
        (void)parsed.GetUpdateVersionSize(parsed.updateVersion);
        // A std::exception is an accepted outcome here, unlike in InitLocalVer below, where it
        // counts as a violation.
        try {
            VersionData next;
            next.UpdateAppVersion(parsed);
            next.UpdateAppShowVersion(parsed);
            next.UpdateVersion(parsed, false, false);
        } catch (const std::exception&) {
        }
    }

    {
        // Truncation drops the previous run's text, and the inner scope closes the stream so the
        // file is complete before InitLocalVer reads it.
        std::ofstream out(machine.mgr->localVersionPath(), std::ios::binary | std::ios::trunc);
        out << local;
    }
    try {
        machine.mgr->InitLocalVer();
    } catch (const std::exception& e) {
        kiln::fuzz::Violation(std::string("InitLocalVer threw: ") + e.what());
    }
    return 0;
}
