// Util's scene-object half: lookups, structure, loading, transform setters and the renderer
// operations that work through per-renderer property blocks.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/Resourcer.h"
#include "core/Logger.h"
#include "core/Util.h"
#include "engine/AssetBundle.h"
#include "engine/Color.h"
#include "engine/ComponentRegistry.h"
#include "engine/Material.h"
#include "engine/ObjectTemplate.h"
#include "engine/Quaternion.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureFormat.h"
#include "luavm/Lua.h"
#include "uikit/UIEventListener.h"

namespace {

namespace eng = kiln::engine;
using eng::Color;
using eng::Component;
using eng::Material;
using eng::MaterialPropertyBlock;
using eng::Renderer;
using eng::SceneObject;
using eng::SkinnedMeshRenderer;
using eng::Transform;
using eng::Vector3;

constexpr const char* kMainColor = "_Color";

bool Alive(const eng::Object* o) {
    return o && !o->IsDestroyed();
}

template <class T>
T* Require(T* object, const char* operation, const char* what = "the object") {
    if (!Alive(object))
        throw std::invalid_argument(std::string("Util.") + operation + ": " + what + " is missing");
    return object;
}

SceneObject* ObjectAt(Transform* under, const std::string& subnode) {
    Transform* t = under->Find(subnode);
    return t ? t->GetSceneObject() : nullptr;
}

Transform* TransformOf(SceneObject* go) {
    return Alive(go) ? go->GetTransform() : nullptr;
}
Transform* TransformOf(Component* c) {
    return Alive(c) ? c->GetTransform() : nullptr;
}

// The renderers a character operation works on: the active skinned mesh renderers of the
// object and its descendants in hierarchy order, else the object's own renderer when it has a
// material; empty when there is none.
std::vector<Renderer*> CharacterRenderers(SceneObject* go, bool& skinned) {
    std::vector<Renderer*> out;
    for (SkinnedMeshRenderer* r : go->GetComponentsInChildren<SkinnedMeshRenderer>(false))
        out.push_back(r);
    skinned = !out.empty();
    if (skinned) return out;
    Renderer* own = go->GetComponent<Renderer>();
    if (own && own->GetSharedMaterial()) out.push_back(own);
    return out;
}

// Scheme A: read each renderer's block into the one block of the call, change the property,
// write it back. False when there was no renderer to change.
template <class Change>
bool ThroughPropertyBlocks(SceneObject* go, MaterialPropertyBlock& block, Change change) {
    bool skinned = false;
    const std::vector<Renderer*> renderers = CharacterRenderers(go, skinned);
    for (Renderer* r : renderers) {
        r->GetPropertyBlock(block);
        change(block);
        r->SetPropertyBlock(block);
    }
    return !renderers.empty();
}

void SetTextureOn(Renderer* r, const std::string& key, eng::Texture2D* value) {
    if (!Alive(r)) return;
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    block.SetTexture(key, value);
    r->SetPropertyBlock(block);
}

std::vector<Material*> Without(const std::vector<Material*>& materials,
                               const std::string& shaderName) {
    std::vector<Material*> out;
    for (Material* m : materials)
        if (!m || m->ShaderName() != shaderName) out.push_back(m);
    return out;
}

bool Uses(const std::vector<Material*>& materials, const std::string& shaderName) {
    for (Material* m : materials)
        if (m && m->ShaderName() == shaderName) return true;
    return false;
}

}  // namespace

// --- lookups and structure ---------------------------------------------------------------------

Component* Util::Get(SceneObject* go, const std::string& type) {
    return Require(go, "Get")->GetComponent(std::string_view(type));
}

Component* Util::Get(Transform* trs, const std::string& type) {
    return Require(trs, "Get", "the transform")
        ->GetSceneObject()
        ->GetComponent(std::string_view(type));
}

SceneObject* Util::Child(SceneObject* go, const std::string& subnode) {
    return ObjectAt(Require(go, "Child")->GetTransform(), subnode);
}

SceneObject* Util::Child(Transform* go, const std::string& subnode) {
    return ObjectAt(Require(go, "Child", "the transform"), subnode);
}

SceneObject* Util::Peer(SceneObject* go, const std::string& subnode) {
    return Peer(Require(go, "Peer")->GetTransform(), subnode);
}

SceneObject* Util::Peer(Transform* go, const std::string& subnode) {
    Transform* parent = Require(go, "Peer", "the transform")->GetParent();
    return ObjectAt(Require(parent, "Peer", "the parent"), subnode);
}

