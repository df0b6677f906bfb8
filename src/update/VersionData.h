#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One state of the game's content: application version, resource version reached by patches,
// the patch list with the size of each patch, the shown versions, the build time, the
// application-update address and an optional big patch. Read from and written to a text of
// ';'-separated fields:
//   platform;appVersion;appShowVersion;v=size,v=size,...;updateShowVersion;versionCode;apkUrl;
//   bigPatchVersion=bigPatchSize;
// Fields 0 to 4 are required, 5 to 7 optional, later fields ignored.
class VersionData {
public:
    static constexpr char GAP_SHOW_VERSION = '.';

    std::string platform = "default";
    std::int32_t appVersion = 1;
    std::string appShowVersion = "1.0";
    std::int32_t updateVersion = 1;
    std::string updateShowVersion = "1.0.0";
    std::string versionCode = "1";
    std::string needBigPatchVersion;
    std::int64_t bigPatchSize = 0;
    std::vector<std::int32_t> _upVersions;
    std::vector<std::int32_t> _upVersionsSize;
    bool initVersioned = true;
    std::string versionTime;
    std::string apkUrl;

    VersionData() = default;

    // The text form. Never writes the application-update address (field 6 stays empty).
    std::string GetData() const;

    // Reads the text form on top of the current values and returns this record. Throws
    // std::invalid_argument naming the bad field; fields read before it keep their new values.
    VersionData& SetData(const std::string& text);

    // Same as SetData, but reports a bad text as false with the reason in `error`.
    bool TrySetData(const std::string& text, std::string* error = nullptr);

    // Appends (version, size); a version already in the list is logged and ignored.
    void AddVersionSize(std::int32_t version, std::int32_t size);

    // The version after `version` in the list; -1 when it is absent or the last one.
    std::int32_t GetNextVersion(std::int32_t version) const;

    // The last version of the list; throws std::out_of_range on an empty list.
    std::int32_t GetLastVersion() const;

    // Sum of the patch sizes after `version`'s entry; 0 when it is last or absent.
    std::int64_t GetUpdateVersionSize(std::int32_t version) const;

    // The build-time text, loaded through the build-time loader on first use.
    std::string GetVersionTime();
    void SetVersionTime();

    // Loader of the packaged text asset "buildTime"; set by the asset layer. Unset: empty text.
    static void SetBuildTimeLoader(std::function<std::string()> loader);

    VersionData Clone() const;

    // Record-building helpers of the build tools: a new record made from an older one.
    void UpdateAppVersion(const VersionData& old);
    void RevertAppVersion(const VersionData& old);
    void UpdateAppShowVersion(const VersionData& old);
    void RevertAppShowVersion(const VersionData& old);
    void UpdateVersion(const VersionData& old, bool forceApp, bool updateApp);
    void RevertUpdateVersion(const VersionData& old);
};
