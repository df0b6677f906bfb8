/*
 * Describes the engine's classes to a Registry and prepares the global tables that scripts use
 * with them. The work has two separate entry points: Register needs no VM and fills the Registry
 * class by class, while Open works on one lua_State and installs value types, enum tables, looper
 * beats and coroutine waits. Most members bind an engine function directly; lambdas stand in where
 * a call with fewer arguments needs its own overload, and AddProperty covers a property whose
 * setter does not fit the usual form. The integers placed in the enum tables are taken from the
 * engine's enumerators, so both sides agree on them.
 */
#include "luavm/engine/EngineBindings.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/KeyCode.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "luavm/Class.h"
#include "luavm/Registry.h"
#include "luavm/StackCheck.h"
#include "luavm/engine/CoroutineWaits.h"
#include "luavm/engine/EngineStacks.h"
#include "luavm/engine/LuaLooper.h"
#include "luavm/engine/ValueTypes.h"

namespace kiln::lua {

using engine::Component;
using engine::Object;
using engine::SceneObject;
using engine::Space;
using engine::Transform;
using engine::Vector3;

namespace {

// An instance property with hand-written accessors (for setters that are no one-argument
// member function, such as a transform's parent).
template <class T>
void AddProperty(Class<T>& cls, const std::string& name, ParamType type, Variable::Getter get,
                 Variable::Setter set) {
    // Writes straight into the class's ClassInfo instead of going through prop, so each Variable
    // field that matters has to be filled in below.
    ClassInfo& info = cls.Info();
    MemberInfo& m = info.Member(name, MemberKind::Property, false);
    m.kind = MemberKind::Property;
    m.isStatic = false;
    // Assigning a new Variable destroys one the entry already held, so the latest registration
    // under a name wins.
    m.variable = std::make_unique<Variable>();
    Variable& v = *m.variable;
    v.name = name;
    // With a class fullName of "Transform" and the name "parent", errors show "Transform.parent".
    v.fullName = info.fullName + "." + name;
    v.kind = MemberKind::Property;
    v.isStatic = false;
    // Ids are given out in order of first use, so the number may differ between builds or runs and
    // must not be stored or written out.
    v.ownerId = TypeId<T>();
    // The setter receives a value already matched against this type, so it has to describe the
    // same type that the setter reads from the stack.
    v.type = type;
    // Both accessors are plain function pointers and can capture nothing. They work from their
    // arguments alone, which is why getTarget and setTarget stay zeroed.
    v.get = get;
    v.set = set;
}

}  // namespace

// Bases come ahead of the classes that name them: Object before SceneObject, Component and the
// assets, Component before Transform and the cameras. Keep to this when adding a class.
void EngineBindings::Register(Registry& registry) {
    RegisterObject(registry);
    RegisterSceneObject(registry);
    RegisterComponent(registry);
    RegisterTransform(registry);
    RegisterAssets(registry);
    RegisterRender(registry);
    RegisterTime(registry);
    RegisterApplication(registry);
    RegisterPreferences(registry);
    RegisterInput(registry);
    RegisterScreen(registry);
    RegisterLog(registry);
    RegisterCameras(registry);
}

void EngineBindings::RegisterObject(Registry& registry) {
    // Destroy is registered twice because a function pointer carries no default arguments. The
    // lambda takes the object alone and lets C++ fill in the rest; the second entry exposes the
    // full parameter list.
    Class<Object>(registry, "Object")
        .prop("name", &Object::GetName, &Object::SetName)
        .func("GetInstanceID", &Object::GetInstanceID)
        .func(
            "Destroy", +[](Object* object) { Object::Destroy(object); })
        .func("Destroy", &Object::Destroy)
        .func("DestroyImmediate", &Object::DestroyImmediate);
}

void EngineBindings::RegisterSceneObject(Registry& registry) {
    // Create gets one entry per argument count, with and without a name. The casts on AddComponent
    // and GetComponent choose the overload that takes the component's type as a string, since a
    // bare member name would be ambiguous. activeSelf and activeInHierarchy have no setter, so
    // scripts change the active state through SetActive.
    Class<SceneObject>(registry, "SceneObject")
        .base<Object>()
        .func(
            "Create", +[]() { return SceneObject::Create(); })
        .func(
            "Create", +[](std::string name) { return SceneObject::Create(std::move(name)); })
        .func("Find", &SceneObject::Find)
        .func("FindWithTag", &SceneObject::FindWithTag)
        .prop("transform", &SceneObject::GetTransform)
        .prop("tag", &SceneObject::GetTag, &SceneObject::SetTag)
        .func("CompareTag", &SceneObject::CompareTag)
        .prop("layer", &SceneObject::GetLayer, &SceneObject::SetLayer)
        .prop("activeSelf", &SceneObject::IsActiveSelf)
        .prop("activeInHierarchy", &SceneObject::IsActiveInHierarchy)
        .func("SetActive", &SceneObject::SetActive)
        .func("AddComponent", static_cast<Component* (SceneObject::*)(std::string_view)>(
                                  &SceneObject::AddComponent))
        .func("GetComponent", static_cast<Component* (SceneObject::*)(std::string_view) const>(
                                  &SceneObject::GetComponent));
}

void EngineBindings::RegisterComponent(Registry& registry) {
    // Only enabled can be assigned. A component's sceneObject and transform are read-only, so a
    // script cannot move a component to another object through them.
    Class<Component>(registry, "Component")
        .base<Object>()
        .prop("enabled", &Component::IsEnabled, &Component::SetEnabled)
        .prop("isActiveAndEnabled", &Component::IsActiveAndEnabled)
        .prop("sceneObject", &Component::GetSceneObject)
        .prop("transform", &Component::GetTransform);
}

void EngineBindings::RegisterTransform(Registry& registry) {
    // A named object instead of a temporary, because AddProperty needs the same Class after the
    // chain ends.
    Class<Transform> cls(registry, "Transform");
    // lossyScale, the direction vectors, root and childCount have a getter alone and cannot be
    // assigned. SetParent, Translate and Rotate are registered once per accepted argument list,
    // and the shorter forms leave the remaining parameters to the engine's own defaults.
    cls.base<Component>()
        .prop("position", &Transform::GetPosition, &Transform::SetPosition)
        .prop("localPosition", &Transform::GetLocalPosition, &Transform::SetLocalPosition)
        .prop("rotation", &Transform::GetRotation, &Transform::SetRotation)
        .prop("localRotation", &Transform::GetLocalRotation, &Transform::SetLocalRotation)
        .prop("eulerAngles", &Transform::GetEulerAngles, &Transform::SetEulerAngles)
        .prop("localEulerAngles", &Transform::GetLocalEulerAngles, &Transform::SetLocalEulerAngles)
        .prop("localScale", &Transform::GetLocalScale, &Transform::SetLocalScale)
        .prop("lossyScale", &Transform::GetLossyScale)
        .prop("forward", &Transform::Forward)
        .prop("right", &Transform::Right)
        .prop("up", &Transform::Up)
        .prop("root", &Transform::GetRoot)
        .prop("childCount", &Transform::ChildCount)
        .func("GetChild", &Transform::GetChild)
        .func("Find", &Transform::Find)
        .func("IsChildOf", &Transform::IsChildOf)
        .func("GetSiblingIndex", &Transform::GetSiblingIndex)
        .func("SetSiblingIndex", &Transform::SetSiblingIndex)
        .func(
            "SetParent", +[](Transform& t, Transform* parent) { t.SetParent(parent); })
        .func(
            "SetParent", +[](Transform& t, Transform* parent,
                             bool worldPositionStays) { t.SetParent(parent, worldPositionStays); })
        .func(
            "Translate", +[](Transform& t, Vector3 offset) { t.Translate(offset); })
        .func(
            "Translate",
            +[](Transform& t, Vector3 offset, Space space) { t.Translate(offset, space); })
        .func(
            "Translate",
            +[](Transform& t, float x, float y, float z) {
                // The braces gather the three numbers into one vector, so t:Translate(1, 0, 0)
                // does the same as passing a Vector3 of 1, 0, 0, with the default space.
                t.Translate({x, y, z});
            })
        .func(
            "Rotate", +[](Transform& t, Vector3 euler) { t.Rotate(euler); })
        .func(
            "Rotate", +[](Transform& t, Vector3 euler, Space space) { t.Rotate(euler, space); })
        .func(
            "Rotate",
            +[](Transform& t, float x, float y, float z) {
                // Same route as the vector form: t:Rotate(0, 90, 0) passes the Euler angles 0, 90,
                // 0 with the default space.
                t.Rotate({x, y, z});
            })
        .func("TransformPoint", &Transform::TransformPoint)
        .func("InverseTransformPoint", &Transform::InverseTransformPoint)
        .func("TransformDirection", &Transform::TransformDirection);
    // Added by hand because SetParent also has a worldPositionStays parameter and so does not fit
    // the one-argument setter that prop is given elsewhere.
    AddProperty(
        cls, "parent", Stack<Transform*>::Param(),
        [](lua_State* L, const Variable&, void* object) {
            // The void pointer is cast without a check, so the caller must have matched object to
            // Transform first.
            Stack<Transform*>::Push(L, static_cast<Transform*>(object)->GetParent());
        },
        [](lua_State* L, const Variable&, void* object, int value) {
            // Here value is a stack index, not the parent itself. Assigning t.parent = p makes the
            // same call as t:SetParent(p), so the default for worldPositionStays applies to both.
            static_cast<Transform*>(object)->SetParent(Stack<Transform*>::Get(L, value));
        });
}

void EngineBindings::RegisterTime(Registry& registry) {
    using engine::Time;
    // Only fixedDeltaTime and timeScale can be assigned. Time.time and Time.frameCount read the
    // same clocks that coroutine.wait and coroutine.step count against, so a script can compare
    // them with its waits.
    Class<Time>(registry, "Time")
        .prop("deltaTime", &Time::DeltaTime)
        .prop("unscaledDeltaTime", &Time::UnscaledDeltaTime)
        .prop("fixedDeltaTime", &Time::FixedDeltaTime, &Time::SetFixedDeltaTime)
        .prop("timeScale", &Time::TimeScale, &Time::SetTimeScale)
        .prop("time", &Time::TimeSinceStart)
        .prop("unscaledTime", &Time::UnscaledTime)
        .prop("realtimeSinceStartup", &Time::RealtimeSinceStartup)
        .prop("frameCount", &Time::FrameCount);
}

void EngineBindings::RegisterApplication(Registry& registry) {
    using engine::Application;
    // Apart from targetFrameRate these properties have no setter, so scripts can read the platform
    // and the paths but not change them.
    Class<Application>(registry, "Application")
        .prop("platform", &Application::Platform)
        .prop("isEditor", &Application::IsEditor)
        .prop("isMobilePlatform", &Application::IsMobilePlatform)
        .prop("isPlaying", &Application::IsPlaying)
        .prop("dataPath", &Application::DataPath)
        .prop("streamingAssetsPath", &Application::StreamingAssetsPath)
        .prop("persistentDataPath", &Application::PersistentDataPath)
        .prop("temporaryCachePath", &Application::TemporaryCachePath)
        .prop("internetReachability", &Application::InternetReachability)
        .prop("targetFrameRate", &Application::TargetFrameRate, &Application::SetTargetFrameRate)
        .func("Quit", &Application::Quit);
}

void EngineBindings::RegisterPreferences(Registry& registry) {
    using engine::Preferences;
    // Each getter has two entries. GetInt("coins") leaves the fallback to the engine's default
    // argument, while GetInt("coins", 5) supplies 5 itself; the float and string getters follow
    // the same pattern.
    Class<Preferences>(registry, "Preferences")
        .func(
            "GetInt", +[](std::string_view key) { return Preferences::GetInt(key); })
        .func("GetInt", &Preferences::GetInt)
        .func("SetInt", &Preferences::SetInt)
        .func(
            "GetFloat", +[](std::string_view key) { return Preferences::GetFloat(key); })
        .func("GetFloat", &Preferences::GetFloat)
        .func("SetFloat", &Preferences::SetFloat)
        .func(
            "GetString", +[](std::string_view key) { return Preferences::GetString(key); })
        .func("GetString", &Preferences::GetString)
        .func("SetString", &Preferences::SetString)
        .func("HasKey", &Preferences::HasKey)
        .func("DeleteKey", &Preferences::DeleteKey)
        .func("DeleteAll", &Preferences::DeleteAll)
        .func("Save", &Preferences::Save);
}

void EngineBindings::RegisterInput(Registry& registry) {
    using engine::Input;
    // mousePosition and touchCount have no setter; a script that wants to move the pointer uses
    // InjectMousePosition.
    Class<Input>(registry, "Input")
        .func("GetKey", &Input::GetKey)
        .func("GetKeyDown", &Input::GetKeyDown)
        .func("GetKeyUp", &Input::GetKeyUp)
        .func("GetMouseButton", &Input::GetMouseButton)
        .func("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .func("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .prop("mousePosition", &Input::MousePosition)
        .prop("touchCount", &Input::TouchCount)
        .func("GetTouch", &Input::GetTouch)
        .prop("multiTouchEnabled", &Input::MultiTouchEnabled, &Input::SetMultiTouchEnabled)
        // A headless run has no player at the keyboard: a script can press for one, and the
        // press takes effect at the start of the next frame as a real one would.
        .func("InjectMousePosition", &Input::InjectMousePosition)
        .func("InjectMouseButton", &Input::InjectMouseButton)
        .func("InjectKey", &Input::InjectKey);
}

void EngineBindings::RegisterScreen(Registry& registry) {
    using engine::Screen;
    // Of these, sleepTimeout alone has a setter; the size and dpi are read-only to scripts.
    Class<Screen>(registry, "Screen")
        .prop("width", &Screen::Width)
        .prop("height", &Screen::Height)
        .prop("dpi", &Screen::Dpi)
        .prop("sleepTimeout", &Screen::SleepTimeout, &Screen::SetSleepTimeout);
}

void EngineBindings::RegisterLog(Registry& registry) {
    using engine::Log;
    // Exception entries have no function here. They are written from C++, for example when
    // CoroutineWaits logs a failed coroutine with its traceback.
    Class<Log>(registry, "Log")
        .func("Info", &Log::Info)
        .func("Warning", &Log::Warning)
        .func("Error", &Log::Error);
}

// The standard coroutine library has to be loaded into L beforehand, because CoroutineWaits::Open
// adds its functions to the existing global coroutine table.
void EngineBindings::Open(lua_State* L) {
    ValueTypes::Open(L);
    OpenEnums(L);
    LuaLooper::OpenBeats(L);
    CoroutineWaits::Open(L);
}

// Each table is built on top of the stack and then popped by lua_setglobal, so the stack ends at
// the height it started from. An enumerator that is not listed here reads as nil in Lua.
void EngineBindings::OpenEnums(lua_State* L) {
    StackCheck check(L);
    using engine::KeyCode;
    // Expects the table being filled on top of the stack. Once the integer is pushed the table is
    // at -2, and lua_setfield pops the integer again, leaving the table ready for the next call.
    auto field = [L](const std::string& name, int value) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, name.c_str());
    };

