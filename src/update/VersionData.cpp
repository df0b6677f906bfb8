#include "update/VersionData.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "update/UpdateLog.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

template <typename T>
T ParseNumber(const std::string& field, const char* what) {
    T value{};
    const char* first = field.data();
    const char* last = field.data() + field.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (field.empty() || ec != std::errc() || end != last) {
        throw std::invalid_argument(std::string("VersionData:SetData() ") + what +
                                    " is not a decimal number: '" + field + "'");
    }
    return value;
}

// "1.2.7" -> "1.2.8": the last '.'-component increased by one.
std::string IncreaseLastComponent(const std::string& shown) {
    std::size_t dot = shown.rfind(VersionData::GAP_SHOW_VERSION);
    std::string head = dot == std::string::npos ? std::string() : shown.substr(0, dot + 1);
    std::string last = dot == std::string::npos ? shown : shown.substr(dot + 1);
    const std::int64_t value = ParseNumber<std::int64_t>(last, "shown version component");
    if (value == std::numeric_limits<std::int64_t>::max()) {
        throw std::overflow_error("VersionData: shown version '" + shown +
                                  "' cannot be increased: its last component is at its limit");
    }
    return head + std::to_string(value + 1);
}

// `value` + 1, or a clear error when `value` is already the largest version number.
std::int32_t Next(std::int32_t value, const char* what) {
    if (value == std::numeric_limits<std::int32_t>::max()) {
        throw std::overflow_error(std::string("VersionData: ") + what + " " +
                                  std::to_string(value) + " cannot be increased");
    }
    return value + 1;
}

std::mutex g_loaderMutex;
std::function<std::string()> g_buildTimeLoader;

}  // namespace

std::string VersionData::GetData() const {
    std::string text = platform + ';' + std::to_string(appVersion) + ';' + appShowVersion + ';';
    if (_upVersions.empty()) {
        text += std::to_string(updateVersion);
    } else {
        for (std::size_t i = 0; i < _upVersions.size(); ++i) {
            if (i > 0) text += ',';
            text += std::to_string(_upVersions[i]) + '=' + std::to_string(_upVersionsSize[i]);
        }
    }
    text += ';' + updateShowVersion + ';' + versionCode + ";;" + needBigPatchVersion + '=' +
            std::to_string(bigPatchSize) + ';';
    return text;
}

VersionData& VersionData::SetData(const std::string& text) {
    std::vector<std::string> fields = Split(text, ';');
    if (fields.size() < 5) {
        throw std::invalid_argument(
            "VersionData:SetData() needs at least 5 ';'-separated fields, got " +
            std::to_string(fields.size()) + ": '" + text + "'");
    }
    platform = fields[0];
    appVersion = ParseNumber<std::int32_t>(fields[1], "application version (field 1)");
    appShowVersion = fields[2];
    for (const std::string& entry : Split(fields[3], ',')) {
        std::vector<std::string> parts = Split(entry, '=');
        std::int32_t version = ParseNumber<std::int32_t>(parts[0], "patch version (field 3)");
        std::int32_t size =
            parts.size() > 1 ? ParseNumber<std::int32_t>(parts[1], "patch size (field 3)") : 0;
        AddVersionSize(version, size);
        updateVersion = version;
    }
    updateShowVersion = fields[4];
    initVersioned = false;
    if (fields.size() > 5 && !fields[5].empty()) versionCode = fields[5];
    if (fields.size() > 6 && !fields[6].empty()) apkUrl = fields[6];
    if (fields.size() > 7 && !fields[7].empty()) {
        std::vector<std::string> parts = Split(fields[7], '=');
        needBigPatchVersion = parts[0];
        if (parts.size() < 2) {
            throw std::invalid_argument(
                "VersionData:SetData() big patch (field 7) needs 'version=size': '" + fields[7] +
                "'");
        }
        bigPatchSize = ParseNumber<std::int64_t>(parts[1], "big patch size (field 7)");
    }
    return *this;
}

bool VersionData::TrySetData(const std::string& text, std::string* error) {
    try {
        SetData(text);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

void VersionData::AddVersionSize(std::int32_t version, std::int32_t size) {
    if (std::find(_upVersions.begin(), _upVersions.end(), version) != _upVersions.end()) {
        UpdateLog::Error("versionNumver exist:" + std::to_string(version));
        return;
    }
    _upVersions.push_back(version);
    _upVersionsSize.push_back(size);
}

std::int32_t VersionData::GetNextVersion(std::int32_t version) const {
    auto it = std::find(_upVersions.begin(), _upVersions.end(), version);
    if (it == _upVersions.end() || it + 1 == _upVersions.end()) return -1;
    return *(it + 1);
}

std::int32_t VersionData::GetLastVersion() const {
    if (_upVersions.empty()) {
        throw std::out_of_range("VersionData:GetLastVersion() the patch list is empty");
    }
    return _upVersions.back();
}

std::int64_t VersionData::GetUpdateVersionSize(std::int32_t version) const {
    auto it = std::find(_upVersions.begin(), _upVersions.end(), version);
    if (it == _upVersions.end()) return 0;
    std::int64_t total = 0;
    for (std::size_t i = static_cast<std::size_t>(it - _upVersions.begin()) + 1;
         i < _upVersionsSize.size(); ++i) {
        total += _upVersionsSize[i];
    }
    return total;
}

std::string VersionData::GetVersionTime() {
    if (versionTime.empty()) SetVersionTime();
    return versionTime;
}

void VersionData::SetVersionTime() {
    std::function<std::string()> loader;
    {
        std::lock_guard lock(g_loaderMutex);
        loader = g_buildTimeLoader;
    }
    versionTime = loader ? loader() : std::string();
}

void VersionData::SetBuildTimeLoader(std::function<std::string()> loader) {
    std::lock_guard lock(g_loaderMutex);
    g_buildTimeLoader = std::move(loader);
}

VersionData VersionData::Clone() const {
    return *this;
}

void VersionData::UpdateAppVersion(const VersionData& old) {
    appVersion = Next(old.appVersion, "application version");
}

void VersionData::RevertAppVersion(const VersionData& old) {
    appVersion = old.appVersion;
}

void VersionData::UpdateAppShowVersion(const VersionData& old) {
    appShowVersion = IncreaseLastComponent(old.appShowVersion);
}

void VersionData::RevertAppShowVersion(const VersionData& old) {
    appShowVersion = old.appShowVersion;
}

void VersionData::UpdateVersion(const VersionData& old, bool forceApp, bool updateApp) {
    const std::int32_t next = Next(old.updateVersion, "update version");
    const std::string nextShown =
        updateApp ? appShowVersion + ".0" : IncreaseLastComponent(old.updateShowVersion);
    updateVersion = next;
    if (forceApp) {
        _upVersions.clear();
        _upVersionsSize.clear();
    } else {
        _upVersions = old._upVersions;
        _upVersionsSize = old._upVersionsSize;
    }
    updateShowVersion = nextShown;
}

void VersionData::RevertUpdateVersion(const VersionData& old) {
    updateVersion = old.updateVersion;
    updateShowVersion = old.updateShowVersion;
}
