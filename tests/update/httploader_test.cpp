/*
 * Checks the update loader from C++: plain GETs, raw and form POSTs, and picture downloads that
 * are converted and saved to disk. A component on a scene object serves as the loader's target,
 * and requests advance only while the test steps the player's frames. Each handler sets a local
 * flag by reference; PumpUntil steps frames until that flag turns true, and only then are the
 * captured results read. Tests that expect no handler step frames anyway, then look at the
 * captured log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "core/Logger.h"
#include "engine/Component.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/bundle/TextureCodec.h"
#include "support/CapturedLog.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/HttpLoader.h"
#include "update/PictureEncoder.h"

namespace {

using kiln::engine::WebRequest;

// Adds nothing to Component; it only gives the loader a live target that a test can destroy with
// its scene object.
class Host : public kiln::engine::Component {};

// A 3 x 2 picture with distinct colours and alpha.
kiln::engine::TexturePixels SamplePicture() {
    kiln::engine::TexturePixels p;
    p.width = 3;
    p.height = 2;
    // Red rises and blue falls by 40 per pixel, so both stay within a byte: pixel 0 is (0, 200,
    // 255, 255) and pixel 5 is (200, 200, 55, 255).
    for (int i = 0; i < 6; ++i) {
        p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(40 * i), 200,
                                     static_cast<std::uint8_t>(255 - 40 * i), 255});
    }
    return p;
}

std::string Bytes(const std::vector<std::uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

class HttpLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = kiln::engine::SceneObject::Create("loader");
        host = object->AddComponent<Host>();
    }

    // Steps frames until the handler has run (bounded).
    bool PumpUntil(const bool& flag) {
        // The flag is a reference, so a handler run inside Step ends the loop. The 2000 rounds
        // sleep 2 ms each, which gives a stuck request at least 4 seconds before the test fails.
        for (int i = 0; i < 2000 && !flag; ++i) {
            player.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return flag;
    }

    // Declared before the servers and folders, so it is destroyed after them.
    kiln::engine::Player player;
    kiln::engine::SceneObject* object = nullptr;
    Host* host = nullptr;
    kiln::test::NginxServer nginx;
    kiln::test::TempDir dir;
};

TEST_F(HttpLoaderTest, GetHandsTheFinishedRequestToTheHandlerInALaterFrame) {
    nginx.WriteFile("hello.txt", "hello text");
    HttpLoader loader(host);
    bool called = false;
    std::string body;
    loader.Loader(nginx.Url("/hello.txt"), [&](WebRequest& www) {
        called = true;
        body = www.GetText();
    });
    // No frame has been stepped yet, so this fails if the handler is run inside the Loader call
    // itself.
    EXPECT_FALSE(called);
    ASSERT_TRUE(PumpUntil(called));
    EXPECT_EQ(body, "hello text");
}

TEST_F(HttpLoaderTest, FailedRequestStillReachesTheHandler) {
    HttpLoader loader(host);
    bool called = false;
    long code = 0;
    loader.loader(host, nginx.Url("/missing.txt"), [&](WebRequest& www) {
        called = true;
        code = www.GetResponseCode();
    });
    ASSERT_TRUE(PumpUntil(called));
    EXPECT_EQ(code, 404);
}

TEST_F(HttpLoaderTest, RawPostSendsTheBytesAndGetsNoBody) {
    kiln::test::FaultServer echo;
    HttpLoader loader(host);
    bool called = false;
    // A non-empty start value, so the empty string expected below proves that the handler assigned
    // it.
    std::string body = "unset";
    loader.loader(host, echo.Url("/echo"), std::vector<std::uint8_t>{'r', 'a', 'w', '!'},
                  [&](WebRequest& www) {
                      called = true;
                      body = www.GetText();
                  });
    ASSERT_TRUE(PumpUntil(called));
    EXPECT_EQ(body, "");
    EXPECT_NE(echo.LastRequest().find("raw!"), std::string::npos);
    // rfind with position 0 can match only at the start, so this tests that the request begins
    // with the POST method.
    EXPECT_EQ(echo.LastRequest().rfind("POST ", 0), 0u);
}

TEST_F(HttpLoaderTest, FormPostCarriesTheFields) {
    kiln::test::FaultServer echo;
    HttpLoader loader(host);
    kiln::engine::WebForm form;
    form.AddField("name", "a b");
    bool called = false;
    std::string body;
    loader.loader(host, echo.Url("/echo"), form, [&](WebRequest& www) {
        called = true;
        body = www.GetText();
    });
    ASSERT_TRUE(PumpUntil(called));
    EXPECT_NE(body.find("name=a+b"), std::string::npos);
}

TEST_F(HttpLoaderTest, LoaderWithoutLivingTargetLogsAndCallsNothing) {
    kiln::test::CapturedLog log;
    HttpLoader loader(host);
    // The loader was built while the target lived; the call below must notice that it has since
    // been destroyed.
    kiln::engine::Object::DestroyImmediate(object);
    bool called = false;
    loader.Loader(nginx.Url("/hello.txt"), [&](WebRequest&) { called = true; });
    for (int i = 0; i < 5; ++i) player.Step(0.02f);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("HttpLoader Loader m_target is nil"));
}

TEST_F(HttpLoaderTest, PicturesAreSavedAsPngOrJpegByType) {
    const auto png = PictureEncoder::EncodePng(SamplePicture());
    ASSERT_TRUE(png);
    nginx.WriteFile("pic.png", Bytes(*png));
    // Only the exact lower-case "png" yields a PNG. "PNG" and "gif" are saved as JPEG just like
    // "jpg", so the type match is case-sensitive and JPEG is the fallback.
    struct Case {
        const char* type;
        bool png;
    } cases[] = {{"png", true}, {"jpg", false}, {"PNG", false}, {"gif", false}};
    HttpLoader loader(host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = dir.File(std::string("out_") + c.type).string();
        // Fresh for each case, otherwise PumpUntil would return at once on the previous case's
        // flag.
        bool called = false;
        loader.downloadPicture(host, nginx.Url("/pic.png"), c.type, path,
                               [&](WebRequest&) { called = true; });
        ASSERT_TRUE(PumpUntil(called));
        const std::string saved = kiln::test::TempDir::ReadFile(path);
        // Stops here on a short or missing file, before the bytes below are indexed.
        ASSERT_GE(saved.size(), 4u);
        if (c.png) {
            // Skips the first byte of the PNG signature, which is not a letter.
            EXPECT_EQ(saved.substr(1, 3), "PNG");
        } else {
            // Plain char may be signed, in which case 0xFF would read as -1 and never equal 255;
            // hence the cast.
            EXPECT_EQ(static_cast<unsigned char>(saved[0]), 0xFF);
            EXPECT_EQ(static_cast<unsigned char>(saved[1]), 0xD8);
        }
        auto decoded = kiln::engine::TextureCodec::Decode(
            reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
        ASSERT_TRUE(decoded) << decoded.Error();
        EXPECT_EQ(decoded->width, 3);
        EXPECT_EQ(decoded->height, 2);
        if (c.png) {
            // JPEG is lossy and stores no alpha, so exact pixels are compared for PNG only; the
            // other cases check just the size.
            EXPECT_EQ(decoded->rgba, SamplePicture().rgba);
        }
    }
}

TEST_F(HttpLoaderTest, FailedPictureCallsTheHandlerAndWritesNoFile) {
    HttpLoader loader(host);
    const auto path = dir.File("none.jpg");
    bool called = false;
    loader.downloadPicture(host, nginx.Url("/absent.png"), "jpg", path.string(),
                           [&](WebRequest&) { called = true; });
    ASSERT_TRUE(PumpUntil(called));
    // The handler runs for a failed request too, so it is the missing file that shows nothing was
    // saved.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HttpLoaderTest, UnwritablePictureEndsWithoutHandler) {
    const auto png = PictureEncoder::EncodePng(SamplePicture());
    nginx.WriteFile("pic.png", Bytes(*png));
    kiln::test::CapturedLog log;
    HttpLoader loader(host);
    bool called = false;
    loader.downloadPicture(host, nginx.Url("/pic.png"), "png",
                           dir.File("no/such/folder/p.png").string(),
                           [&](WebRequest&) { called = true; });
    bool logged = false;
    // PumpUntil cannot be used, as the handler is expected not to run; the log line marks the end
    // of the attempt instead.
    for (int i = 0; i < 2000 && !logged; ++i) {
        player.Step(0.02f);
        logged = log.Contains("httpDownloadPicture() save failed");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(called);
}

}  // namespace
