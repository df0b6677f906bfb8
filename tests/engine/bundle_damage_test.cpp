/*
 * Damages a small valid bundle in many ways and checks that the reader reports an error, then
 * feeds bad input to the writer and checks that it refuses. Most reader tests share one path:
 * SmallBundle() builds the bytes, StoreLE() or a direct write edits them, Reseal() repairs the
 * header checksum where a mismatch would hide the error under test, and OpenAndReadAll() reduces
 * the outcome to one error text. The writer tests cover single Add calls first and then mistakes
 * that only show when the whole bundle is written.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cctype>
#include <functional>
#include <limits>

#include "engine/bundle/BundleReader.h"
#include "engine/bundle/BundleWriter.h"
#include "support/BundleBuilder.h"

namespace kiln::engine {
namespace {

using kiln::test::BundleBuilder;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// The identity's 11 characters fix the offset 45 used by the dependency count case, and the entry
// tests expect "Readme" to be the first table row, so neither can change alone.
Bytes SmallBundle() {
    BundleBuilder builder("effect/fire");
    builder.Dependency("common/shaders")
        .Text("Readme", "hi")
        .Texture("Fire", BundleBuilder::MakePng(2, 2))
        .Template("Fire", json{{"name", "Fire"}, {"components", {{{"type", "Light"}}}}});
    EXPECT_TRUE(builder.Writer().AddAnimationClip({"Flicker", 0.5}));
    return builder.Build();
}

// Opens the bytes and reads every payload; the first error, or "" when all of it reads.
std::string OpenAndReadAll(const Bytes& bytes) {
    auto reader = BundleReader::OpenMemory(bytes);
    if (!reader) return reader.Error();
    if (auto status = reader->Verify(); !status) return status.Error();
    return "";
}

// Writes the low size bytes of value, lowest byte first: 0x8000 with size 2 becomes 00 80. Higher
// bits are dropped, size may be at most 8, and the caller must keep at + size inside the buffer.
void StoreLE(Bytes& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Recomputes the table checksum after a test edits the header or the table on purpose, so the
// reader's later checks are reached.
void Reseal(Bytes& bytes) {
    std::uint32_t tableSize = 0;
    for (int i = 0; i < 4; ++i) tableSize |= static_cast<std::uint32_t>(bytes[12 + i]) << (8 * i);
    // The checksum covers the first 24 header bytes and then the table from byte 32. The checksum
    // field at 24 and the reserved field at 28 are left out.
    uLong crc = crc32(0, bytes.data(), 24);
    // The minimum keeps the read inside the buffer when the header claims a longer table than
    // there are bytes. The buffer must hold at least 32 bytes, or the subtraction wraps.
    crc = crc32(crc, bytes.data() + 32, std::min<std::uint32_t>(tableSize, bytes.size() - 32));
    StoreLE(bytes, 24, crc, 4);
}

TEST(BundleDamage, EveryTruncatedPrefixIsRejected) {
    const Bytes whole = SmallBundle();
    // Without this check, a fixture that was broken from the start would make the prefixes below
    // fail for the wrong reason.
    ASSERT_EQ(OpenAndReadAll(whole), "");
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string error = OpenAndReadAll(prefix);
        EXPECT_NE(error, "") << "a prefix of " << length << " bytes was accepted";
        if (length < 32) {
            EXPECT_NE(error.find("truncated"), std::string::npos) << error;
        }
    }
}

TEST(BundleDamage, EveryFlippedByteIsDetected) {
    const Bytes whole = SmallBundle();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // The masks flip the lowest bit, the highest bit and all eight bits. XOR with a non-zero
        // mask changes the byte whatever it held, so no round tests an undamaged bundle. The
        // checksum is not repaired here, since it is part of what has to notice the damage.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes damaged = whole;
            damaged[at] ^= mask;
            EXPECT_NE(OpenAndReadAll(damaged), "")
                << "flipping byte " << at << " with mask " << int(mask) << " went unnoticed";
        }
    }
}

TEST(BundleDamage, TrailingBytesAfterTheBundleAreIgnored) {
    Bytes bytes = SmallBundle();
    // These bytes lie beyond the sizes given in the header, so the reader must take the bundle's
    // end from there and not from the buffer's length.
    bytes.insert(bytes.end(), {1, 2, 3});
    EXPECT_EQ(OpenAndReadAll(bytes), "");
}

// One edit: size bytes at offset at are overwritten with value. reseal repairs the checksum
// afterwards, so that a mismatch cannot hide the expected error; it is false where the error has
// to appear although the checksum no longer fits.
struct HeaderCase {
    const char* what;
    std::size_t at;
    std::uint64_t value;
    int size;
    bool reseal;
    const char* expected;
};

void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.what;
}

class BundleHeaderDamage : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BundleHeaderDamage, IsAnErrorWithAClearText) {
    const HeaderCase& c = GetParam();
    Bytes bytes = SmallBundle();
    StoreLE(bytes, c.at, c.value, c.size);
    if (c.reseal) Reseal(bytes);
    const std::string error = OpenAndReadAll(bytes);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
}

// The table and payload size cases keep a stale checksum, which shows that the claimed sizes are
// checked before the checksum is compared. 0xFFFFFFFF breaks the table limit, while 100000 is
// within it but longer than this bundle, so the two reach different errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, BundleHeaderDamage,
    ::testing::Values(
        HeaderCase{"magic", 0, 'X', 1, false, "bad magic"},
        HeaderCase{"newer version", 8, 2, 2, true, "unsupported format version 2"},
        HeaderCase{"version 0", 8, 0, 2, true, "unsupported format version 0"},
        HeaderCase{"unknown flag", 10, 0x8000, 2, true, "unknown flag bits"},
        HeaderCase{"huge table", 12, 0xFFFFFFFF, 4, false, "above the limit"},
        HeaderCase{"table past end", 12, 100000, 4, false, "truncated: the table needs"},
        HeaderCase{"payload past end", 16, 1ULL << 62, 8, false, "truncated: the payload area"},
        HeaderCase{"checksum", 24, 0, 4, false, "header checksum mismatch"},
        HeaderCase{"reserved", 28, 1, 4, true, "reserved header field"},
        // The identity's length runs past the table.
        HeaderCase{"identity length", 32, 0xFFFF, 2, true, "the table ends inside the identity"},
        HeaderCase{"empty identity", 32, 0, 2, true, "the identity is empty"},
        // Bytes 34..44 are "effect/fire", then the dependency count.
        HeaderCase{"dependency count", 45, 0x7FFFFFFF, 4, true, "dependencies cannot fit"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a test name, so "newer version"
        // becomes "newer_version". Names must stay unique after this replacement.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// The asset table's rows, found by walking the table the way the format lays it out.
std::size_t FirstEntryAt(const Bytes& bytes) {
    // For SmallBundle() the walk goes from 32 over the identity (2 + 11 bytes) to 45, over the
    // dependency count to 49, over "common/shaders" (2 + 14 bytes) to 65 and over the asset count
    // to 69, where the row of "Readme" starts.
    std::size_t at = 32;
    auto name = [&] {
        std::size_t size = bytes[at] | (bytes[at + 1] << 8);
        at += 2 + size;
    };
    name();                        // identity
    std::size_t deps = bytes[at];  // fewer than 256 in the fixture
    at += 4;
    for (std::size_t i = 0; i < deps; ++i) name();
    at += 4;  // asset count
    return at;
}

TEST(BundleDamage, EntryPastThePayloadAreaIsRejected) {
    Bytes bytes = SmallBundle();
    std::size_t entry = FirstEntryAt(bytes);
    std::size_t nameSize = bytes[entry] | (bytes[entry + 1] << 8);
    // A row is the name, one kind byte, an 8-byte offset and an 8-byte size. With the row at 69
    // and a 6-character name, the kind is at 77, the offset at 78 and the size at 86.
    std::size_t sizeField = entry + 2 + nameSize + 1 + 8;
    StoreLE(bytes, sizeField, 1'000'000, 8);
    Reseal(bytes);
    std::string error = OpenAndReadAll(bytes);
    EXPECT_NE(error.find("asset 'Readme' lies past the end of the payload area"), std::string::npos)
        << error;

    // An offset near 2^64 must not wrap around the bounds check.
    bytes = SmallBundle();
    // The stored offset is 2^64 - 2, so adding a size of 2 or more wraps to a small number that a
    // plain offset + size comparison would accept. entry is still right because a fresh
    // SmallBundle() has the same layout.
    StoreLE(bytes, entry + 2 + nameSize + 1, ~0ULL - 1, 8);
    Reseal(bytes);
    error = OpenAndReadAll(bytes);
    EXPECT_NE(error.find("lies past the end"), std::string::npos) << error;

    bytes = SmallBundle();
    bytes[entry + 2 + nameSize] = 200;  // kind
    Reseal(bytes);
    error = OpenAndReadAll(bytes);
    EXPECT_NE(error.find("unknown kind 200"), std::string::npos) << error;
}

TEST(BundleDamage, SceneFlagMustAgreeWithTheContents) {
    Bytes bytes = SmallBundle();
    StoreLE(bytes, 10, 1, 2);  // claim to be a scene bundle
    Reseal(bytes);
    EXPECT_NE(OpenAndReadAll(bytes).find("scene bundle holds the asset 'Readme'"),
              std::string::npos);
}

TEST(BundleDamage, NotABundleAtAll) {
    // A hundred bytes are longer than the header, so the length check passes and the magic is what
    // fails; the empty buffer fails on its length.
    EXPECT_NE(OpenAndReadAll(Bytes(100, 0)).find("bad magic"), std::string::npos);
    EXPECT_NE(OpenAndReadAll(Bytes{}).find("truncated: 0 bytes"), std::string::npos);
}

struct WriterCase {
    const char* what;
    std::function<BundleStatus(BundleWriter&)> add;
    const char* expected;
};

void PrintTo(const WriterCase& c, std::ostream* out) {
    *out << c.what;
}

class BundleWriterRejects : public ::testing::TestWithParam<WriterCase> {};

TEST_P(BundleWriterRejects, BadInput) {
    BundleWriter writer;
    writer.SetIdentity("effect/fire");
    // Gives the duplicate case something to collide with, and the count below a base: it must
    // still be 1 after the refused call.
    ASSERT_TRUE(writer.AddText("Taken", std::string_view("x")));
    BundleStatus status = GetParam().add(writer);
    ASSERT_FALSE(status) << GetParam().what;
    EXPECT_NE(status.Error().find(GetParam().expected), std::string::npos)
        << GetParam().what << ": " << status.Error();
    EXPECT_EQ(writer.AssetCount(), 1u) << "a rejected asset was kept";
}

json Obj(json extra) {
    // Supplies the required name, so that the check under test is the one that fails. update()
    // overwrites equal keys, so extra could also replace the name.
    json object = {{"name", "A"}};
    object.update(extra);
    return object;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BundleWriterRejects,
    ::testing::Values(
        WriterCase{"empty name",
                   [](BundleWriter& w) { return w.AddText("", std::string_view("x")); },
                   "asset name is empty"},
        WriterCase{"duplicate name in other case",
                   [](BundleWriter& w) { return w.AddText("TAKEN", std::string_view("y")); },
                   "already in the bundle"},
        WriterCase{"not an image",
                   [](BundleWriter& w) {
                       return w.AddTexture("T", Bytes{1, 2, 3, 4});
                   },
                   "neither PNG nor JPEG"},
        WriterCase{"truncated png",
                   [](BundleWriter& w) {
                       Bytes png = BundleBuilder::MakePng(2, 2);
                       // Twelve bytes keep the 8-byte PNG signature, so the data is recognised as
                       // PNG and then fails because its first chunk is cut off.
                       png.resize(12);
                       return w.AddTexture("T", png);
                   },
                   "bad PNG header"},
        WriterCase{
            "empty format",
            [](BundleWriter& w) { return w.AddTexture("T", BundleBuilder::MakePng(1, 1), ""); },
            "\"format\" is empty"},
        WriterCase{"material without shader",
                   [](BundleWriter& w) {
                       MaterialRecord m;
                       m.name = "M";
                       return w.AddMaterial(m);
                   },
                   "\"shader\" is empty"},
        WriterCase{"material with NaN",
                   [](BundleWriter& w) {
                       MaterialRecord m;
                       m.name = "M";
                       m.shader = "S";
                       m.floats["_Alpha"] = std::numeric_limits<float>::quiet_NaN();
                       return w.AddMaterial(m);
                   },
                   "_Alpha"},
        WriterCase{"negative clip length",
                   [](BundleWriter& w) {
                       return w.AddAnimationClip({"C", -1});
                   },
                   "\"length\" is negative"},
        WriterCase{"audio without channels",
                   [](BundleWriter& w) {
                       return w.AddAudioClip({"A", 1, 0, 44100, {}});
                   },
                   "\"channels\""},
        WriterCase{"override without base",
                   [](BundleWriter& w) {
                       return w.AddOverrideController({"O", "", {}});
                   },
                   "\"base\" is empty"},
        WriterCase{"template without name",
                   [](BundleWriter& w) {
                       return w.AddTemplate("T", json{{"tag", "x"}});
                   },
                   "name: expected a text"},
        WriterCase{"template layer out of range",
                   [](BundleWriter& w) {
                       return w.AddTemplate("T", Obj({{"layer", 32}}));
                   },
                   "layer: expected an integer from 0 to 31"},
        WriterCase{"template bad vector",
                   [](BundleWriter& w) {
                       return w.AddTemplate("T", Obj({{"scale", {1, 2}}}));
                   },
                   "scale: expected an array of 3 numbers"},
        WriterCase{"component without type",
                   [](BundleWriter& w) {
                       // The fault sits in a child, so the error has to carry the path from the
                       // root object down to the bad field.
                       return w.AddTemplate(
                           "T",
                           Obj({{"children", {Obj({{"components", {{{"enabled", true}}}}})}}}));
                   },
                   "children[0].components[0].type: expected a non-empty class name"},
        WriterCase{"objects nested too deep",
                   [](BundleWriter& w) {
                       json object = {{"name", "leaf"}};
                       // Each round makes the object so far the child of a new one, giving 201
                       // objects from root to leaf.
                       for (int i = 0; i < 200; ++i)
                           object = {{"name", "n"}, {"children", {object}}};
                       return w.AddTemplate("T", object);
                   },
                   "nested deeper than"},
        WriterCase{"scene without name",
                   [](BundleWriter& w) {
                       return w.AddScene(json{{"objects", json::array()}});
                   },
                   "name: expected a non-empty text"},
        WriterCase{"empty dependency", [](BundleWriter& w) { return w.AddDependency(""); },
                   "dependency name is empty"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(BundleWriterCheck, BundleLevelMistakesFailTheWrite) {
    BundleWriter writer;
    // The accepted Add calls in this test are each valid by themselves; only the write sees
    // identity, flag and contents together.
    ASSERT_TRUE(writer.AddText("A", std::string_view("a")));
    auto noIdentity = writer.WriteToMemory();
    ASSERT_FALSE(noIdentity);
    EXPECT_NE(noIdentity.Error().find("bundle identity is empty"), std::string::npos);

    writer.SetIdentity("Scenes/Town");
    writer.SetSceneBundle(true);
    auto mixed = writer.WriteToMemory();
    ASSERT_FALSE(mixed);
    EXPECT_NE(mixed.Error().find("scene bundles hold scenes only"), std::string::npos);

    BundleWriter assets;
    assets.SetIdentity("ui/main");
    ASSERT_TRUE(assets.AddScene(json{{"name", "Town"}}));
    auto scene = assets.WriteToMemory();
    ASSERT_FALSE(scene);
    EXPECT_NE(scene.Error().find("mark it as a scene bundle"), std::string::npos);

    BundleWriter loop;
    loop.SetIdentity("ui/main");
    // Names are compared without regard to case: "UI/Main" is accepted, "ui/main" then counts as a
    // duplicate of it, and the write finds that it equals the bundle's own identity.
    ASSERT_TRUE(loop.AddDependency("UI/Main"));
    EXPECT_FALSE(loop.AddDependency("ui/main"));  // listed twice
    auto self = loop.WriteToMemory();
    ASSERT_FALSE(self);
    EXPECT_NE(self.Error().find("depends on itself"), std::string::npos);
}

}  // namespace
}  // namespace kiln::engine