    lua_newtable(L);
    // Keys without a regular naming pattern are listed one by one; digits, letters and function
    // keys are generated by the loops below.
    const std::pair<const char*, KeyCode> keys[] = {{"None", KeyCode::None},
                                                    {"Backspace", KeyCode::Backspace},
                                                    {"Tab", KeyCode::Tab},
                                                    {"Return", KeyCode::Return},
                                                    {"Escape", KeyCode::Escape},
                                                    {"Space", KeyCode::Space},
                                                    {"Delete", KeyCode::Delete},
                                                    {"UpArrow", KeyCode::UpArrow},
                                                    {"DownArrow", KeyCode::DownArrow},
                                                    {"RightArrow", KeyCode::RightArrow},
                                                    {"LeftArrow", KeyCode::LeftArrow},
                                                    {"Home", KeyCode::Home},
                                                    {"End", KeyCode::End},
                                                    {"Menu", KeyCode::Menu},
                                                    {"Mouse0", KeyCode::Mouse0},
                                                    {"Mouse1", KeyCode::Mouse1},
                                                    {"Mouse2", KeyCode::Mouse2}};
    for (const auto& [name, code] : keys) field(name, static_cast<int>(code));
    // Names are built with append: GCC 12 at -O3 misreports `"literal" + std::to_string(n)`
    // as an overlapping copy (-Wrestrict).
    for (int d = 0; d <= 9; ++d)
        field(std::string("Alpha").append(std::to_string(d)),
              static_cast<int>(KeyCode::Alpha0) + d);
    // Relies on the enumerators A to Z being consecutive: 'C' becomes KeyCode::A + 2. The digits
    // above depend on the same for Alpha0 to Alpha9, and a gap in the enum would shift the later
    // names without any error.
    for (char c = 'A'; c <= 'Z'; ++c)
        field(std::string(1, c), static_cast<int>(KeyCode::A) + (c - 'A'));
    // Counting starts at 1, hence the - 1: F1 maps to itself and F12 to KeyCode::F1 + 11, so these
    // twelve must be consecutive as well.
    for (int f = 1; f <= 12; ++f)
        field(std::string("F").append(std::to_string(f)), static_cast<int>(KeyCode::F1) + f - 1);
    lua_setglobal(L, "KeyCode");

