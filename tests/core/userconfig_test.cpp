// The user configuration store and its file: round trip, the file's bytes, separators inside
// keys and values, old files with a stale tail, damaged files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/IOStream.h"
#include "core/UserConfig.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "support/TempDir.h"

namespace {

using kiln::test::TempDir;

// The file layout the tests expect: the text's length in bytes as four bytes, lowest first, then
// the text itself. "a:1" becomes 03 00 00 00 and its three characters.
std::string Counted(const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    return bytes + text;
}

class UserConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is a single shared instance, so entries from an earlier test are dropped
        // before this one starts.
        UserConfig::ResetInstance();
        player = std::make_unique<kiln::engine::Player>(
            kiln::engine::PlayerOptions{package.Path().string(), data.Path().string()});
    }
    void TearDown() override {
        UserConfig::ResetInstance();
        player.reset();
    }
    std::string FileBytes() const {
        return TempDir::ReadFile(data.Path() / "User/user_config.bytes");
    }
    void WriteFile(const std::string& bytes) const { data.Write("User/user_config.bytes", bytes); }
    // A fresh store read from the file.
    static UserConfig* Reloaded() {
        // Without the reset, GetInstance could hand back entries still in memory, and the test
        // would prove nothing about the file.
        UserConfig::ResetInstance();
        return UserConfig::GetInstance();
    }

    TempDir package{"kiln-ucfg-pkg-"};
    TempDir data{"kiln-ucfg-data-"};
    // Declared after the two directories, so it would be destroyed before them even without
    // TearDown.
    std::unique_ptr<kiln::engine::Player> player;
};

TEST_F(UserConfigTest, ANewStoreSavesFourZeroBytesAndAbsentKeysAreEmpty) {
    UserConfig* store = UserConfig::GetInstance();
    EXPECT_EQ(store->GetValue("missing"), "");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(FileBytes(), std::string(4, '\0'));
}

TEST_F(UserConfigTest, EntriesSurviveASaveAndAReloadInTheirOrder) {
    UserConfig* store = UserConfig::GetInstance();
    store->SetConfig("volume", "7");
    store->SetConfig("name", "Ana");
    store->SetConfig("volume", "8");  // replaced in place
    ASSERT_TRUE(store->Save());
    // One count covers the whole text, here 17 bytes, and volume keeps its first place although it
    // was set again last.
    EXPECT_EQ(FileBytes(), Counted("volume:8,name:Ana"));
    UserConfig* again = Reloaded();
    ASSERT_EQ(again->configDic().size(), 2u);
    EXPECT_EQ(again->configDic()[0], (std::pair<std::string, std::string>{"volume", "8"}));
    EXPECT_EQ(again->GetValue("name"), "Ana");
}

TEST_F(UserConfigTest, SeparatorsInKeysAndValuesAreKept) {
    UserConfig* store = UserConfig::GetInstance();
    store->SetConfig("server:list", "a,b:c");
    store->SetConfig("rate", "50%2C");  // looks like an escape: stays as typed
    ASSERT_TRUE(store->Save());
    // A percent sign is escaped too, as %25. Had 50%2C been written unchanged, reading it back
    // would give "50,".
    EXPECT_EQ(FileBytes(), Counted("server%3Alist:a%2Cb%3Ac,rate:50%252C"));
    UserConfig* again = Reloaded();
    EXPECT_EQ(again->GetValue("server:list"), "a,b:c");
    EXPECT_EQ(again->GetValue("rate"), "50%2C");
}

TEST_F(UserConfigTest, OlderFilesReadAsBefore) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // The count decides how much text is read, so stale_tail stops after three bytes. Among the
    // pieces, a and 100% have no colon and b:1:2 has two, which leaves c:3 alone. substr(0, 6)
    // keeps a count of 3 with only two bytes of text, and four ff bytes are -1 as a signed int;
    // both must give an empty store.
    const Case cases[] = {
        // A shorter text written over a longer one without truncation: the tail is ignored.
        {"stale_tail", Counted("a:1") + ",b:2,c:3", {{"a", "1"}}},
        {"first_duplicate_wins", Counted("a:1,a:2,b:3"), {{"a", "1"}, {"b", "3"}}},
        {"pieces_without_one_colon_dropped", Counted("a,b:1:2,c:3,100%"), {{"c", "3"}}},
        {"a_plain_percent_stays", Counted("p:100%"), {{"p", "100%"}}},
        {"empty_file", "", {}},
        {"count_past_the_end", Counted("a:1").substr(0, 6), {}},
        {"negative_count", std::string("\xff\xff\xff\xff", 4) + "a:1", {}},
    };
    for (const Case& c : cases) {
        WriteFile(c.bytes);
        EXPECT_EQ(Reloaded()->configDic(), c.entries) << c.name;
    }
}

TEST_F(UserConfigTest, SavingAfterAStaleTailWritesTheFileWhole) {
    WriteFile(Counted("a:1") + std::string(50, 'z'));
    UserConfig* store = Reloaded();
    store->SetConfig("b", "2");
    ASSERT_TRUE(store->Save());
    // The old file was 57 bytes and the new one must be 11, so any leftover z would fail this
    // comparison.
    EXPECT_EQ(FileBytes(), Counted("a:1,b:2"));
}

TEST_F(UserConfigTest, TheStreamReadsItsPrimitivesLittleEndian) {
    {
        auto out = IOStream::OpenStream("/s/p.bin", IOStream::FileMode::OpenOrCreate);
        ASSERT_NE(out, nullptr);
        out->WriteInt(0x01020304);
        out->WriteBool(true);
        out->WriteFloat(1.5f);
        out->WriteString("hé", true);
        out->WriteString("!", false);
        out->Close();
    }
    const std::string bytes = TempDir::ReadFile(data.Path() / "s/p.bin");
    // 1.5f is 3fc00000, stored lowest byte first. "hé" takes three bytes in UTF-8, so its count is
    // 3, while the false argument writes "!" with no count. The length 17 is passed because the
    // literal holds zero bytes, and the string would otherwise end at the first of them.
    EXPECT_EQ(bytes,
              std::string("\x04\x03\x02\x01\x01\x00\x00\xc0\x3f\x03\x00\x00\x00h\xc3\xa9!", 17));
    auto in = IOStream::OpenStream("/s/p.bin", IOStream::FileMode::Open);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadInt(), 0x01020304);
    EXPECT_TRUE(in->ReadBool());
    EXPECT_FLOAT_EQ(in->ReadFloat(), 1.5f);
    EXPECT_EQ(in->ReadString(), "hé");
    EXPECT_FALSE(in->Damaged());
    // A file no longer than an int gives 0 without reading.
    data.Write("s/four.bin", std::string("\x07\x00\x00\x00", 4));
    auto four = IOStream::OpenStream("/s/four.bin", IOStream::FileMode::Open);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->ReadInt(), 0);
    // Open refuses a missing file.
    kiln::engine::Log::SetEnabled(false);
    EXPECT_EQ(IOStream::OpenStream("/s/none.bin", IOStream::FileMode::Open), nullptr);
    // The switch is static, so it must go back on or later tests in the same process would run
    // without logging.
    kiln::engine::Log::SetEnabled(true);
}

}  // namespace
