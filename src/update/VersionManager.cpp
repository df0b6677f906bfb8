/*
 * Settles which bundle list is in force by comparing version numbers. LoadVersion fetches the
 * version record, LoadConfig takes the first list that is new enough from cache file, packaged
 * asset or server, and GetVersionBundle then searches that list. Both requests run through the
 * Fetch coroutine, whose answer callback works on the manager, so the manager must outlive the
 * routine. LoadVersion should have completed before LoadConfig starts; without a record the wanted
 * version is 0 and an old cached list is accepted.
 */
#include "update/VersionManager.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/AppPaths.h"
#include "core/Engine.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/RoutineWaits.h"
#include "engine/TextAsset.h"
#include "engine/web/WebRequest.h"
#include "update/StandardCertificateHandler.h"

namespace {

namespace eng = kiln::engine;
using nlohmann::json;

// The constructor fills this slot and the destructor empties it, so a manager built by some other
// owner is also the one that instance() returns.
VersionManager*& Instance() {
    static VersionManager* instance = nullptr;
    return instance;
}

// A whole-number field of a bundle entry (0 when absent); a fraction, a text or a value out of
// T's range is refused, since a converted out-of-range number has no defined value.
template <class T>
T WholeField(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) return 0;
    // Stays false for fractions, texts, booleans and null, which reach neither branch below and
    // end in the throw. The unsigned test comes first because is_number_integer() is also true for
    // unsigned values.
    bool fits = false;
    if (it->is_number_unsigned()) {
        fits =
            it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    } else if (it->is_number_integer()) {
        const std::int64_t v = it->get<std::int64_t>();
        // The upper bound is compared as unsigned, and only for v >= 0, since a cast would turn -1
        // into a huge number. For crc, -1 already fails the lower bound of 0; for level, -1
        // passes.
        fits = v >= static_cast<std::int64_t>(std::numeric_limits<T>::lowest()) &&
               (v < 0 || static_cast<std::uint64_t>(v) <=
                             static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
    }
    if (!fits)
        throw std::runtime_error(std::string("bundle entry: \"") + key +
                                 "\" is not a whole number in range");
    return it->get<T>();
}

// An entry without id or url throws, while the other fields fall back to 0 or false. An
// isEncrypted that is present but not a boolean throws too.
VersionBundle BundleFromJson(const json& j) {
    VersionBundle b;
    b.id = j.at("id").get<std::string>();
    b.url = j.at("url").get<std::string>();
    b.level = WholeField<decltype(b.level)>(j, "level");
    b.crc = WholeField<decltype(b.crc)>(j, "crc");
    b.size = WholeField<decltype(b.size)>(j, "size");
    b.isEncrypted = j.value("isEncrypted", false);
    return b;
}

// The result can still be null when there is no core component either, so callers test it before
// starting a routine.
eng::Component* HostOr(eng::Component* host) {
    return host ? host : Engine::instance();
}

std::shared_ptr<eng::WebRequest> Request(const std::string& address) {
    auto request = eng::WebRequest::Get(address);
    request->SetCertificateHandler(Core::Net::StandardCertificateHandler::Shared());
    return request;
}

// Address and callback are taken by value because the coroutine goes on after its caller has
// returned; references could dangle across the co_await. The request is disposed right after the
// callback, which must therefore copy whatever it wants to keep.
eng::Routine Fetch(std::string address, std::function<void(eng::WebRequest&)> answer) {
    auto request = Request(address);
    request->Send();
    co_await eng::WaitFor(request);
    answer(*request);
    request->Dispose();
}

}  // namespace

std::int32_t VersionValueText::versionValue() const {
    // Only a positive result is kept, and the text is not looked at again after that, so `version`
    // has to be final before the first call.
    if (m_value > 0) return m_value;
    std::string digits;
    for (char c : version)
        if (c != '.') digits.push_back(c);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed: "1.2b" becomes "12b", parsing stops at the b and the result
    // is 0. Empty text and numbers above 2147483647 give 0 as well.
    if (error != std::errc() || end != digits.data() + digits.size()) value = 0;
    m_value = value;
    return value;
}

