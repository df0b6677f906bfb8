/*
 * Keeps content objects in one static store that owns them from Adopt until they are destroyed.
 * Read turns a bundle entry into an object that the store does not hold yet, Adopt puts it there,
 * and DoDestroy takes it out again, handing its memory to the current Player or to a graveyard.
 * Release gets past the refusal that templates give to an ordinary destroy, and ReleaseAll applies
 * it to the whole store.
 */
#include "engine/Asset.h"

#include <unordered_map>

#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/AnimatorOverrideController.h"
#include "engine/AudioClip.h"
#include "engine/Font.h"
#include "engine/Material.h"
#include "engine/ObjectTemplate.h"
#include "engine/Player.h"
#include "engine/Shader.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/VideoClip.h"
#include "engine/bundle/BundleReader.h"

namespace kiln::engine {

namespace {
struct Store {
    // Keyed by the object's own address, so DoDestroy can find the owning pointer from `this`.
    std::unordered_map<const Asset*, std::unique_ptr<Asset>> live;
    // Destroyed assets kept until no destroy is under way, when no Player takes them.
    std::vector<std::unique_ptr<Object>> graveyard;
};
Store& GetStore() {
    static Store store;
    return store;
}

// Shared tail of the cases in Read: a failed result hands over its error text and gives null, a
// good one has its value moved into a new T.
template <class T, class Record>
std::unique_ptr<Asset> Made(BundleResult<Record> result, std::string& error) {
    if (!result) {
        error = result.Error();
        return nullptr;
    }
    return std::make_unique<T>(std::move(result.Value()));
}
}  // namespace

Asset::Asset(std::string name, AssetKind kind) : Object(std::move(name)), m_kind(kind) {}

Asset* Asset::Clone() const {
    auto copy = MakeCopy();
    // The suffix is added each time, so cloning a clone of "Tree" gives "Tree(Clone)(Clone)".
    copy->SetName(GetName() + "(Clone)");
    return Adopt(std::move(copy));
}

std::unique_ptr<Asset> Asset::Read(const BundleReader& r, const BundleEntry& e,
                                   std::string& error) {
    const std::string& n = e.name;
    // The class made must match the entry's kind, because the typed AssetBundle::LoadAsset casts
    // to it without a check.
    switch (e.kind) {
        case AssetKind::Text:
            return Made<TextAsset>(r.ReadText(n), error);
        case AssetKind::Texture2D:
            return Made<Texture2D>(r.ReadTexture(n), error);
        case AssetKind::Material:
            return Made<Material>(r.ReadMaterial(n), error);
        case AssetKind::Shader:
            return Made<Shader>(r.ReadShader(n), error);
        case AssetKind::Template:
            return Made<ObjectTemplate>(r.ReadTemplate(n), error);
        case AssetKind::AudioClip:
            return Made<AudioClip>(r.ReadAudioClip(n), error);
        case AssetKind::AnimationClip:
            return Made<AnimationClip>(r.ReadAnimationClip(n), error);
        case AssetKind::AnimatorController:
            return Made<AnimatorController>(r.ReadAnimatorController(n), error);
        case AssetKind::OverrideController:
            return Made<AnimatorOverrideController>(r.ReadOverrideController(n), error);
        case AssetKind::Font:
            return Made<Font>(r.ReadFont(n), error);
        case AssetKind::VideoClip:
            return Made<VideoClip>(r.ReadVideoClip(n), error);
        case AssetKind::Scene:
            break;
    }
    error = "\"" + n + "\" is a scene, not an asset";
    return nullptr;
}

Asset* Asset::Adopt(std::unique_ptr<Asset> asset) {
    Asset* raw = asset.get();
    // The raw pointer is taken first because the move empties `asset`. A null asset is passed
    // through and never stored.
    if (raw) GetStore().live.emplace(raw, std::move(asset));
    return raw;
}

void Asset::DoDestroy() {
    Store& store = GetStore();
    auto it = store.live.find(this);
    if (it == store.live.end()) return;
    // Ownership leaves the map before the erase, which would otherwise delete this object while
    // its own method runs.
    std::unique_ptr<Object> owned = std::move(it->second);
    store.live.erase(it);
    // The memory must outlive this call: the caller marks the object destroyed afterwards.
    if (Player* player = Player::Current())
        player->Bury(std::move(owned));
    else
        store.graveyard.push_back(std::move(owned));
}

void Asset::Release(Asset* asset) {
    if (!asset || asset->IsDestroyed()) return;
    // AllowsDestroy refuses a template until this flag is set, so it has to come before
    // DestroyNow.
    asset->m_releasing = true;
    asset->DestroyNow();
}

void Asset::ReleaseAll() {
    Store& store = GetStore();
    store.graveyard.clear();
    // LiveAssets returns a separate vector, so the erase in DoDestroy does not disturb this loop.
    for (Asset* a : LiveAssets()) Release(a);
}

std::vector<Asset*> Asset::LiveAssets() {
    std::vector<Asset*> out;
    for (auto& [raw, owned] : GetStore().live) out.push_back(owned.get());
    return out;
}

size_t Asset::LiveCount() {
    return GetStore().live.size();
}

}  // namespace kiln::engine
