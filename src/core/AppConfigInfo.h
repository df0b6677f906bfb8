#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/LoadBgInfo.h"

// The optional app configuration of the game's web host, asked for before the update starts
// when AssetConst::isNeedAppConfig is set: the loading-screen background of each game id. A run
// makes at most three attempts in all; the completion is always called in the end, so the start
// goes on whatever the host answers. Main thread only.
class AppConfigInfo {
public:
    using AppConfigCom = std::function<void(bool)>;

    static AppConfigInfo* Instance();

    // GETs `url` through the engine core's HTTP loader and calls `com(success)` once settled.
    void LoadConfig(const std::string& url, AppConfigCom com);
    // Replaces the background table with the entries of a reply: {"l": [{"tob_id": .., "tob_type":
    // .., "tob_route": ".."}, ...]}, the numbers as JSON numbers or decimal texts. An element that
    // is not an object, or whose id or type is not a whole number, is skipped; a later entry of
    // the same id replaces the earlier one; a reply that is not JSON leaves an empty table.
    void ParsingConfigBgInfo(const std::string& content);
    // The entry of this game, or none.
    std::optional<LoadBgInfo> GetGameBgInfo() const;

    // The background table; none until a reply was parsed.
    const std::optional<std::map<std::int32_t, LoadBgInfo>>& m_LoadBagRes() const { return _table; }
    std::int32_t m_errorCount() const { return _errorCount; }
    // Back to a new instance's state (a full restart of the shell, tests).
    void Reset();

private:
    std::optional<std::map<std::int32_t, LoadBgInfo>> _table;
    std::int32_t _errorCount = 0;
};
