#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Build kind of an edition.
enum class VersionType : int { developer = 0, release = 1 };

// Text language of an edition.
enum class Language : int { CN = 1, TC = 2, VN = 3 };

// Channel families; the value chooses the channel bridge.
enum class PlatformId : int {
    vurk = 0,
    ry = 4,
    ry_and = 8,
    solvane = 9,
    hq_and = 10,
    hq_ios_amount = 11,
    hq_ios = 12,
    xe = 13,
    jv_and = 15,
    fz = 17,
    bexa = 20,
    tmb = 21,
    bexa_ios = 22,
    orvo = 23,
    lumar_ios = 40,
    lumar_and = 41,
};

// Row ids of the platform table. bexa_and and bexa_token share 55; the name of 55 is bexa_and.
enum class PlatformDataEnum : int {
    vurkTest = 0,
    vurkOut = 1,
    vurkPublic = 2,
    vurkQa = 3,
    vurkQaSdk = 4,
    pomvel = 5,
    vurkTokenTest = 15,
    hq_and = 31,
    hq_ios_amount = 32,
    hq_ios = 33,
    hq_and_token = 34,
    hq_ios_1 = 35,
    jv_and = 40,
    jv_and_token = 41,
    fz_and = 50,
    fz_ios = 51,
    fz_and_token = 52,
    bexa_and = 55,
    bexa_token = 55,
    tmb_pc = 61,
    orvo_pc = 62,
    tmb_pc_rar = 63,
    xe_and = 64,
    vurk_VN = 400,
    vurk_GAT_neiwang_Test = 500,
};

// One edition's row of the platform table: addresses, channel, switches and pack compression
// modes. Columns keep the names the scripts read and write.
class PlatformData {
public:
    PlatformDataEnum id = PlatformDataEnum::vurkTest;
    PlatformId platformId = PlatformId::vurk;
    VersionType versionType = VersionType::developer;
    Language language = Language::CN;
    std::string _host;
    bool getHostFormFile = false;
    std::string webUrl;
    std::string versionUrl;
    std::string appConfigUrl;
    std::string errorLogUrl = "http://127.0.0.1/";
    int32_t channelId = 0;
    std::string productName = "Kiln Shell";
    std::string apkName = "kiln";
    std::string bundleIdentifier = "org.kiln.shell";
    std::string webUrlSuffix;
    bool useSdk = false;
    bool preloadAppSplit = false;
    bool useVoice = true;
    std::string appFileName = "appFiles";
    std::string appFileBreakName = "appFileBreak";
    std::string appFileAsyncName = "appFileBreak";
    std::string iconPath = "Assets/App/icon.png";
    std::string splashPath = "Assets/App/logo.jpg";
    std::string xcodeSign = "default";
    std::string pluginsPath = "Android_vurk";
    std::string voiceUrl = "udp://127.0.0.1:10001";
    std::string upkCompressMode = "lz4";
    std::string appSpliteCompressMode = "lz4";

    // Key of the URL deciphering at row selection; empty, so no row is deciphered.
    static inline std::string urlOrIpKey;

    // Asked on the first read of host() for the channel bridge's host override; an empty
    // answer keeps the stored host. Unset until the SDK front end exists.
    using HostOverride = std::function<std::string()>;
    static void SetHostOverride(HostOverride hook);

    // The resolved host. The first read resolves it (channel bridge override, then the whole
    // text of "hostURL.txt" in the download cache folder, which wins); later reads return the
    // stored value.
    std::string host();
    // Sets the stored host without touching getHostFormFile.
    void host(const std::string& value) { _host = value; }

    // Name of a row id ("bexa_and" for 55); empty for a value that has no name.
    static std::string IdName(PlatformDataEnum id);
    // Name of a channel family; empty for a value that has no name.
    static std::string PlatformIdName(PlatformId id);
};