void Util::ClearChild(Transform* go) {
    if (!Alive(go)) return;
    const std::vector<Transform*> children = go->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        eng::Object::Destroy((*it)->GetSceneObject());
}

Component* Util::FindForSubName(const std::vector<Component*>* cs, const std::string& subName) {
    if (!cs) throw std::invalid_argument("Util.FindForSubName: the array is missing");
    for (auto it = cs->rbegin(); it != cs->rend(); ++it)
        if (Alive(*it) && (*it)->GetName().find(subName) != std::string::npos) return *it;
    return nullptr;
}

void Util::RecursiveSetLayer(SceneObject* obj, int layer) {
    if (!Alive(obj)) return;
    const std::vector<Transform*> children = obj->GetTransform()->Children();
    for (Transform* child : children) RecursiveSetLayer(child->GetSceneObject(), layer);
    obj->SetLayer(layer);
}

Component* Util::AddComponent(SceneObject* go, const std::string& assembly,
                              const std::string& classname) {
    Require(go, "AddComponent");
    const std::string full = assembly + "." + classname;
    std::string name = full;
    if (!eng::ComponentRegistry::Find(name)) {
        // A type registered without a '.' is of the shell's module.
        const bool global = assembly == kGlobalComponentModule &&
                            classname.find('.') == std::string::npos &&
                            eng::ComponentRegistry::Find(classname) != nullptr;
        if (!global)
            throw std::invalid_argument("Util.AddComponent: there is no component type " + full +
                                        " in the code module " + assembly);
        name = classname;
    }
    Component* c = go->AddComponent(std::string_view(name));
    if (!c) throw std::invalid_argument("Util.AddComponent: " + full + " could not be added");
    return c;
}

// --- click handlers ----------------------------------------------------------------------------

void Util::AddClick(SceneObject* go, kiln::lua::LuaFunction luafuc) {
    kiln::uikit::UIEventListener* listener =
        kiln::uikit::UIEventListener::Get(Require(go, "AddClick"));
    // An empty reference while the VM is open was nil; once the VM closes the call does nothing.
    const bool given = luafuc.IsAlive();
    listener->onClick.Add([luafuc = std::move(luafuc), given](SceneObject*) {
        if (!given) throw std::runtime_error("Util.AddClick: attempt to call a nil value");
        luafuc.Call();
    });
}

// --- loading -----------------------------------------------------------------------------------

eng::ObjectTemplate* Util::LoadAsset(eng::AssetBundle* bundle, const std::string& name) {
    return static_cast<eng::ObjectTemplate*>(
        Require(bundle, "LoadAsset", "the bundle")->LoadAsset(name, eng::AssetKind::Template));
}

eng::ObjectTemplate* Util::LoadPrefab(const std::string& name) {
    return eng::Resources::Load<eng::ObjectTemplate>(name);
}

// --- transforms --------------------------------------------------------------------------------

void Util::SetPos(SceneObject* go, const Vector3& pos) {
    if (Transform* t = TransformOf(go)) t->SetPosition(pos);
}
void Util::SetPos(Component* go, const Vector3& pos) {
    if (Transform* t = TransformOf(go)) t->SetPosition(pos);
}
void Util::SetPos(SceneObject* go, float x, float y, float z) {
    SetPos(go, Vector3(x, y, z));
}
void Util::SetPos(Component* go, float x, float y, float z) {
    SetPos(go, Vector3(x, y, z));
}
void Util::SetPos(Component* go, Transform* trs, float x, float y, float z) {
    Transform* t = TransformOf(go);
    if (!t || !Alive(trs)) return;
    t->SetPosition(trs->GetPosition() + Vector3(x, y, z));
}

void Util::SetLocalPos(Component* go, float x, float y, float z) {
    SetLocalPos(go, Vector3(x, y, z));
}
void Util::SetLocalPos(Component* go, const Vector3& pos) {
    if (Transform* t = TransformOf(go)) t->SetLocalPosition(pos);
}
void Util::SetLocalPos(SceneObject* go, float x, float y, float z) {
    SetLocalPos(go, Vector3(x, y, z));
}
void Util::SetLocalPos(SceneObject* go, const Vector3& pos) {
    if (Transform* t = TransformOf(go)) t->SetLocalPosition(pos);
}

void Util::SetRotation(SceneObject* go, float x, float y, float z) {
    if (Transform* t = TransformOf(go)) t->SetRotation(eng::Quaternion::Euler(x, y, z));
}
void Util::SetRotation(Component* go, float x, float y, float z) {
    if (Transform* t = TransformOf(go)) t->SetRotation(eng::Quaternion::Euler(x, y, z));
}
void Util::SetLocalRotation(SceneObject* go, float x, float y, float z) {
    if (Transform* t = TransformOf(go)) t->SetLocalRotation(eng::Quaternion::Euler(x, y, z));
}
void Util::SetLocalRotation(Component* go, float x, float y, float z) {
    if (Transform* t = TransformOf(go)) t->SetLocalRotation(eng::Quaternion::Euler(x, y, z));
}

