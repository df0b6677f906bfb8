/*
 * Writes bundles, reads them back and compares the fields, then checks lookup, scene bundles,
 * texture decoding and files on disk. EveryKind() and Open() carry most of the memory tests: the
 * first fills a writer with known assets, the second turns a writer into bytes and opens a reader
 * on them. The file tests share a temporary folder fixture and go through OpenFile(), once with an
 * offset and once from several threads. The expected values repeat the literals of the builders,
 * so the two have to change together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/bundle/BundleReader.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/TextureCodec.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"

namespace kiln::engine {
namespace {

using kiln::test::BundleBuilder;
using kiln::test::TempDir;
using nlohmann::json;

json FireObject() {
    // Has no tag, rotation or scale, no enabled flag on the first component and no fields on the
    // second. The template test expects defaults in these places, so filling them in here would
    // empty that check.
    return json{{"name", "Fire"},
                {"layer", 5},
                {"position", {1, 2, 3}},
                {"components",
                 {{{"type", "ParticleEmitter"}, {"fields", {{"rate", 20}}}},
                  {{"type", "AudioSource"}, {"enabled", false}}}},
                {"children", {{{"name", "Glow"}, {"active", false}}}}};
}

// A bundle holding one asset of every kind.
BundleWriter EveryKind() {
    // The calls below add 13 assets: eleven kinds, with two textures and two fonts. EXPECT_TRUE is
    // used because the ASSERT macros cannot stand in a function that returns a value.
    BundleWriter writer;
    writer.SetIdentity("effect/fire");
    EXPECT_TRUE(writer.AddDependency("common/shaders"));
    EXPECT_TRUE(writer.AddDependency("common/textures"));
    EXPECT_TRUE(writer.AddText("Readme", std::string_view("hello\nworld")));
    EXPECT_TRUE(writer.AddTexture("FireTex", BundleBuilder::MakePng(3, 2), "ARGB32"));
    EXPECT_TRUE(writer.AddTexture("Smoke", BundleBuilder::MakeJpeg(5, 4)));
    MaterialRecord material;
    material.name = "FireMat";
    material.shader = "Effects/Additive";
    material.floats = {{"_Alpha", 0.5f}};
    material.colors = {{"_Color", {1, 0.5f, 0.25f, 1}}};
    material.vectors = {{"_WorldPanelRange", {-1, -2, 3, 4}}};
    material.textures = {{"_MainTex", "FireTex"}};
    material.renderQueue = 3000;
    material.keywords = {"SOFT_CLIP", "FOG_ON"};
    EXPECT_TRUE(writer.AddMaterial(material));
    EXPECT_TRUE(writer.AddShader("Effects/Additive"));
    EXPECT_TRUE(writer.AddTemplate("Fire", FireObject()));
    EXPECT_TRUE(writer.AddAudioClip({"Crackle", 1.25, 2, 22050, {1, 2, 3, 4}}));
    EXPECT_TRUE(writer.AddAnimationClip({"Flicker", 0.75}));
    // "Boom" names a clip that this bundle does not hold, and so does "BlueFlicker" below. Both
    // calls succeed, so the writer does not require slot targets to be present.
    EXPECT_TRUE(
        writer.AddAnimatorController({"FireCtrl", {{"Idle", "Flicker"}, {"Burst", "Boom"}}}));
    EXPECT_TRUE(
        writer.AddOverrideController({"BlueFireCtrl", "FireCtrl", {{"Idle", "BlueFlicker"}}}));
    EXPECT_TRUE(writer.AddFont({"Title", {9, 8, 7}}));
    EXPECT_TRUE(writer.AddFont({"Plain", {}}));
    EXPECT_TRUE(writer.AddVideoClip({"Intro", 12.5, {0xAA, 0xBB}}));
    return writer;
}

BundleReader Open(const BundleWriter& writer) {
    auto bytes = writer.WriteToMemory();
    EXPECT_TRUE(bytes) << bytes.Error();
    auto reader = BundleReader::OpenMemory(*bytes);
    EXPECT_TRUE(reader) << reader.Error();
    // The local bytes end here while the reader lives on, so the tests depend on the reader not
    // needing them any more. The move takes the reader out of its result wrapper.
    return std::move(*reader);
}

TEST(BundleRoundTrip, EveryAssetKindReadsBackAsWritten) {
    BundleReader reader = Open(EveryKind());
    EXPECT_EQ(reader.Identity(), "effect/fire");
    EXPECT_EQ(reader.Dependencies(),
              (std::vector<std::string>{"common/shaders", "common/textures"}));
    EXPECT_FALSE(reader.IsSceneBundle());
    EXPECT_EQ(reader.Entries().size(), 13u);
    EXPECT_TRUE(reader.Verify()) << reader.Verify().Error();

    auto text = reader.ReadText("Readme");
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(text->Text(), "hello\nworld");
    // Eleven bytes are 5 + 1 + 5: the line break stays a single byte, without conversion.
    EXPECT_EQ(text->bytes.size(), 11u);

    auto texture = reader.ReadTexture("FireTex");
    ASSERT_TRUE(texture) << texture.Error();
    // AddTexture() was given no size, so 3 and 2 are taken from the image. The format "ARGB32"
    // does not alter the data: the bytes are still the PNG as it was added.
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->format, "ARGB32");
    EXPECT_EQ(texture->encoding, ImageEncoding::Png);
    EXPECT_EQ(texture->bytes, BundleBuilder::MakePng(3, 2));

    auto jpeg = reader.ReadTexture("Smoke");
    ASSERT_TRUE(jpeg) << jpeg.Error();
    EXPECT_EQ(jpeg->encoding, ImageEncoding::Jpeg);
    EXPECT_EQ(jpeg->width, 5);
    EXPECT_EQ(jpeg->height, 4);
    // This texture was added without a format, which gives "RGBA32".
    EXPECT_EQ(jpeg->format, "RGBA32");

    auto material = reader.ReadMaterial("FireMat");
    ASSERT_TRUE(material) << material.Error();
    EXPECT_EQ(material->shader, "Effects/Additive");
    EXPECT_FLOAT_EQ(material->floats.at("_Alpha"), 0.5f);
    EXPECT_EQ(material->colors.at("_Color"), (std::array<float, 4>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(material->vectors.at("_WorldPanelRange"), (std::array<float, 4>{-1, -2, 3, 4}));
    EXPECT_EQ(material->textures.at("_MainTex"), "FireTex");
    EXPECT_EQ(material->renderQueue, 3000);
    EXPECT_EQ(material->keywords, (std::vector<std::string>{"SOFT_CLIP", "FOG_ON"}));

    auto shader = reader.ReadShader("effects/additive");
    ASSERT_TRUE(shader) << shader.Error();
    EXPECT_EQ(shader->name, "Effects/Additive");

    auto audio = reader.ReadAudioClip("Crackle");
    ASSERT_TRUE(audio) << audio.Error();
    EXPECT_DOUBLE_EQ(audio->length, 1.25);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->frequency, 22050);
    EXPECT_EQ(audio->samples, (std::vector<std::uint8_t>{1, 2, 3, 4}));

    auto clip = reader.ReadAnimationClip("Flicker");
    ASSERT_TRUE(clip) << clip.Error();
    EXPECT_DOUBLE_EQ(clip->length, 0.75);

    auto controller = reader.ReadAnimatorController("FireCtrl");
    ASSERT_TRUE(controller) << controller.Error();
    EXPECT_EQ(controller->slots.at("Idle"), "Flicker");
    EXPECT_EQ(controller->slots.at("Burst"), "Boom");

    auto over = reader.ReadOverrideController("BlueFireCtrl");
    ASSERT_TRUE(over) << over.Error();
    EXPECT_EQ(over->baseController, "FireCtrl");
    EXPECT_EQ(over->slots.at("Idle"), "BlueFlicker");

    auto font = reader.ReadFont("Title");
    ASSERT_TRUE(font) << font.Error();
    EXPECT_EQ(font->bytes, (std::vector<std::uint8_t>{9, 8, 7}));
    // A font without data is a valid record: the read succeeds with empty bytes, which is
    // different from a failed lookup.
    auto plain = reader.ReadFont("Plain");
    ASSERT_TRUE(plain) << plain.Error();
    EXPECT_TRUE(plain->bytes.empty());

    auto video = reader.ReadVideoClip("Intro");
    ASSERT_TRUE(video) << video.Error();
    EXPECT_DOUBLE_EQ(video->length, 12.5);
    EXPECT_EQ(video->bytes, (std::vector<std::uint8_t>{0xAA, 0xBB}));
}

TEST(BundleRoundTrip, TemplateIsStoredCompleteWithDefaults) {
    BundleReader reader = Open(EveryKind());
    auto fire = reader.ReadTemplate("Fire");
    ASSERT_TRUE(fire) << fire.Error();
    const json& object = fire->object;
    EXPECT_EQ(object["name"], "Fire");
    EXPECT_EQ(object["tag"], "Untagged");
    EXPECT_EQ(object["layer"], 5);
    EXPECT_EQ(object["active"], true);
    // JSON numbers compare by value, so 1 equals 1.0 and these checks do not depend on whether the
    // numbers are stored as integers or floats.
    EXPECT_EQ(object["position"], json({1, 2, 3}));
    EXPECT_EQ(object["rotation"], json({0.0, 0.0, 0.0}));
    EXPECT_EQ(object["scale"], json({1.0, 1.0, 1.0}));
    ASSERT_EQ(object["components"].size(), 2u);
    EXPECT_EQ(object["components"][0]["type"], "ParticleEmitter");
    EXPECT_EQ(object["components"][0]["enabled"], true);
    EXPECT_EQ(object["components"][0]["fields"]["rate"], 20);
    EXPECT_EQ(object["components"][1]["enabled"], false);
    EXPECT_EQ(object["components"][1]["fields"], json::object());
    ASSERT_EQ(object["children"].size(), 1u);
    EXPECT_EQ(object["children"][0]["name"], "Glow");
    EXPECT_EQ(object["children"][0]["active"], false);
    // The defaults reach nested objects too: "Glow" was written without a children list.
    EXPECT_EQ(object["children"][0]["children"], json::array());
}

TEST(BundleRoundTrip, LookupIgnoresCaseAndKindSelects) {
    BundleWriter writer;
    writer.SetIdentity("effect/fire");
    // A texture and a template may share the name "Fire", so a lookup by name alone is ambiguous
    // and the kind is needed to settle it.
    ASSERT_TRUE(writer.AddTexture("Fire", BundleBuilder::MakePng(1, 1)));
    ASSERT_TRUE(writer.AddTemplate("Fire", json{{"name", "Fire"}}));
    ASSERT_TRUE(writer.AddText("Notes", std::string_view("n")));
    BundleReader reader = Open(writer);

    // The shell asks by the lower-cased last part of the logical path.
    const BundleEntry* any = reader.FindAsset("fire");
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->kind, AssetKind::Texture2D);  // the first in table order
    const BundleEntry* object = reader.FindAsset("FIRE", AssetKind::Template);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->name, "Fire");
    // A name that exists only under other kinds, or only as the start of a longer name, gives
    // null, so callers have to test the pointer.
    EXPECT_EQ(reader.FindAsset("fire", AssetKind::Material), nullptr);
    EXPECT_EQ(reader.FindAsset("fir"), nullptr);
    EXPECT_EQ(reader.AssetNames(), (std::vector<std::string>{"Fire", "Fire", "Notes"}));
    EXPECT_EQ(reader.AssetNames(AssetKind::Text), (std::vector<std::string>{"Notes"}));

    auto missing = reader.ReadMaterial("Fire");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("has no material named 'Fire'"), std::string::npos)
        << missing.Error();
}

TEST(BundleRoundTrip, SceneBundleHoldsScenes) {
    auto bytes = BundleBuilder("scenes/town", true)
                     .Dependency("common/shared")
                     .Scene(json{{"name", "Town"}, {"objects", {FireObject(), {{"name", "Well"}}}}})
                     .Scene(json{{"name", "Loading"}})
                     .Build();
    auto reader = BundleReader::OpenMemory(bytes);
    ASSERT_TRUE(reader) << reader.Error();
    EXPECT_TRUE(reader->IsSceneBundle());
    EXPECT_EQ(reader->SceneNames(), (std::vector<std::string>{"Town", "Loading"}));
    EXPECT_TRUE(reader->AssetNames(AssetKind::Template).empty());
    auto town = reader->ReadScene("town");
    ASSERT_TRUE(town) << town.Error();
    EXPECT_EQ(town->name, "Town");
    ASSERT_EQ(town->description["objects"].size(), 2u);
    EXPECT_EQ(town->description["objects"][1]["name"], "Well");
    // "Well" was given only a name, so scene objects are completed with defaults just as templates
    // are.
    EXPECT_EQ(town->description["objects"][1]["scale"], json({1.0, 1.0, 1.0}));
    auto loading = reader->ReadScene("Loading");
    ASSERT_TRUE(loading) << loading.Error();
    // A scene written without an object list reads back with an empty array, so code that walks
    // the list needs no special case.
    EXPECT_EQ(loading->description["objects"], json::array());
}

TEST(BundleRoundTrip, DecodeTextureGivesRgbaPixels) {
    BundleReader reader = Open(EveryKind());
    auto png = reader.ReadTexture("FireTex");
    ASSERT_TRUE(png) << png.Error();
    auto pixels = DecodeTexture(*png);
    ASSERT_TRUE(pixels) << pixels.Error();
    EXPECT_EQ(pixels->width, 3);
    EXPECT_EQ(pixels->height, 2);
    // 3 x 2 pixels of 4 bytes make 24. The assertion guards the iterator arithmetic below, which
    // reads bytes 20 to 23.
    ASSERT_EQ(pixels->rgba.size(), 3u * 2 * 4);
    // Pixel (2, 1) of the fixture is (32, 16, 128, 255).
    const std::size_t at = (1 * 3 + 2) * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(pixels->rgba.begin() + at, pixels->rgba.begin() + at + 4),
              (std::vector<std::uint8_t>{32, 16, 128, 255}));

    auto jpeg = reader.ReadTexture("Smoke");
    ASSERT_TRUE(jpeg) << jpeg.Error();
    auto grey = DecodeTexture(*jpeg);
    ASSERT_TRUE(grey) << grey.Error();
    ASSERT_EQ(grey->rgba.size(), 5u * 4 * 4);
    // JPEG is lossy, so the grey level may be off by up to 3. The format carries no alpha, so the
    // decoder has to fill in 255.
    EXPECT_NEAR(grey->rgba[0], 128, 3);
    EXPECT_EQ(grey->rgba[3], 255);

    // Both faulty records are copies, so the second case starts from intact bytes again and fails
    // only for its width: the record says 4, the image 3.
    TextureRecord broken = *png;
    broken.bytes.resize(broken.bytes.size() / 2);
    EXPECT_FALSE(DecodeTexture(broken));
    TextureRecord lying = *png;
    lying.width = 4;
    auto mismatch = DecodeTexture(lying);
    ASSERT_FALSE(mismatch);
    EXPECT_NE(mismatch.Error().find("record says 4x2"), std::string::npos) << mismatch.Error();
}

class BundleFileTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so m_dir must stay above the
    // reference that is bound to its path.
    TempDir m_dir{"kiln-bundle-file-"};
    const std::filesystem::path& m_folder = m_dir.Path();
};

TEST_F(BundleFileTest, WritesFileAtomicallyAndReadsItBack) {
    const auto path = m_folder / "effect";
    // The folder has to exist beforehand, since WriteToFile() fails on a missing one, as the end
    // of this test shows.
    std::filesystem::create_directories(path);
    const auto file = path / "fire.kiln3d";
    BundleWriter writer = EveryKind();
    ASSERT_TRUE(writer.WriteToFile(file.string()));
    // Only the bundle is left in the folder: the temporary file was renamed into place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path),
                            std::filesystem::directory_iterator()),
              1);
    auto reader = BundleReader::OpenFile(file.string());
    ASSERT_TRUE(reader) << reader.Error();
    EXPECT_EQ(reader->Identity(), "effect/fire");
    EXPECT_TRUE(reader->Verify()) << reader->Verify().Error();
    EXPECT_EQ(reader->ReadText("readme")->Text(), "hello\nworld");

    auto bad = writer.WriteToFile((m_folder / "no-such-folder" / "x.kiln3d").string());
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.Error().find("no-such-folder"), std::string::npos) << bad.Error();
}

TEST_F(BundleFileTest, ReadsBehindADisguisePrefix) {
    auto bundle = BundleBuilder("ui/login").Dependency("ui/common").Text("Layout", "{}").Build();
    // A 4-digit length, that many filler bytes, then the bundle; the caller gives the offset.
    std::string prefix = "0013" + std::string(13, '#');
    const auto file = m_folder / "x9f2";
    {
        // The inner scope closes the stream, and so flushes it, before the file is opened for
        // reading. Binary mode keeps Windows from altering line-break bytes in the bundle.
        std::ofstream out(file, std::ios::binary);
        out << prefix;
        out.write(reinterpret_cast<const char*>(bundle.data()),
                  static_cast<std::streamsize>(bundle.size()));
    }
    // The offset is 4 + 13 = 17, the first byte after the filler.
    auto reader = BundleReader::OpenFile(file.string(), prefix.size());
    ASSERT_TRUE(reader) << reader.Error();
    EXPECT_EQ(reader->Identity(), "ui/login");
    EXPECT_EQ(reader->Dependencies(), (std::vector<std::string>{"ui/common"}));
    auto layout = reader->ReadText("layout");
    ASSERT_TRUE(layout) << layout.Error();
    EXPECT_EQ(layout->Text(), "{}");

    // Read from offset 0, the same file starts with "0013" and fails on the magic. The reader does
    // not search for the bundle, so the caller has to know where it begins.
    auto atZero = BundleReader::OpenFile(file.string());
    ASSERT_FALSE(atZero);
    EXPECT_NE(atZero.Error().find("bad magic"), std::string::npos) << atZero.Error();
    auto pastEnd = BundleReader::OpenFile(file.string(), 1'000'000);
    ASSERT_FALSE(pastEnd);
    EXPECT_NE(pastEnd.Error().find("past the end of the file"), std::string::npos);
    auto missing = BundleReader::OpenFile((m_folder / "absent.kiln3d").string());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("cannot open"), std::string::npos) << missing.Error();
}

TEST_F(BundleFileTest, DistinctReadersLoadOnBackgroundThreads) {
    const auto file = m_folder / "fire.kiln3d";
    ASSERT_TRUE(EveryKind().WriteToFile(file.string()));
    // One slot per thread, created before the first thread starts. No two threads write the same
    // string and the vector is not resized, so no lock is needed.
    std::vector<std::string> failures(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < failures.size(); ++i) {
        // i is captured by value because the loop changes it while threads run. The references
        // stay valid since the threads are joined before the function ends.
        threads.emplace_back([&, i] {
            auto reader = BundleReader::OpenFile(file.string());
            if (!reader) {
                failures[i] = reader.Error();
                return;
            }
            // The loop ends at the first failure, so the slot keeps the earliest error.
            for (int round = 0; round < 20 && failures[i].empty(); ++round) {
                if (auto status = reader->Verify(); !status) failures[i] = status.Error();
            }
        });
    }
    // The slots are read only after the joins, which also make the threads' writes visible here.
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace kiln::engine
