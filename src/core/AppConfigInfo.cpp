/*
 * Fetches a JSON reply, retries failures and turns the reply into a table from which GetGameBgInfo
 * picks the running game's entry. The reply handler in LoadConfig either calls LoadConfig again or
 * hands the body to ParsingConfigBgInfo and then reports success. The table and the error count
 * belong to one process-wide instance and last until Reset.
 */
#include "core/AppConfigInfo.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "platform/SDKHelper.h"

namespace eng = kiln::engine;

AppConfigInfo* AppConfigInfo::Instance() {
    static AppConfigInfo* one = new AppConfigInfo();
    return one;
}

void AppConfigInfo::Reset() {
    _table.reset();
    _errorCount = 0;
}

void AppConfigInfo::LoadConfig(const std::string& url, AppConfigCom com) {
    eng::Log::Info("AppConfigInfo LoadConfig url=" + url);
    Engine* engine = Engine::instance();
    if (!engine) {
        // No loader to ask through: counts as a failed attempt so that the start goes on.
        _errorCount = 3;
        if (com) com(false);
        return;
    }
    // The address and the completion are captured by value, because the handler may run after
    // LoadConfig has returned.
    engine->httpLoader()->Loader(url, [this, url, com](eng::WebRequest& www) {
        eng::Log::Info("AppConfigInfo LoadConfig url");
        const bool failed = !www.IsSuccess() || www.GetResponseCode() >= 400;
        if (failed || www.GetText().empty()) {
            ++_errorCount;
            std::string error = www.GetError();
            if (error.empty() && failed) error = "HTTP " + std::to_string(www.GetResponseCode());
            if (error.empty()) error = "empty body";
            eng::Log::Error("AppConfigInfo LoadConfig error=" + error + ",url:" + url);
            // Failures 1 and 2 ask again and the third reports false. Neither a success nor a new
            // call clears the count, so after two earlier failures a new call gets a single
            // attempt.
            if (_errorCount < 3)
                LoadConfig(url, com);
            else if (com)
                com(false);
            return;
        }
        ParsingConfigBgInfo(www.GetText());
        // True means that a body arrived, even if it could not be parsed.
        if (com) com(true);
    });
}

namespace {
// A whole number from a JSON number or a decimal text.
std::optional<std::int32_t> WholeNumber(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        // The range is tested before narrowing, so 3000000000 gives no value instead of a wrapped
        // one.
        if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<std::int32_t>(n);
        return std::nullopt;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        std::int32_t n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole text must be consumed: "12" gives 12, while "12a" gives none.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
    }
    return std::nullopt;
}
}  // namespace

void AppConfigInfo::ParsingConfigBgInfo(const std::string& content) {
    eng::Log::Info("AppConfigInfo ParsingConfigInfo content=" + content);
    _table.emplace();
    // The false argument turns exceptions off; malformed text yields a discarded value, which the
    // object test below rejects.
    const nlohmann::json doc = nlohmann::json::parse(content, nullptr, false);
    if (!doc.is_object()) return;
    auto list = doc.find("l");
    if (list == doc.end() || !list->is_array()) return;
    for (const nlohmann::json& e : *list) {
        if (!e.is_object()) continue;
        auto id = e.contains("tob_id") ? WholeNumber(e["tob_id"]) : std::nullopt;
        auto type = e.contains("tob_type") ? WholeNumber(e["tob_type"]) : std::nullopt;
        if (!id || !type) continue;
        std::string route;
        if (auto r = e.find("tob_route"); r != e.end() && r->is_string()) route = *r;
        (*_table)[*id] = LoadBgInfo(*id, *type, std::move(route));
    }
}

std::optional<LoadBgInfo> AppConfigInfo::GetGameBgInfo() const {
    if (!_table) return std::nullopt;
    std::int32_t gameId = 0;
    if (eng::Application::Platform() == eng::RuntimePlatform::WindowsEditor) {
        GameConfig* config = GameConfig::instance();
        // Without a GameConfig the editor looks up id 0, whereas a player without an SDK helper
        // gets no entry at all.
        gameId = config ? config->gameID : 0;
    } else if (SDKHelper* sdk = SDKHelper::instance()) {
        gameId = sdk->GetGameId();
    } else {
        return std::nullopt;
    }
    auto it = _table->find(gameId);
    if (it == _table->end()) return std::nullopt;
    return it->second;
}
