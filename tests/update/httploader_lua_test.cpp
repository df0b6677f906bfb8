/*
 * Drives the update loader from Lua scripts against two local servers, one that serves files and
 * one that echoes what is posted. SetUp publishes their addresses as Lua globals, and the handlers
 * leave their results in globals too, because Eval and PumpUntil work on Lua expressions. Run
 * starts a request, and frames must then be stepped before the handler's globals can be checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "httploader_lua_fixture.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/PictureEncoder.h"

namespace {

using updatetest::UpdateLuaFixture;

class HttpLoaderLua : public UpdateLuaFixture {
protected:
    void SetUp() override {
        nginx.WriteFile("hello.txt", "hello text");
        Run("base = '" + nginx.BaseUrl() + "'; echo = '" + echo.Url("/echo") + "'");
    }
    kiln::test::NginxServer nginx;
    kiln::test::FaultServer echo;
    kiln::test::TempDir dir;
};

TEST_F(HttpLoaderLua, ScriptsGetAndPostThroughTheirOwnLoader) {
    // Handlers may be plain Lua functions or wrapped in HttpLoader_HttpCallback. The C++ raw
    // string leaves \0 as written, so it is Lua that turns it into a zero byte inside the posted
    // string.
    Run(R"(
local l = HttpLoader.New(Engine.instance)
l:Loader(base .. "/hello.txt", function(www) got = www.text; code = www.responseCode end)
l:loader(Engine.instance, base .. "/missing", HttpLoader.HttpLoader_HttpCallback(function(www)
  missing = www.responseCode
end))
l:loader(Engine.instance, echo, "raw\0bytes", function(www) raw = "[" .. www.text .. "]" end)
local form = WebForm.New()
form:AddField("name", "a b")
l:loader(Engine.instance, echo, form, function(www) formBody = www.text end)
)");
    EXPECT_TRUE(Eval<bool>("got == nil"));  // handlers run in a later frame
    // Waits for all four globals, so the checks below do not depend on the order in which the
    // requests finish.
    ASSERT_TRUE(PumpUntil("got ~= nil and missing ~= nil and raw ~= nil and formBody ~= nil"));
    EXPECT_EQ(Eval<std::string>("got"), "hello text");
    EXPECT_EQ(Eval<int>("code"), 200);
    EXPECT_EQ(Eval<int>("missing"), 404);
    EXPECT_EQ(Eval<std::string>("raw"), "[]");  // a raw POST gets no body
    EXPECT_NE(Eval<std::string>("formBody").find("name=a+b"), std::string::npos);
}

TEST_F(HttpLoaderLua, EngineDownloadsPicturesThroughItsLoader) {
    kiln::engine::TexturePixels p;
    p.width = 1;
    p.height = 1;
    p.rgba = {1, 2, 3, 255};
    const auto png = PictureEncoder::EncodePng(p);
    nginx.WriteFile("p.png", std::string(png->begin(), png->end()));
    Run("path = '" + dir.File("p.exr").string() + "'");
    Run(R"(
local e = Engine.instance
sameLoader = e.httpLoader == e.httpLoader and e.httpLoader ~= nil
e:downloadPicture(base .. "/p.png", "exr", path, function(www) ok = www.isSuccess end)
)");
    EXPECT_TRUE(Eval<bool>("sameLoader"));
    ASSERT_TRUE(PumpUntil("ok ~= nil"));
    EXPECT_TRUE(Eval<bool>("ok"));
    // Only the first four bytes are compared; the picture's content is not checked here.
    EXPECT_EQ(kiln::test::TempDir::ReadFile(dir.File("p.exr")).substr(0, 4),
              std::string("\x76\x2f\x31\x01", 4));
}

TEST_F(HttpLoaderLua, WrongCallsRaiseTheBindingErrors) {
    EXPECT_EQ(ErrorOf("HttpLoader.New(1)"), "invalid arguments to ctor method: HttpLoader.New");
    // The loader itself is built from a valid target, so this error comes from the method's own
    // argument check.
    EXPECT_EQ(ErrorOf("HttpLoader.New(Engine.instance):Loader(1, 2, 3)"),
              "invalid arguments to method: HttpLoader.Loader");
    EXPECT_EQ(ErrorOf("Engine.instance.httpLoader = nil"),
              "attempt to assign read-only variable Engine.httpLoader");
}

TEST_F(HttpLoaderLua, LoaderOfADestroyedTargetCallsNothing) {
    Run("loader = HttpLoader.New(Engine.instance)");
    // Destroyed after the loader is made, so the loader refers to a target that existed and is now
    // gone.
    kiln::engine::Object::DestroyImmediate(root);
    Run(R"(loader:Loader(base .. "/hello.txt", function(www) called = true end))");
    for (int i = 0; i < 10; ++i) player.Step(0.02f);
    EXPECT_TRUE(Eval<bool>("called == nil"));
    EXPECT_TRUE(Eval<bool>("Engine.instance == nil"));
}

}  // namespace