    // For the forms of Translate and Rotate that take a space, as in t:Translate(v, Space.Self).
    // This global is separate from the key KeyCode.Space.
    lua_newtable(L);
    field("World", static_cast<int>(Space::World));
    field("Self", static_cast<int>(Space::Self));
    lua_setglobal(L, "Space");

    // Values follow the engine enum if it is renumbered, so scripts should compare with these
    // names and not with literal numbers.
    lua_newtable(L);
    field("Began", static_cast<int>(engine::TouchPhase::Began));
    field("Moved", static_cast<int>(engine::TouchPhase::Moved));
    field("Stationary", static_cast<int>(engine::TouchPhase::Stationary));
    field("Ended", static_cast<int>(engine::TouchPhase::Ended));
    field("Canceled", static_cast<int>(engine::TouchPhase::Canceled));
    lua_setglobal(L, "TouchPhase");

    using engine::RuntimePlatform;
    // A platform added to the engine enum needs a line here too; until then its name is nil in
    // scripts, and a comparison with it is false for every real platform value.
    lua_newtable(L);
    field("MacEditor", static_cast<int>(RuntimePlatform::MacEditor));
    field("MacPlayer", static_cast<int>(RuntimePlatform::MacPlayer));
    field("WindowsPlayer", static_cast<int>(RuntimePlatform::WindowsPlayer));
    field("WindowsEditor", static_cast<int>(RuntimePlatform::WindowsEditor));
    field("IPhonePlayer", static_cast<int>(RuntimePlatform::IPhonePlayer));
    field("Android", static_cast<int>(RuntimePlatform::Android));
    field("LinuxPlayer", static_cast<int>(RuntimePlatform::LinuxPlayer));
    lua_setglobal(L, "RuntimePlatform");

    using engine::NetworkReachability;
    lua_newtable(L);
    field("NotReachable", static_cast<int>(NetworkReachability::NotReachable));
    field("ReachableViaCarrierDataNetwork",
          static_cast<int>(NetworkReachability::ReachableViaCarrierDataNetwork));
    field("ReachableViaLocalAreaNetwork",
          static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork));
    lua_setglobal(L, "NetworkReachability");
}

}  // namespace kiln::lua