void Util::Translate(Transform* go, float x, float y, float z) {
    if (Alive(go)) go->Translate(Vector3(x, y, z), eng::Space::Self);
}

void Util::SetLocalScale(SceneObject* go, float x, float y, float z) {
    if (Transform* t = TransformOf(go)) t->SetLocalScale(Vector3(x, y, z));
}
void Util::SetLocalScale(Component* go, float x, float y, float z) {
    if (Transform* t = TransformOf(go)) t->SetLocalScale(Vector3(x, y, z));
}

// --- renderers and materials -------------------------------------------------------------------

Color Util::SetRoleMainColor(SceneObject* go, const Color& color) {
    Require(go, "SetRoleMainColor");
    MaterialPropertyBlock block;
    // Read before any renderer's block is read into it: what an empty block reports.
    const Color result = block.GetColor(kMainColor);
    const bool coloured = ThroughPropertyBlocks(
        go, block, [&color](MaterialPropertyBlock& b) { b.SetColor(kMainColor, color); });
    return coloured ? result : Color::White();
}

void Util::SetShaderTexture(SceneObject* go, const std::string& key, eng::Texture2D* value) {
    Require(go, "SetShaderTexture");
    MaterialPropertyBlock block;
    ThroughPropertyBlocks(go, block, [&](MaterialPropertyBlock& b) { b.SetTexture(key, value); });
}

void Util::SetShaderTexture(SkinnedMeshRenderer* skRender, const std::string& key,
                            eng::Texture2D* value) {
    SetTextureOn(skRender, key, value);
}
void Util::SetShaderTexture(eng::MeshRenderer* mRender, const std::string& key,
                            eng::Texture2D* value) {
    SetTextureOn(mRender, key, value);
}
void Util::SetShaderTexture(Renderer* mRender, const std::string& key, eng::Texture2D* value) {
    SetTextureOn(mRender, key, value);
}

void Util::SetMaterialToGo(SceneObject* go, const std::string& shaderName, bool isAdd) {
    Require(go, "SetMaterialToGo");
    eng::Shader* shader = Core::Utilities::Resourcer::GetShader(shaderName);
    MaterialPropertyBlock block;
    bool skinned = false;
    const std::vector<Renderer*> renderers = CharacterRenderers(go, skinned);
    for (Renderer* r : renderers) {
        r->GetPropertyBlock(block);
        const std::vector<Material*> old = r->GetSharedMaterials();
        std::vector<Material*> next;
        if (isAdd) {
            // A skinned renderer that has the shader already ends the whole operation; the
            // object's own renderer gets the material without that check.
            if (skinned && Uses(old, shaderName)) return;
            eng::Shader* from = skinned ? shader : eng::Shader::Find(shaderName);
            if (!from)
                throw std::invalid_argument("Util.SetMaterialToGo: there is no shader named " +
                                            shaderName);
            next = old;
            next.push_back(Material::Create(from));
        } else {
            next = Without(old, shaderName);
        }
        r->SetSharedMaterials(next);
        r->SetPropertyBlock(block);
    }
}

eng::Texture2D* Util::GetTexture2DFromPath(int width, int height, const std::string& textureFormat,
                                           const std::string& imagePath) {
    Logger::Log("Util.GetTexture2DFromPath() width:" + std::to_string(width) +
                ",height:" + std::to_string(height) + ",textureFormat:" + textureFormat +
                ",imagePath:" + imagePath);
    if (!eng::TextureFormat::IsName(textureFormat))
        throw std::invalid_argument("Util.GetTexture2DFromPath: \"" + textureFormat +
                                    "\" is not a texture format");
    eng::Texture2D* texture = eng::Texture2D::Create(width, height, textureFormat, false);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(imagePath, ec)) {
        Logger::Log("Util.GetTexture2DFromPath() 图片文件不存在");
        return texture;
    }
    std::ifstream in(imagePath, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    if (!in.good() && !in.eof())
        error = "the file could not be read";
    else if (!texture->LoadImage(bytes, &error))
        error = "the image could not be decoded: " + error;
    if (!error.empty())
        Logger::LogWarning("Util.GetTexture2DFromPath() " + imagePath + ": " + error);
    return texture;
}
