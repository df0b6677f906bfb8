/*
 * Gives scripts and the shell static UI helpers: finding components by name, loading and recycling
 * UI objects, converting positions and repairing layouts. A plain lookup goes through the
 * transform's Find, while a deep one walks the whole hierarchy and compares type and object names.
 * Cameras and the default parent come from the scene root, and without it the world conversions
 * hand back their input. Sizes are scaled through a cached UI root, and requested UI objects and
 * textures are noted in a list that SaveRecordResource writes out; ResetCache clears both.
 */
#include "presentation/ui/UIUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <stdexcept>

#include "assets/Resourcer.h"
#include "core/StringUtil.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Quaternion.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "luabridge/LuaPanel.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "presentation/Scene.h"
#include "uikit/TweenPosition.h"
#include "uikit/TweenRotation.h"
#include "uikit/UIAtlas.h"
#include "uikit/UICamera.h"
#include "uikit/UIGrid.h"
#include "uikit/UIRoot.h"
#include "uikit/UIScrollView.h"
#include "uikit/UISprite.h"
#include "uikit/UITexture.h"
#include "uikit/UITools.h"
#include "uikit/UIWidget.h"

namespace Core::Utilities {

namespace eng = kiln::engine;
namespace ui = kiln::uikit;

// The file SaveRecordResource writes; while this is empty, nothing is saved.
std::string UIUtil::recordResourcePath;

namespace {

// The component classes the get-or-add operation may add, by the names the scripts use. A name
// whose class is not registered with the engine yet adds nothing.
const std::vector<std::string>& CrossType() {
    static const std::vector<std::string> names = {
        // the UI toolkit's widgets
        "UILabel", "UISprite", "UIButton", "UIToggle", "UITexture", "UIInput", "UIScrollView",
        "UISlider", "UIScrollBar", "UIPlayTween", "UITable",
        // the engine's built-in UI
        "Text", "Image", "Button", "Transform",
        // the shell's own
        "AsynPhalanx", "LuaUIEventListener", "MyUICenterOnChild", "BoxCollider", "Avtar",
        "UITextList", "MeshFilter", "MeshRenderer", "Animator", "BecameVisible",
        "UIScrollViewQltSort", "UICircleTable", "UIDragCircleTable", "ScreenSpaceFog",
        "RadialBlurEffect", "CameraCurvesController", "AnimatedDepth", "UIColorGradientBloom",
        "LineRenderer"};
    return names;
}

// A handle, so a destroyed UI root reads as null and Root searches again.
eng::Handle<ui::UIRoot>& CachedRoot() {
    static eng::Handle<ui::UIRoot> root;
    return root;
}

std::vector<std::string>& UsedAssets() {
    static std::vector<std::string> used;
    return used;
}

// Keeps the order of first use and skips repeats. The search is linear and the list grows until
// ResetCache.
void NoteUsed(const std::string& path) {
    auto& used = UsedAssets();
    if (std::find(used.begin(), used.end(), path) == used.end()) used.push_back(path);
}

// Compares the exact type name, so a subclass that reports its own name is not found under its
// base's name.
bool Matches(const eng::Component* c, const std::string& componentName) {
    return c != nullptr && c->TypeName() == componentName;
}

// Every component of the object and its descendants, active or not, in hierarchy order.
std::vector<eng::Component*> AllBelow(const eng::SceneObject* object) {
    return object ? object->GetComponentsInChildren<eng::Component>(true)
                  : std::vector<eng::Component*>();
}

// Null without a scene root, and also before the root's Start has found the camera.
eng::Camera* MainCamera() {
    Scene* scene = Scene::instance();
    return scene ? scene->mainCamera() : nullptr;
}

eng::Camera* UICamera2D() {
    Scene* scene = Scene::instance();
    return scene ? scene->uiCamera2D() : nullptr;
}

ui::UIRoot* Root() {
    auto& cached = CachedRoot();
    if (cached.Get() == nullptr) {
        // A miss leaves the handle empty, so it is not remembered and the next call searches
        // again.
        ui::UIRoot* root = ui::UIRoot::First();
        cached = root ? root->GetHandle<ui::UIRoot>() : eng::Handle<ui::UIRoot>();
    }
    return cached.Get();
}

// A size in pixels as UI units of the root's active height over `height` pixels.
eng::Vector2 InUIUnits(float width, float height, float referenceHeight) {
    ui::UIRoot* root = Root();
    // Pixels pass through unscaled when there is no root or no usable height to divide by.
    if (root == nullptr || referenceHeight <= 0) return {width, height};
    // With an active height of 720 over 1440 pixels the scale is 0.5, and a width of 2561 gives
    // 1280.5, rounded up to 1281.
    const float scale = static_cast<float>(root->GetActiveHeight()) / referenceHeight;
    return {std::ceil(width * scale), std::ceil(height * scale)};
}

std::string SafeAreaText() {
    SDKHelper* helper = SDKHelper::instance();
    // The empty text means no cut-out: NotchInset turns it into 0, not into an error.
    if (helper == nullptr || helper->sdkParent == nullptr) return {};
    return helper->sdkParent->GetNotchInfoStr();
}

}  // namespace

// --- Lookups ---------------------------------------------------------------------------------

eng::Transform* UIUtil::GetChildByName(SceneObject* parent, const std::string& name) {
    // A null parent is the caller's error and throws, while a missing child just gives null.
    if (parent == nullptr) throw std::invalid_argument("UIUtil.GetChildByName: parent is null");
    return parent->GetTransform()->Find(name);
}

eng::Component* UIUtil::GetChildByName(SceneObject* parent, const std::string& componentName,
                                       const std::string& name) {
    Transform* child = GetChildByName(parent, name);
    // A child that lacks the component gives null; the search does not go on to another child of
    // the same name.
    return child ? child->GetSceneObject()->GetComponent(componentName) : nullptr;
}

eng::Component* UIUtil::GetChildByName(SceneObject* parent, const std::string& componentName,
                                       const std::string& name, bool deep) {
    if (!deep) return GetChildByName(parent, componentName, name);
    if (parent == nullptr) throw std::invalid_argument("UIUtil.GetChildByName: parent is null");
    // The parent itself takes part in the deep search, so it is returned when its own name and
    // component fit.
    for (eng::Component* c : AllBelow(parent))
        if (Matches(c, componentName) && c->GetSceneObject()->GetName() == name) return c;
    return nullptr;
}

std::vector<eng::Component*> UIUtil::GetChildrenByName(SceneObject* parent,
                                                       const std::string& componentName,
                                                       const std::vector<std::string>& names) {
    std::vector<Component*> out;
    out.reserve(names.size());
    // A miss is stored as null, so entry i belongs to names[i]; the names may repeat.
    for (const std::string& name : names)
        out.push_back(GetChildByName(parent, componentName, name));
    return out;
}

std::vector<eng::Component*> UIUtil::GetChildrenByName(SceneObject* parent,
                                                       const std::string& componentName, bool deep,
                                                       const std::vector<std::string>& names) {
    if (!deep) return GetChildrenByName(parent, componentName, names);
    if (parent == nullptr) throw std::invalid_argument("UIUtil.GetChildrenByName: parent is null");
    // Unlike the shallow form, the result follows the hierarchy and not `names`: misses are left
    // out and objects sharing a name all appear, so it must not be indexed by name position.
    const std::set<std::string> wanted(names.begin(), names.end());
    std::vector<Component*> out;
    for (eng::Component* c : AllBelow(parent))
        if (Matches(c, componentName) && wanted.count(c->GetSceneObject()->GetName()) != 0)
            out.push_back(c);
    return out;
}

std::vector<eng::Component*> UIUtil::GetChildrenByName(SceneObject* parent,
                                                       const std::string& componentName,
                                                       const std::string& prefix, int minIndex,
                                                       int maxIndex, bool deep) {
    // An inverted range is logged and gives an empty list, but does not throw.
    if (maxIndex < minIndex) {
        eng::Log::Error("[UIUtil - GetChildrenByName] minIndex is upper than maxIndex.");
        return {};
    }
    std::vector<std::string> names;
    // Both ends count: prefix "item" with 1 to 3 gives item1, item2 and item3. The counter is
    // wider than int because an int would overflow when maxIndex is the largest int.
    for (long long i = minIndex; i <= maxIndex; ++i) names.push_back(prefix + std::to_string(i));
    return GetChildrenByName(parent, componentName, deep, names);
}

std::vector<eng::Component*> UIUtil::GetComponents(SceneObject* object,
                                                   const std::string& componentName) {
    if (object == nullptr) throw std::invalid_argument("UIUtil.GetComponents: object is null");
    std::vector<Component*> out;
    // Looks at this one object; GetComponentsInChildren applies the same filter to the descendants
    // as well.
    for (Component* c : object->GetAllComponents())
        if (Matches(c, componentName)) out.push_back(c);
    return out;
}

std::vector<eng::Component*> UIUtil::GetComponentsInChildren(SceneObject* object,
                                                             const std::string& componentName) {
    if (object == nullptr)
        throw std::invalid_argument("UIUtil.GetComponentsInChildren: object is null");
    std::vector<Component*> out;
    for (Component* c : AllBelow(object))
        if (Matches(c, componentName)) out.push_back(c);
    return out;
}

eng::Component* UIUtil::GetChildInComponents(const std::vector<Component*>& components,
                                             const std::string& name) {
    // The shallow GetChildrenByName can leave null entries, and a kept list can hold destroyed
    // components; both are skipped before the object is asked for its name.
    for (Component* c : components)
        if (c != nullptr && !c->IsDestroyed() && c->GetSceneObject()->GetName() == name) return c;
    return nullptr;
}

eng::Component* UIUtil::GetComponent(SceneObject* object, const std::string& componentName) {
    if (object == nullptr) throw std::invalid_argument("UIUtil.GetComponent: object is null");
    // An existing component is returned whatever its name is; the table below limits only what may
    // be added.
    if (Component* c = object->GetComponent(componentName)) return c;
    const auto& table = CrossType();
    if (std::find(table.begin(), table.end(), componentName) == table.end()) return nullptr;
    // The object already has its transform, so that one is handed back and none is added.
    if (componentName == "Transform") return object->GetTransform();
    return object->AddComponent(componentName);
}

const std::vector<std::string>& UIUtil::CrossTypeNames() {
    return CrossType();
}

// --- UI objects and textures -----------------------------------------------------------------

eng::SceneObject* UIUtil::GetUIGameObject(const std::string& path, const std::string& name,
                                          Transform* parent) {
    // A null parent means the 2D UI layer. Without a scene root it stays null and is passed on
    // that way.
    if (parent == nullptr) {
        Scene* scene = Scene::instance();
        parent = scene ? scene->uiLayer2D() : nullptr;
    }
    // Noted before the load, so a request that fails is listed too.
    NoteUsed(path + "/" + name);
    return Resourcer::Get(path, name, parent);
}

eng::SceneObject* UIUtil::GetUIGameObject(const std::string& name) {
    return GetUIGameObject("gui", name, nullptr);
}

eng::SceneObject* UIUtil::GetUIGameObject(const std::string& name, Transform* parent) {
    return GetUIGameObject("gui", name, parent);
}

Common::LuaPanel* UIUtil::GetUI(const std::string& name) {
    SceneObject* object = GetUIGameObject(name);
    if (object == nullptr) return nullptr;
    auto* panel = object->GetComponent<Common::LuaPanel>();
    // A panel already on the object is reused, so a second one is not stacked on it.
    return panel ? panel : object->AddComponent<Common::LuaPanel>();
}

void UIUtil::RecycleUI(SceneObject* object) {
    // Null and already destroyed objects are accepted and ignored, so a repeated recycle after
    // destruction does nothing.
    if (object == nullptr || object->IsDestroyed()) return;
    auto* panel = object->GetComponent<Common::LuaPanel>();
    if (panel != nullptr) panel->OnRecycle();
    // canPool is read after OnRecycle, so the panel can still change it there. An object without a
    // panel passes false.
    Resourcer::Recycle(object, panel != nullptr && panel->canPool);
}

eng::Texture2D* UIUtil::GetTexture(const std::string& name) {
    NoteUsed("Texture/" + name);
    return Resourcer::GetTexture("Texture", name, true);
}

void UIUtil::RecycleTexture(const std::string& name) {
    // The joined path must match what GetTexture asked for: "bg" becomes "Texture/bg".
    Resourcer::Recycle("Texture/" + name);
}

void UIUtil::AddChild(Transform* parent, Transform* child) {
    if (parent == nullptr || child == nullptr)
        throw std::invalid_argument("UIUtil.AddChild: parent or child is null");
    // Parented first, because the position, rotation and scale set below are relative to the new
    // parent.
    child->SetParent(parent, false);
    child->SetLocalPosition(Vector3::Zero());
    child->SetLocalRotation(eng::Quaternion::Identity());
    child->SetLocalScale(Vector3::One());
    // The overload with x, y and z does not make this call.
    ui::UITools::MarkParentAsChanged(child->GetSceneObject());
}

void UIUtil::AddChild(Transform* parent, Transform* child, int x, int y, int z) {
    if (parent == nullptr || child == nullptr)
        throw std::invalid_argument("UIUtil.AddChild: parent or child is null");
    child->SetParent(parent, false);
    child->SetLocalPosition(
        Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    child->SetLocalRotation(eng::Quaternion::Identity());
    child->SetLocalScale(Vector3::One());
}

void UIUtil::RemoveAllChildren(Transform* transform) {
    if (transform == nullptr) return;
    // Walks a copy of the child list, so destroying children cannot disturb the iteration.
    const std::vector<Transform*> children = transform->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        eng::Object::Destroy((*it)->GetSceneObject());
}

// --- Coordinates and screen ------------------------------------------------------------------

eng::Vector3 UIUtil::WorldToUI(const Vector3& world) {
    eng::Camera* main = MainCamera();
    eng::Camera* uiCamera = UICamera2D();
    // The result is then still a world position, and the caller gets no sign of it.
    if (main == nullptr || uiCamera == nullptr) return world;
    return ui::UITools::WorldToUI(world, main, uiCamera);
}

void UIUtil::WorldToUI(Transform* target, Transform* source, float offY) {
    if (target == nullptr || source == nullptr) return;
    Vector3 at = source->GetPosition();
    // The offset is in world units and is added before the conversion, so it is not a distance in
    // the UI.
    at.y += offY;
    target->SetPosition(WorldToUI(at));
}

eng::Vector3 UIUtil::WorldToView(const Vector3& world) {
    eng::Camera* main = MainCamera();
    // The UI camera takes no part in the calculation, but without it the input still comes back
    // unchanged.
    if (main == nullptr || UICamera2D() == nullptr) return world;
    Vector3 view = main->WorldToViewportPoint(world);
    // Viewport z is the depth; it is dropped to leave a flat position.
    view.z = 0;
    return view;
}

eng::Vector3 UIUtil::ChangePosInUIRoot(SceneObject* object, const Vector3& local) {
    SceneObject* root = SceneObject::Find("UIRootPrefab");
    // Both cases throw, so the UI root object must be in the scene before this is called.
    if (object == nullptr || root == nullptr)
        throw std::invalid_argument("UIUtil.ChangePosInUIRoot: no object or no UIRootPrefab");
    // Goes from the object's local space to the world, then into the root's local space.
    return root->GetTransform()->InverseTransformPoint(
        object->GetTransform()->TransformPoint(local));
}

eng::Vector3 UIUtil::ChangePosInTargetRoot(SceneObject* object, const Vector3& local,
                                           Transform* target) {
    if (object == nullptr || target == nullptr)
        throw std::invalid_argument("UIUtil.ChangePosInTargetRoot: object or target is null");
    return target->InverseTransformPoint(object->GetTransform()->TransformPoint(local));
}

float UIUtil::GetScreenAspect() {
    // Cast before dividing: as integers, 1920 / 1080 would give 1.
    return static_cast<float>(eng::Screen::Width()) / static_cast<float>(eng::Screen::Height());
}

eng::Vector2 UIUtil::GetResolution() {
    const Vector2 screen = ui::UITools::ScreenSize();
    // The screen height is its own reference, so the aspect is kept: with an active height of 720,
    // a screen of 2880 by 1440 gives 1440 by 720.
    return InUIUnits(screen.x, screen.y, screen.y);
}

eng::Vector2 UIUtil::PembaSize() {
    const eng::Rect area = ui::UITools::SafeArea();
    // Scaled by the safe area's own height and not by the screen's, so the factor differs from
    // GetResolution when those heights differ.
    return InUIUnits(area.width, area.height, area.height);
}

ui::UICamera* UIUtil::GetMainUICamera() {
    SceneObject* camera = SceneObject::Find("UIRootPrefab/Camera");
    return camera ? camera->GetComponent<ui::UICamera>() : nullptr;
}

// Gives 0 for an empty text, -1 for a malformed one, and otherwise the smaller of the second and
// third fields: "x|80|60" gives 60. The first field is split off but not read.
float UIUtil::NotchInset(const std::string& text) {
    if (text.empty()) return 0;
    std::vector<std::string> fields;
    size_t start = 0;
    // `start` moves one past each bar. What follows the last bar is added after the loop, so an
    // empty last field counts as well.
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(text.substr(start, bar - start));
    fields.push_back(text.substr(start));
    // "x|80" has two fields and is malformed; fields after the third are ignored.
    if (fields.size() < 3) return -1;
    float insets[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::string& f = fields[static_cast<size_t>(i) + 1];
        const char* first = f.data();
        // from_chars does not skip leading blanks, and trailing ones would fail the end check, so
        // both ends are trimmed by moving the pointers.
        const char* last = f.data() + f.size();
        while (first < last && (*first == ' ' || *first == '\t')) ++first;
        while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
        // from_chars reads the C locale's form whatever the process locale is.
        auto [end, ec] = std::from_chars(first, last, insets[i]);
        // The number must fill the whole field: "80px" stops early and is malformed. An empty
        // field, a negative number, "inf" and "nan" are refused as well.
        if (ec != std::errc() || end != last || !std::isfinite(insets[i]) || insets[i] < 0)
            return -1;
    }
    return std::min(insets[0], insets[1]);
}

eng::Rect UIUtil::SafeArea() {
    const float width = static_cast<float>(eng::Screen::Width());
    const float height = static_cast<float>(eng::Screen::Height());
    const std::string text = SafeAreaText();
    float inset = NotchInset(text);
    // Negative is the mark for malformed text; it must become 0 before the width is worked out, or
    // the area would grow past the screen.
    if (inset < 0) {
        // Remembers the last malformed text, so repeated calls with the same text log it once.
        static std::string lastBad;
        if (text != lastBad) {
            lastBad = text;
            eng::Log::Warning("UIUtil: malformed display cut-out \"" + text +
                              "\", the full screen is used");
        }
        inset = 0;
    }
    // Twice the inset comes off the width: 2400 with an inset of 60 gives 2280. The lower bound
    // keeps an oversized inset from making the width negative.
    return eng::Rect(0, 0, std::max(0.0f, width - 2 * inset), height);
}

// --- Layout fixes ----------------------------------------------------------------------------

void UIUtil::RestGrid(SceneObject* grid) {
    if (grid == nullptr) throw std::invalid_argument("UIUtil.RestGrid: grid is null");
    // Only the direct parent is checked; a scroll view further up is not reset. The grid is laid
    // out after the reset, with or without such a parent.
    if (Transform* parent = grid->GetTransform()->GetParent())
        if (auto* view = parent->GetSceneObject()->GetComponent<ui::UIScrollView>())
            view->ResetPosition();
    if (auto* g = grid->GetComponent<ui::UIGrid>()) g->Reposition();
}

void UIUtil::UpdateAnchorsAllChildren(SceneObject* object) {
    if (object == nullptr) return;
    const auto widgets = object->GetComponentsInChildren<ui::UIWidget>(true);
    // Hierarchy order puts parents first, so the reverse walk updates deeper widgets before the
    // ones above them. Inactive widgets are included.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) (*it)->UpdateAnchors();
}

void UIUtil::AdjustHeight(ui::UIWidget* widget, int w) {
    if (widget == nullptr) return;
    if (auto* texture = dynamic_cast<ui::UITexture*>(widget)) {
        const int tw = texture->GetTextureWidth();
        const int th = texture->GetTextureHeight();
        // Leaves the widget's size alone when there is no picture, and keeps the width from being
        // a zero divisor below.
        if (texture->GetMainTexture() == nullptr || tw <= 0) return;
        // A width of 0 or less asks for the picture's own width.
        if (w <= 0) w = tw;
        // Keeps the aspect: w 300 for a texture of 200 by 100 gives 300 / 200 * 100 = 150. The
        // double avoids an integer division, and the final cast drops any fraction.
        texture->SetDimensions(w, static_cast<int>(static_cast<double>(w) / tw * th));
    } else if (auto* sprite = dynamic_cast<ui::UISprite*>(widget)) {
        ui::UIAtlas* atlas = sprite->GetAtlas();
        if (atlas == nullptr || atlas->GetTexture() == nullptr) return;
        // The ratio comes from the sprite's own entry, because the atlas texture holds the
        // pictures of many sprites.
        const ui::UISpriteData* data = sprite->GetAtlasSprite();
        if (data == nullptr || data->width <= 0) return;
        if (w <= 0) w = data->width;
        sprite->SetDimensions(
            w, static_cast<int>(static_cast<double>(w) / data->width * data->height));
    }
}

void UIUtil::SetUISpriteName(SceneObject* sprite) {
    if (sprite == nullptr) return;
    // Setting the name again makes the sprite take its picture from the atlas anew.
    if (auto* s = sprite->GetComponent<ui::UISprite>()) s->SetSpriteName(s->GetSpriteName());
}

void UIUtil::ReSetTweenPosition(SceneObject* object) {
    if (object == nullptr) return;
    // Applies the tween's start value to the object; nothing here starts the tween again.
    if (auto* tween = object->GetComponent<ui::TweenPosition>()) tween->SetValue(tween->from);
}

void UIUtil::ReSetTweenRotation(SceneObject* object) {
    if (object == nullptr) return;
    // This tween's `from` holds Euler angles, so it is turned into a quaternion before it is
    // applied.
    if (auto* tween = object->GetComponent<ui::TweenRotation>())
        tween->SetValue(eng::Quaternion::Euler(tween->from));
}

void UIUtil::SaveRecordResource() {
    // Outside the editor this does nothing, even with a path set.
    if (!eng::Application::IsEditor() || recordResourcePath.empty()) return;
    std::ofstream out(recordResourcePath, std::ios::binary | std::ios::trunc);
    // The line break comes before each path, so the file opens with an empty line and ends without
    // a break. Binary mode keeps the break as a single byte on Windows too.
    for (const std::string& path : UsedAssets()) out << '\n' << path;
    // Checked after the writes, so a file that could not be opened is reported here as well.
    if (!out) eng::Log::Error("UIUtil: cannot write " + recordResourcePath);
}

void UIUtil::ResetCache() {
    // The next size calculation looks the UI root up again, and a later save lists just the paths
    // requested from here on.
    CachedRoot() = {};
    UsedAssets().clear();
}

}  // namespace Core::Utilities
