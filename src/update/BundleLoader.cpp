#include "update/BundleLoader.h"

#include <charconv>

#include "assets/BundleCreater.h"
#include "core/FileTool.h"
#include "engine/AssetBundle.h"
#include "engine/AssetBundleRequest.h"
#include "engine/Component.h"
#include "engine/Instantiator.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"
#include "engine/Routine.h"
#include "engine/RoutineWaits.h"
#include "engine/TextAsset.h"
#include "engine/web/WebRequest.h"
#include "update/DownloadManager.h"
#include "update/StandardCertificateHandler.h"

namespace {

namespace eng = kiln::engine;

eng::Routine TemplateRoutine(eng::Handle<eng::AssetBundle> bundle, std::string name,
                             std::function<void(eng::ObjectTemplate*)> done) {
    eng::AssetBundle* ab = bundle.Get();
    if (!ab) {
        if (done) done(nullptr);
        co_return;
    }
    auto request = ab->LoadAssetAsync(name, eng::AssetKind::Template);
    co_await eng::WaitFor(request);
    if (done) done(dynamic_cast<eng::ObjectTemplate*>(request->GetAsset()));
}

}  // namespace

BundleLoader::BundleLoader(VersionBundle item) : _versionBundle(std::move(item)) {}

BundleLoader::~BundleLoader() {
    *_alive = false;
    if (_loader) _loader->Dispose();
}

eng::AssetBundle* BundleLoader::bundle() const {
    return _bundle.Get();
}

std::string BundleLoader::CachedFile() const {
    return VersionManager::CacheFolder() + _versionBundle.url;
}

std::string BundleLoader::CrcFile() const {
    return VersionManager::CacheFolder() + _versionBundle.id + "_crc";
}

bool BundleLoader::_LoadBundleFromFile() {
    _bundle = {};
    const auto bytes = Core::FileTool::ReadBytesFromFile(CachedFile());
    if (!bytes) return false;
    eng::AssetBundle* ab = eng::AssetBundle::LoadFromMemory(*bytes);
    _bundle = eng::Handle<eng::AssetBundle>(ab);
    return ab != nullptr;
}

void BundleLoader::Download(Callback loadComplete, Callback loadError) {
    const std::string crc = std::to_string(_versionBundle.crc);
    const auto stored = Core::FileTool::ReadAllText(CrcFile());
    if (stored && *stored == crc && _LoadBundleFromFile()) {
        _LoadComplete(loadComplete);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    DownloadManager::instance().Download(
        _versionBundle.url, [this, alive, crc, loadComplete, loadError](bool success) {
            if (alive.expired()) return;
            if (success && _LoadBundleFromFile()) {
                if (!Core::FileTool::WriteAllText(CrcFile(), crc))
                    eng::Log::Error("Error: Write file-crc Error - " + _versionBundle.url);
                _LoadComplete(loadComplete);
                return;
            }
            _LoadError(loadError);
        });
}

void BundleLoader::WaitLoad(Callback loadComplete, Callback loadError) {
    _onLoadComplete.push_back(std::move(loadComplete));
    _onLoadError.push_back(std::move(loadError));
}

void BundleLoader::Load(Callback, Callback) {
    _loadTimes = 0;
}

eng::Routine BundleLoader::_LoadAssets(Callback loadComplete, Callback loadError,
                                       std::int32_t times) {
    std::weak_ptr<bool> alive = _alive;
    auto request = eng::WebRequest::Get(DownloadManager::sourceUrl + _versionBundle.url);
    request->SetCertificateHandler(Core::Net::StandardCertificateHandler::Shared());
    _loader = request;
    request->Send();
    co_await eng::WaitFor(request);
    if (alive.expired() || times != _loadTimes) co_return;  // an older attempt's answer
    if (!request->IsSuccess()) {
        _LoadAgain();
        co_return;
    }
    eng::AssetBundle* ab = BundleCreater::GetBundleByWWW(*request);
    if (ab && _versionBundle.isEncrypted) {
        // The real bundle travels as the bytes of a text asset of the outer one.
        auto* text =
            dynamic_cast<eng::TextAsset*>(ab->LoadAsset(ENCRYPTED_DATA, eng::AssetKind::Text));
        std::vector<std::uint8_t> inner =
            text ? _Decrypt(text->Bytes()) : std::vector<std::uint8_t>();
        ab->Unload(true);
        ab = inner.empty() ? nullptr : eng::AssetBundle::LoadFromMemory(std::move(inner));
    }
    _bundle = eng::Handle<eng::AssetBundle>(ab);
    if (!ab) {
        _LoadError(loadError);
        co_return;
    }
    _LoadComplete(loadComplete);
}

void BundleLoader::_LoadComplete(const Callback& loadComplete) {
    _isLoadComplete = true;
    _isLoadEnd = true;
    if (loadComplete) loadComplete();
    auto waiting = std::move(_onLoadComplete);
    _onLoadComplete.clear();
    _onLoadError.clear();
    for (auto& cb : waiting)
        if (cb) cb();
}

void BundleLoader::_LoadError(const Callback& loadError) {
    _isLoadEnd = true;
    if (loadError) loadError();
    auto waiting = std::move(_onLoadError);
    _onLoadComplete.clear();
    _onLoadError.clear();
    for (auto& cb : waiting)
        if (cb) cb();
}

void BundleLoader::Unload(bool unloadAllLoadedObjects) {
    if (eng::AssetBundle* ab = _bundle.Get()) ab->Unload(unloadAllLoadedObjects);
    _bundle = {};
    if (_loader) _loader->Dispose();
    _loader.reset();
    _isLoadComplete = false;
    _isLoadEnd = false;
}

eng::Asset* BundleLoader::GetAsset(const std::string& name, eng::AssetKind kind) const {
    eng::AssetBundle* ab = _bundle.Get();
    if (!ab || name.empty()) return nullptr;
    return ab->LoadAsset(name, kind);
}

eng::ObjectTemplate* BundleLoader::GetTemplate(const std::string& name) const {
    return dynamic_cast<eng::ObjectTemplate*>(GetAsset(name, eng::AssetKind::Template));
}

eng::SceneObject* BundleLoader::Instantiate(const std::string& name) const {
    eng::ObjectTemplate* original = GetTemplate(name);
    return original ? eng::Instantiator::Instantiate(original) : nullptr;
}

void BundleLoader::GetTemplateAsync(const std::string& name,
                                    std::function<void(eng::ObjectTemplate*)> done,
                                    eng::Component* host) {
    if (!host || !_bundle.Get() || name.empty()) {
        if (done) done(nullptr);
        return;
    }
    host->StartRoutine(TemplateRoutine(_bundle, name, std::move(done)));
}

std::vector<std::uint8_t> BundleLoader::GetBytes(const std::string& name) const {
    auto* text = dynamic_cast<eng::TextAsset*>(GetAsset(name, eng::AssetKind::Text));
    return text ? text->Bytes() : std::vector<std::uint8_t>();
}

std::string BundleLoader::GetText(const std::string& name) const {
    auto* text = dynamic_cast<eng::TextAsset*>(GetAsset(name, eng::AssetKind::Text));
    return text ? text->Text() : std::string();
}

bool BundleLoader::HasText(const std::string& name) const {
    return dynamic_cast<eng::TextAsset*>(GetAsset(name, eng::AssetKind::Text)) != nullptr;
}

void* BundleLoader::GetClass(const std::string& name, const std::string& assetName) const {
    eng::Log::Error("Error: loading program code (" + name + " of " + assetName +
                    ") from a bundle is not supported");
    return nullptr;
}
