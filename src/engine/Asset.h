#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/bundle/AssetKind.h"

namespace kiln::engine {

class BundleReader;
struct BundleEntry;

/// Base of the engine's content objects (text assets, textures, materials, templates, ...).
///
/// Assets are owned by the engine's asset store from the moment they are made until they are
/// destroyed; callers keep raw pointers for the frame or `Handle`s for longer. An asset loaded
/// from a bundle remembers that bundle until the bundle is unloaded. Templates are the one kind
/// that `Object::Destroy` refuses: they die with their bundle (`AssetBundle::Unload(true)`) or
/// when the engine resets.
class Asset : public Object {
public:
    AssetKind Kind() const { return m_kind; }
    bool IsTemplate() const { return m_kind == AssetKind::Template; }
    /// The instance id of the loaded bundle this asset came from; 0 when none (or unloaded).
    int BundleId() const { return m_bundleId; }

    /// An independent copy named "<name>(Clone)", owned by the store, of no bundle.
    Asset* Clone() const;

    /// Reads the entry's asset from `reader` and makes its object (not yet in the store);
    /// nullptr with `error` set when the payload is damaged.
    static std::unique_ptr<Asset> Read(const BundleReader& reader, const BundleEntry& entry,
                                       std::string& error);
    /// Takes ownership of a made asset and returns it.
    static Asset* Adopt(std::unique_ptr<Asset> asset);
    template <class T>
    static T* Adopt(std::unique_ptr<T> asset) {
        return static_cast<T*>(Adopt(std::unique_ptr<Asset>(std::move(asset))));
    }
    /// Destroys an asset on the engine's behalf (bundle unloads, resets); templates included.
    static void Release(Asset* asset);
    /// Destroys every live asset (the engine's reset between runs).
    static void ReleaseAll();
    /// Every live asset, in no particular order.
    static std::vector<Asset*> LiveAssets();
    static size_t LiveCount();

protected:
    Asset(std::string name, AssetKind kind);
    virtual std::unique_ptr<Asset> MakeCopy() const = 0;
    void DoDestroy() override;
    bool AllowsDestroy() const override { return !IsTemplate() || m_releasing; }

private:
    friend class AssetBundle;
    AssetKind m_kind;
    int m_bundleId = 0;
    bool m_releasing = false;
};

}  // namespace kiln::engine
