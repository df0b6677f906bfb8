/*
 * Downloads a small picture from a local web server through the engine and checks the saved file,
 * the log line and the completion callback. The fixture encodes a PNG and puts it in the server's
 * folder before a test asks for it. The request finishes while frames are stepped, so a test
 * starts it, pumps frames until a flag or the log shows the end, and then looks at the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/Engine.h"
#include "engine/Log.h"
#include "engine/bundle/TextureCodec.h"
#include "engine_fixture.h"
#include "support/LogCatcher.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/PictureEncoder.h"

namespace {

using enginetest::EngineFixture;
using kiln::engine::LogType;
using kiln::engine::WebRequest;
using kiln::test::LogCatcher;

class EnginePicture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kiln::engine::TexturePixels p;
        p.width = 2;
        p.height = 2;
        // Four RGBA pixels, 2 x 2 x 4 = 16 values: red, green, blue and a dark grey, all opaque.
        p.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
        const auto png = PictureEncoder::EncodePng(p);
        nginx.WriteFile("face.png", std::string(png->begin(), png->end()));
    }
    // The flag comes by reference, so a callback that sets the caller's variable during Frames
    // ends the loop. After 2000 rounds, at least 4 s of real sleep, the flag is returned as it
    // stands, so a request that is lost fails the test instead of hanging it.
    bool PumpUntil(const bool& flag) {
        for (int i = 0; i < 2000 && !flag; ++i) {
            Frames(1, 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return flag;
    }

    kiln::test::NginxServer nginx;
    kiln::test::TempDir out;
};

TEST_F(EnginePicture, HttpLoaderIsMadeOnceWithTheEngineAsItsTarget) {
    auto loader = engine->httpLoader();
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->target(), engine);
    EXPECT_EQ(engine->httpLoader(), loader);
}

TEST_F(EnginePicture, DownloadSavesThePictureThenLogsAndCompletes) {
    LogCatcher log;
    const auto path = out.File("face.png");
    bool called = false;
    long code = 0;
    bool fileThere = false;
    engine->downloadPicture(nginx.Url("/face.png"), "png", path.string(), [&](WebRequest& www) {
        called = true;
        code = www.GetResponseCode();
        fileThere = std::filesystem::exists(path);
    });
    // The call must return before the completion runs; the later frames run it.
    EXPECT_FALSE(called);
    ASSERT_TRUE(PumpUntil(called));
    EXPECT_EQ(code, 200);
    EXPECT_TRUE(fileThere);  // written before the completion runs
    EXPECT_EQ(log.Count("Engine:downloadPicture() httpCallback()", LogType::Log), 1);
    const std::string saved = kiln::test::TempDir::ReadFile(path);
    auto decoded = kiln::engine::TextureCodec::Decode(
        reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
    ASSERT_TRUE(decoded) << decoded.Error();
    EXPECT_EQ(decoded->width, 2);
}

TEST_F(EnginePicture, FailedDownloadStillLogsAndCompletesWithoutCompletionToo) {
    LogCatcher log;
    bool called = false;
    // Nothing was written to the server under this name, so the completion has to run for a failed
    // request too, and no file may appear at the target path.
    engine->downloadPicture(nginx.Url("/none.png"), "jpg", out.File("a.jpg").string(),
                            [&](WebRequest&) { called = true; });
    ASSERT_TRUE(PumpUntil(called));
    EXPECT_FALSE(std::filesystem::exists(out.File("a.jpg")));
    // Without a completion the download still runs and logs.
    engine->downloadPicture(nginx.Url("/face.png"), "jpg", out.File("b.jpg").string(), nullptr);
    bool done = false;
    // No callback sets a flag here, so the log shows the end. The wanted count is 2 because the
    // failed download above already logged the line once.
    for (int i = 0; i < 2000 && !done; ++i) {
        Frames(1, 0.02f);
        done = log.Count("Engine:downloadPicture() httpCallback()", LogType::Log) == 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(std::filesystem::exists(out.File("b.jpg")));
}

}  // namespace
