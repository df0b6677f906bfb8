// Lua registration of HttpLoader (global class "HttpLoader"), with the finished web request and
// the form it posts.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"
#include "update/HttpLoader.h"
#include "update/UpdateLua.h"

namespace {

using kiln::engine::Component;
using kiln::engine::WebForm;
using kiln::engine::WebRequest;

// A script handler of a finished request. The request reaches Lua as a handle that keeps it
// alive, so a script that holds on to it after the call reads a released request, never freed
// memory.
using LuaHttpCallback = kiln::lua::Delegate<void(WebRequest*)>;

HttpLoader::HttpCallback CallbackOf(const LuaHttpCallback& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn](WebRequest& www) {
        if (fn.IsAlive()) fn(&www);
    };
}

std::string BytesOf(const WebRequest& www) {
    const auto bytes = www.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// What a handler reads of a finished request.
void RegisterWebRequest(kiln::lua::Registry& registry) {
    if (registry.ByType(typeid(WebRequest))) return;
    kiln::lua::Class<WebRequest>(registry, "WebRequest")
        .prop("url", &WebRequest::GetUrl)
        .prop("isDone", &WebRequest::IsDone)
        .prop("isSuccess", &WebRequest::IsSuccess)
        .prop("error", &WebRequest::GetError)
        .prop("responseCode", &WebRequest::GetResponseCode)
        .prop("text", &WebRequest::GetText)
        .func(
            "GetBytes", +[](const WebRequest& www) { return BytesOf(www); })
        .func(
            "GetResponseHeader",
            +[](const WebRequest& www, std::string name) { return www.GetResponseHeader(name); });
}

// The fields of a form POST.
void RegisterWebForm(kiln::lua::Registry& registry) {
    if (registry.ByType(typeid(WebForm))) return;
    kiln::lua::Class<WebForm>(registry, "WebForm")
        .ctor<>()
        .func("AddField", &WebForm::AddField)
        .prop("isEmpty", &WebForm::IsEmpty);
}

}  // namespace

namespace Core {

void UpdateLua::RegisterHttpLoaderLua(kiln::lua::Registry& registry) {
    RegisterWebRequest(registry);
    RegisterWebForm(registry);
    if (registry.ByType(typeid(HttpLoader))) return;  // already there (Engine's tables add it)
    kiln::lua::Class<HttpLoader>(registry, "HttpLoader")
        .ctor<Component*>()
        .func(
            "Loader", +[](HttpLoader& self, std::string url,
                          LuaHttpCallback handler) { self.Loader(url, CallbackOf(handler)); })
        .func(
            "loader",
            +[](HttpLoader& self, Component* target, std::string url, LuaHttpCallback handler) {
                self.loader(target, url, CallbackOf(handler));
            })
        .func(
            "loader",
            +[](HttpLoader& self, Component* target, std::string url,
                std::vector<std::uint8_t> postData, LuaHttpCallback handler) {
                self.loader(target, url, postData, CallbackOf(handler));
            })
        .func(
            "loader",
            +[](HttpLoader& self, Component* target, std::string url, const WebForm& form,
                LuaHttpCallback handler) { self.loader(target, url, form, CallbackOf(handler)); })
        .func(
            "downloadPicture",
            +[](HttpLoader& self, Component* target, std::string url, std::string imgType,
                std::string path, LuaHttpCallback handler) {
                self.downloadPicture(target, url, imgType, path, CallbackOf(handler));
            })
        .func(
            "HttpLoader_HttpCallback", +[](LuaHttpCallback fn) { return fn; })
        .delegate<void(WebRequest*)>("HttpCallback");
}

}  // namespace Core