VersionConfig VersionConfig::FromJson(const std::string& text) {
    const json j = json::parse(text);
    VersionConfig c;
    c.version = j.at("version").get<std::string>();
    c.language = j.value("language", "");
    c.os = j.value("os", "");
    for (const auto& o : j.value("other", json::array()))
        c.other.push_back({o.value("key", ""), o.value("value", "")});
    return c;
}

VersionBundleConfig VersionBundleConfig::FromJson(const std::string& text) {
    const json j = json::parse(text);
    VersionBundleConfig c;
    c.version = j.at("version").get<std::string>();
    // One bad entry throws and fails the whole list, so callers never get a partial one.
    for (const auto& b : j.value("bundles", json::array())) c.bundles.push_back(BundleFromJson(b));
    return c;
}

// Writes the same member names that FromJson reads, so a cached list loads back unchanged. dump()
// throws on text that is not valid UTF-8; _Write catches that.
std::string VersionBundleConfig::ToJson() const {
    json list = json::array();
    for (const VersionBundle& b : bundles)
        list.push_back({{"id", b.id},
                        {"url", b.url},
                        {"level", b.level},
                        {"crc", b.crc},
                        {"size", b.size},
                        {"isEncrypted", b.isEncrypted}});
    return json{{"version", version}, {"bundles", list}}.dump();
}

VersionManager& VersionManager::instance() {
    // Building the local static registers it in the slot, which is why the slot is read again
    // below. When a manager is already registered, the static is not built.
    if (!Instance()) static VersionManager one;
    return *Instance();
}

VersionManager::VersionManager() {
    if (Instance()) throw std::logic_error("Error: Please use instance to get VersionManager.");
    Instance() = this;
}

VersionManager::~VersionManager() {
    // Clears the slot only if it is this object's own.
    if (Instance() == this) Instance() = nullptr;
}

std::string VersionManager::CacheFolder() {
    // Callers append the file name directly, so the configured path must bring its own trailing
    // separator; the fallback adds one.
    if (GameConfig* config = GameConfig::instance()) return config->cachePath();
    return Core::AppPaths::Get().persistentDataPath + "/";
}

void VersionManager::LoadVersion(Callback onComplete, Callback onError, eng::Component* host) {
    eng::Component* target = HostOr(host);
    if (!target) {
        Logger::LogError(versionAddress + " : no component runs the request");
        if (onError) onError();
        return;
    }
    // Copied so that the log lines name the address actually requested, even if versionAddress
    // changes before the answer arrives.
    const std::string address = versionAddress;
    target->StartRoutine(Fetch(address, [this, address, onComplete, onError](eng::WebRequest& r) {
        if (r.IsSuccess()) {
            try {
                version = VersionConfig::FromJson(r.GetText());
            } catch (const std::exception& e) {
                Logger::LogError(address + " : " + e.what());
                if (onError) onError();
                return;
            }
            // Called outside the try block, so an exception from the callback is not reported as a
            // malformed record.
            if (onComplete) onComplete();
            return;
        }
        Logger::LogError(address + " : " + r.GetError());
        if (onError) onError();
    }));
}

