#include "core/PlatformDataAll.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/FileTool.h"
#include "core/Logger.h"

namespace {

// Loopback addresses of the sample game's web host and update server.
constexpr const char* kDefaultHost = "http://127.0.0.1:8080/";
constexpr const char* kDefaultResourceUrl = "http://127.0.0.1:8081/";
constexpr const char* kDefaultAppConfigUrl = "http://127.0.0.1:8080/appconfig/";
constexpr const char* kDefaultErrorLogUrl = "http://127.0.0.1:8080/errorlog/";

struct RowSpec {
    PlatformDataEnum id;
    PlatformId platformId;
    VersionType type;
    int32_t channelId;
    bool useSdk;
    bool useVoice;
};

PlatformData MakeRow(const RowSpec& s) {
    PlatformData row;
    row.id = s.id;
    row.platformId = s.platformId;
    row.versionType = s.type;
    row.channelId = s.channelId;
    row.useSdk = s.useSdk;
    row.useVoice = s.useVoice;
    row._host = kDefaultHost;
    row.webUrl = kDefaultResourceUrl;
    row.versionUrl = kDefaultResourceUrl;
    row.appConfigUrl = kDefaultAppConfigUrl;
    row.errorLogUrl = kDefaultErrorLogUrl;
    return row;
}

std::vector<PlatformData>& Rows() {
    static std::vector<PlatformData> rows = PlatformDataAll::BuildDefaultRows();
    return rows;
}

}  // namespace

std::vector<PlatformData> PlatformDataAll::BuildDefaultRows() {
    using E = PlatformDataEnum;
    using P = PlatformId;
    using V = VersionType;
    const std::string amountIcon = "Assets/App/amount/icon.png";
    std::vector<PlatformData> rows;
    auto add = [&](const RowSpec& s) -> PlatformData& {
        rows.push_back(MakeRow(s));
        return rows.back();
    };
    add({E::vurkTest, P::vurk, V::developer, 99999, false, false}).pluginsPath = "Android_xe";
    {
        PlatformData& r = add({E::vurk_VN, P::vurk, V::developer, 99999, false, true});
        r.language = Language::VN;
        r.appConfigUrl.clear();
    }
    add({E::vurk_GAT_neiwang_Test, P::vurk, V::developer, 99999, false, true});
    add({E::vurkOut, P::vurk, V::developer, 99999, false, true});
    add({E::vurkPublic, P::vurk, V::developer, 88888, false, true});
    add({E::vurkQa, P::vurk, V::developer, 99999, false, true});
    add({E::vurkQaSdk, P::ry_and, V::developer, 99999, true, true}).pluginsPath =
        "Android_ry_asset/ry_and";
    add({E::pomvel, P::vurk, V::developer, 99999, false, true});
    add({E::vurkTokenTest, P::ry, V::developer, 99999, false, true});
    auto hq = [&](const RowSpec& s, const char* plugins) {
        PlatformData& r = add(s);
        r.pluginsPath = plugins;
        r.iconPath = amountIcon;
    };
    hq({E::hq_and, P::hq_and, V::release, 0, true, true}, "Android_hq");
    hq({E::hq_ios_amount, P::hq_ios_amount, V::release, 0, true, true}, "IOS_hq_amount");
    hq({E::hq_ios, P::hq_ios, V::release, 0, true, true}, "IOS_hq");
    hq({E::hq_ios_1, P::hq_ios, V::release, 0, true, true}, "IOS_hq");
    hq({E::hq_and_token, P::hq_and, V::release, 0, false, true}, "Android_hq");
    hq({E::jv_and, P::jv_and, V::release, 0, true, true}, "Android_jv");
    add({E::jv_and_token, P::jv_and, V::developer, 0, false, true});
    add({E::fz_and, P::fz, V::release, 9999, true, true}).pluginsPath = "Android_fz";
    add({E::fz_and_token, P::fz, V::release, 9999, false, true}).pluginsPath = "Android_fz";
    add({E::fz_ios, P::fz, V::release, 99999, true, true}).pluginsPath = "IOS_fz";
    hq({E::bexa_and, P::bexa, V::release, 0, true, true}, "Android_Bexa");
    add({E::bexa_token, P::bexa, V::release, 9999, false, true}).pluginsPath = "Android_Bexa";
    {
        PlatformData& r = add({E::tmb_pc, P::tmb, V::release, 9999, true, false});
        r.appFileName = "appFiles_pc";
        r.appFileBreakName = "appFilesBreak_PCWv";
        r.appFileAsyncName = "appFilesAsync_PCWv";
    }
    {
        PlatformData& r = add({E::orvo_pc, P::orvo, V::release, 102, false, false});
        r.appFileName = "appFiles_pc";
        r.appFileBreakName = "appFilesBreak_PCWv";
        r.appFileAsyncName = "appFilesAsync_PCWv";
        r.pluginsPath.clear();
        r.upkCompressMode = "rar";
        r.appSpliteCompressMode = "rar";
    }
    add({E::xe_and, P::xe, V::developer, 0, true, false}).pluginsPath = "Android_xe";
    return rows;
}

