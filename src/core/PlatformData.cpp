/*
 * Works out the host string and gives the text names of two enums. The first call to host() asks
 * an optional override hook, then looks for a file in the local cache, and stores the outcome in
 * _host; later calls return that while the getHostFormFile flag stays set. The hook has to be
 * installed before that first call to be asked.
 */
#include "core/PlatformData.h"

#include <mutex>

#include "assets/AssetConst.h"
#include "core/FileTool.h"
#include "core/Logger.h"

namespace {

// A function-local static is built on first use, so the hook can be set during static
// initialization of another source file.
std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

PlatformData::HostOverride& HookRef() {
    static PlatformData::HostOverride hook;
    return hook;
}

}  // namespace

// Replaces any earlier hook; an empty function removes it.
void PlatformData::SetHostOverride(HostOverride hook) {
    std::lock_guard<std::mutex> lock(HookMutex());
    HookRef() = std::move(hook);
}

std::string PlatformData::host() {
    if (getHostFormFile) return _host;
    // Set before the hook runs, so a hook that calls host() itself gets the current _host instead
    // of recursing without end. It also means that a failed attempt is not repeated.
    getHostFormFile = true;
    HostOverride hook;
    {
        // The hook is copied under the lock but called outside it, so it may call SetHostOverride
        // without a deadlock.
        std::lock_guard<std::mutex> lock(HookMutex());
        hook = HookRef();
    }
    if (hook) {
        try {
            std::string answer = hook();
            // An empty answer counts as no answer and leaves _host as it was.
            if (!answer.empty()) _host = answer;
        } catch (const std::exception& e) {
            // A std::exception from the hook is only logged, and the file is still tried.
            Logger::LogError(std::string("PlatformData:host() ") + e.what());
        }
    }
    std::string file = AssetConst::localCacheURI + AssetConst::file_name_hostURL;
    if (Core::FileTool::IsExistFile(file)) {
        auto text = Core::FileTool::ReadAllText(file);
        // Coming last, the file wins: if the hook answers "a" and the file holds "b", the host is
        // "b". Nothing is trimmed here. When the read gives no text, the value from before stays.
        if (text) _host = *text;
    }
    return _host;
}

// Each name repeats the spelling of its enumerator, so a new enumerator needs a case here or it
// ends at the empty string below.
std::string PlatformData::IdName(PlatformDataEnum id) {
    switch (id) {
        case PlatformDataEnum::vurkTest:
            return "vurkTest";
        case PlatformDataEnum::vurkOut:
            return "vurkOut";
        case PlatformDataEnum::vurkPublic:
            return "vurkPublic";
        case PlatformDataEnum::vurkQa:
            return "vurkQa";
        case PlatformDataEnum::vurkQaSdk:
            return "vurkQaSdk";
        case PlatformDataEnum::pomvel:
            return "pomvel";
        case PlatformDataEnum::vurkTokenTest:
            return "vurkTokenTest";
        case PlatformDataEnum::hq_and:
            return "hq_and";
        case PlatformDataEnum::hq_ios_amount:
            return "hq_ios_amount";
        case PlatformDataEnum::hq_ios:
            return "hq_ios";
        case PlatformDataEnum::hq_and_token:
            return "hq_and_token";
        case PlatformDataEnum::hq_ios_1:
            return "hq_ios_1";
        case PlatformDataEnum::jv_and:
            return "jv_and";
        case PlatformDataEnum::jv_and_token:
            return "jv_and_token";
        case PlatformDataEnum::fz_and:
            return "fz_and";
        case PlatformDataEnum::fz_ios:
            return "fz_ios";
        case PlatformDataEnum::fz_and_token:
            return "fz_and_token";
        case PlatformDataEnum::bexa_and:
            // An enumerator with the same value gets this name too, since a switch cannot have two
            // cases for one value.
            return "bexa_and";  // also bexa_token
        case PlatformDataEnum::tmb_pc:
            return "tmb_pc";
        case PlatformDataEnum::orvo_pc:
            return "orvo_pc";
        case PlatformDataEnum::tmb_pc_rar:
            return "tmb_pc_rar";
        case PlatformDataEnum::xe_and:
            return "xe_and";
        case PlatformDataEnum::vurk_VN:
            return "vurk_VN";
        case PlatformDataEnum::vurk_GAT_neiwang_Test:
            return "vurk_GAT_neiwang_Test";
    }
    return "";
}

// This is a separate enum from the one IdName takes. Some names, such as "hq_and" and "jv_and",
// come out of both functions, so a name alone does not tell which enum it belongs to.
std::string PlatformData::PlatformIdName(PlatformId id) {
    switch (id) {
        case PlatformId::vurk:
            return "vurk";
        case PlatformId::ry:
            return "ry";
        case PlatformId::ry_and:
            return "ry_and";
        case PlatformId::solvane:
            return "solvane";
        case PlatformId::hq_and:
            return "hq_and";
        case PlatformId::hq_ios_amount:
            return "hq_ios_amount";
        case PlatformId::hq_ios:
            return "hq_ios";
        case PlatformId::xe:
            return "xe";
        case PlatformId::jv_and:
            return "jv_and";
        case PlatformId::fz:
            return "fz";
        case PlatformId::bexa:
            return "bexa";
        case PlatformId::tmb:
            return "tmb";
        case PlatformId::bexa_ios:
            return "bexa_ios";
        case PlatformId::orvo:
            return "orvo";
        case PlatformId::lumar_ios:
            return "lumar_ios";
        case PlatformId::lumar_and:
            return "lumar_and";
    }
    // Reached for a value without a case, for example one cast from an unlisted number.
    return "";
}