void VersionManager::LoadConfig(Callback onComplete, Callback onError, eng::Component* host) {
    // Example: a record "1.10.2" makes this 1102. A cached "1.10.1" (1101) is passed over, while a
    // packaged "1.10.2" is taken without a request.
    const std::int32_t wanted = version ? version->versionValue() : 0;
    // 1. The cached list while it is as new as the version record.
    if (auto cached = _Read(_LOCAL_CACHE_CONFIG); cached && cached->versionValue() >= wanted) {
        // This path finishes synchronously: onComplete runs before LoadConfig returns, as it does
        // for the packaged list.
        shouldLoadBundles = cached->bundles;
        if (onComplete) onComplete();
        return;
    }
    // 2. The packaged list.
    auto* asset = eng::Resources::Load<eng::TextAsset>(_LOCAL_RES_CONFIG);
    // A missing asset and an empty one are treated alike, and both end the load here without
    // asking the server.
    const std::string text = asset ? asset->Text() : std::string();
    if (text.empty()) {
        Logger::LogError("读取本地config文件失败");
        if (onError) onError();
        return;
    }
    VersionBundleConfig packaged;
    try {
        packaged = VersionBundleConfig::FromJson(text);
    } catch (const std::exception& e) {
        Logger::LogError(std::string("VersionManager:LoadConfig - Error: ") + e.what());
        if (onError) onError();
        return;
    }
    // 4.
    if (packaged.versionValue() >= wanted) {
        shouldLoadBundles = packaged.bundles;
        if (onComplete) onComplete();
        return;
    }
    // 3. Older than the version record: the server's list, kept in the cache file.
    eng::Component* target = HostOr(host);
    if (!target) {
        Logger::LogError(bundleListAddress + " : no component runs the request");
        if (onError) onError();
        return;
    }
    target->StartRoutine(Fetch(bundleListAddress, [this, onComplete, onError](eng::WebRequest& r) {
        // Holds the request's error, or the exception text if parsing fails below, so both
        // failures share one report at the end.
        std::string error = r.GetError();
        if (r.IsSuccess()) {
            try {
                VersionBundleConfig server = VersionBundleConfig::FromJson(r.GetText());
                // Assigned only after the whole answer has parsed; a malformed answer leaves the
                // previous list in place.
                shouldLoadBundles = server.bundles;
                if (onComplete) onComplete();
                _Write(_LOCAL_CACHE_CONFIG, server);
                return;
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        Logger::LogError(error);
        if (onError) onError();
    }));
}

// The pointer leads into shouldLoadBundles and dangles once the list is replaced or Reset runs. An
// unknown id in a settled list gives null without a log line.
const VersionBundle* VersionManager::GetVersionBundle(const std::string& id) const {
    if (!shouldLoadBundles) {
        Logger::LogError("VersionManager:GetVersion - Not exist VersionConfig");
        return nullptr;
    }
    for (const VersionBundle& b : *shouldLoadBundles)
        if (b.id == id) return &b;
    return nullptr;
}

std::optional<VersionBundleConfig> VersionManager::_Read(const std::string& url) const {
    const std::string file = CacheFolder() + url;
    // A missing file is the normal first-run case and is not logged; an unreadable or malformed
    // one is. Either way LoadConfig goes on to the packaged list.
    if (!Core::FileTool::IsExistFile(file)) return std::nullopt;
    try {
        const auto text = Core::FileTool::ReadAllText(file);
        if (!text) throw std::runtime_error("can't read " + file);
        return VersionBundleConfig::FromJson(*text);
    } catch (const std::exception& e) {
        Logger::LogError(std::string("VersionManager:Read - Error: ") + e.what());
        return std::nullopt;
    }
}

void VersionManager::_Write(const std::string& url, const VersionBundleConfig& config) const {
    const std::string file = CacheFolder() + url;
    try {
        Core::FileTool::CreateDirectory(file);
        if (!Core::FileTool::WriteAllText(file, config.ToJson()))
            throw std::runtime_error("can't write " + file);
    } catch (const std::exception& e) {
        // A failed write is only logged: the list in memory stays valid, and a later LoadConfig
        // simply finds no newer cache.
        Logger::LogError(std::string("VersionManager:Write - Error: ") + e.what());
    }
}

// The addresses are cleared as well, so they must be set again before the next load.
void VersionManager::Reset() {
    version.reset();
    shouldLoadBundles.reset();
    versionAddress.clear();
    bundleListAddress.clear();
}