std::vector<PlatformData>& PlatformDataAll::all() {
    return Rows();
}

PlatformData* PlatformDataAll::Find(int id) {
    for (PlatformData& row : Rows())
        if (static_cast<int>(row.id) == id) return &row;
    return nullptr;
}

void PlatformDataAll::Reset() {
    Rows() = BuildDefaultRows();
}

bool PlatformDataAll::LoadSettings(const std::string& packageDir) {
    return LoadSettingsFile(packageDir + "/settings/platforms.json");
}

bool PlatformDataAll::LoadSettingsFile(const std::string& file) {
    static const std::map<std::string, std::string PlatformData::*> kFields = {
        {"host", &PlatformData::_host},
        {"webUrl", &PlatformData::webUrl},
        {"versionUrl", &PlatformData::versionUrl},
        {"appConfigUrl", &PlatformData::appConfigUrl},
        {"errorLogUrl", &PlatformData::errorLogUrl},
        {"voiceUrl", &PlatformData::voiceUrl},
        {"productName", &PlatformData::productName},
        {"apkName", &PlatformData::apkName},
        {"bundleIdentifier", &PlatformData::bundleIdentifier},
        {"pluginsPath", &PlatformData::pluginsPath},
    };
    auto text = Core::FileTool::ReadAllText(file);
    if (!text) {
        Logger::LogError("PlatformDataAll:LoadSettings() settings file missing, using defaults: " +
                         file);
        return false;
    }
    // Apply to a copy and commit only when the whole file is valid, so a bad file never leaves
    // the table half changed.
    std::vector<PlatformData> rows = Rows();
    try {
        nlohmann::json root = nlohmann::json::parse(*text);
        if (!root.is_object()) throw std::runtime_error("the top level must be an object");
        for (auto it = root.begin(); it != root.end(); ++it) {
            const std::string& key = it.key();
            if (!it->is_object())
                throw std::runtime_error("the entry \"" + key + "\" must be an object");
            bool matched = false;
            for (PlatformData& row : rows) {
                if (key != std::to_string(static_cast<int>(row.id)) &&
                    key != PlatformData::IdName(row.id))
                    continue;
                matched = true;
                for (auto f = it->begin(); f != it->end(); ++f) {
                    auto field = kFields.find(f.key());
                    if (field == kFields.end())
                        throw std::runtime_error("unknown field \"" + f.key() + "\" in \"" + key +
                                                 "\"");
                    if (!f->is_string())
                        throw std::runtime_error("the field \"" + f.key() + "\" in \"" + key +
                                                 "\" must be a text");
                    row.*(field->second) = f->get<std::string>();
                }
            }
            if (!matched) throw std::runtime_error("no platform row has the id \"" + key + "\"");
        }
    } catch (const std::exception& e) {
        Logger::LogError("PlatformDataAll:LoadSettings() malformed settings file " + file + ": " +
                         e.what() + "; using defaults");
        return false;
    }
    Rows() = std::move(rows);
    return true;
}
