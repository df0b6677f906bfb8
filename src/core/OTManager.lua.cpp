// Lua registration of OTManager (class "Core.Manager.OTManager").
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreLua.h"
#include "core/OTManager.h"
#include "luavm/Lua.h"

namespace Core {

namespace {

using Manager::OTManager;
using S = const std::string&;
using Texts = std::vector<std::string>;
using Rest = kiln::lua::Variadic<std::string>;

// The var binding below takes an address, so the pointer needs static storage rather than a local
// variable. instance() builds the table on its first call, which makes it usable here during
// static initialization.
OTManager* const s_instance = &OTManager::instance();

}  // namespace

// New throws, so scripts cannot make a second table and have to go through instance. The unary
// plus turns a lambda without captures into a plain function pointer. The lambda for the one-text
// AddOT makes the string_view from the string the binding takes.
void CoreLua::RegisterOTManagerLua(kiln::lua::Registry& registry) {
    // GetOT and Get take their arguments as one array of texts or as further text arguments.
    kiln::lua::Class<OTManager>(registry, "Core.Manager.OTManager")
        .func(
            "New", +[]() -> OTManager* { throw std::runtime_error(OTManager::kNewError); })
        .func("ContainsOT", &OTManager::ContainsOT)
        .func("AddOT", static_cast<void (OTManager::*)(S, S)>(&OTManager::AddOT))
        .func(
            "AddOT", +[](OTManager& t, S text) { t.AddOT(std::string_view(text)); })
        .func("Clear", &OTManager::Clear)
        .func("LoadOT", &OTManager::LoadOT)
        .func("LoadDefaultOT", &OTManager::LoadDefaultOT)
        .func("GetOT", &OTManager::GetOT)
        .func(
            "GetOT", +[](OTManager& t, S key, Rest args) { return t.GetOT(key, args.values); })
        .func("Get", &OTManager::Get)
        .func(
            "Get", +[](S key, Rest args) { return OTManager::Get(key, args.values); })
        .var("instance", &s_instance);
}

}  // namespace Core
