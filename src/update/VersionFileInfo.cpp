/*
 * Keeps each path and its MD5 text at the same index of two lists. AddItem grows both together,
 * the lookup finds the index in one list and reads the other, and ToDic joins them into a map.
 */
#include "update/VersionFileInfo.h"

#include <algorithm>

#include "update/UpdateLog.h"

VersionFileInfo::VersionFileInfo() : kiln::engine::Object("VersionFileInfo") {}

void VersionFileInfo::AddItem(const std::string& path, const std::string& md5) {
    if (std::find(_paths.begin(), _paths.end(), path) != _paths.end()) {
        UpdateLog::Error("path exist:" + path);
        return;
    }
    _paths.push_back(path);
    _md5s.push_back(md5);
}

std::optional<std::string> VersionFileInfo::GetVersionSize(const std::string& path) const {
    auto it = std::find(_paths.begin(), _paths.end(), path);
    if (it == _paths.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(it - _paths.begin());
    // Both lists are public and may differ in length; a path beyond the last MD5 gives none
    // instead of an out-of-range read.
    if (index >= _md5s.size()) return std::nullopt;
    return _md5s[index];
}

std::unique_ptr<VersionFileInfo> VersionFileInfo::Clone() const {
    auto copy = std::make_unique<VersionFileInfo>();
    copy->SetName(GetName());
    copy->_paths = _paths;
    copy->_md5s = _md5s;
    return copy;
}

std::unordered_map<std::string, std::string> VersionFileInfo::ToDic() const {
    std::unordered_map<std::string, std::string> dic;
    const std::size_t count = std::min(_paths.size(), _md5s.size());
    // The unsigned index is tested before it is lowered, so the loop ends after entry 0 without
    // wrapping.
    for (std::size_t i = count; i-- > 0;) dic[_paths[i]] = _md5s[i];
    return dic;
}
