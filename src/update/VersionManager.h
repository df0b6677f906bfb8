#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kiln::engine {
class Component;
}

// The records of the older version check, read and written as JSON objects whose member names
// are the field names.
struct OtherData {
    std::string key;
    std::string value;
};

struct VersionBundle {
    std::string id;
    std::string url;
    std::int32_t level = 0;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    bool isEncrypted = false;
};

// The dotted version text as a number: every '.' removed, read as a decimal number ("1.10.2"
// gives 1102). Text that is no number gives 0, which is computed again on the next use.
class VersionValueText {
public:
    std::string version;
    std::int32_t versionValue() const;

private:
    mutable std::int32_t m_value = 0;
};

struct VersionConfig : VersionValueText {
    std::string language;
    std::string os;
    std::vector<OtherData> other;

    // Throws nlohmann::json::exception for text that is no such object.
    static VersionConfig FromJson(const std::string& text);
};

struct VersionBundleConfig : VersionValueText {
    std::vector<VersionBundle> bundles;

    static VersionBundleConfig FromJson(const std::string& text);
    std::string ToJson() const;
};

// The older version check: fetches a version record and the list of bundles to load, keeps the
// list in the cache file "version_config.dat" and hands out one bundle's record by id. Only the
// older start-up road, which nothing starts, calls it; the live update is VersionMgr. Its two
// request addresses are empty in this build, so both requests fail at once. Every failure ends
// in a log line and the error callback or a null result. Main thread only.
class VersionManager {
public:
    using Callback = std::function<void()>;

    static constexpr const char* _LOCAL_CACHE_CONFIG = "version_config.dat";
    static constexpr const char* _LOCAL_RES_CONFIG = "MAIN/config";

    // The one instance. Constructing a second throws std::logic_error.
    static VersionManager& instance();
    VersionManager();
    ~VersionManager();
    VersionManager(const VersionManager&) = delete;
    VersionManager& operator=(const VersionManager&) = delete;

    std::optional<VersionConfig> version;
    std::optional<std::vector<VersionBundle>> shouldLoadBundles;
    // The addresses of the version record and of the bundle list (empty in this build).
    std::string versionAddress;
    std::string bundleListAddress;

    // Fetches the version record in a routine on `host` (the core component when null).
    void LoadVersion(Callback onComplete, Callback onError,
                     kiln::engine::Component* host = nullptr);
    // Settles shouldLoadBundles from the cache file, the packaged list or the server; needs
    // the version record.
    void LoadConfig(Callback onComplete, Callback onError, kiln::engine::Component* host = nullptr);
    // The first record of the settled list with this id; null (after an error line) before a
    // list is settled.
    const VersionBundle* GetVersionBundle(const std::string& id) const;

    // The cache file under the cache folder: null when it is missing or unreadable.
    std::optional<VersionBundleConfig> _Read(const std::string& url) const;
    void _Write(const std::string& url, const VersionBundleConfig& config) const;
    // The cache folder: the configuration's, or the data folder before it exists.
    static std::string CacheFolder();

    // Back to no record and no list.
    void Reset();
};
