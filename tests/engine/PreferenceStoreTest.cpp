#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/PreferenceStore.h"
#include "engine/Preferences.h"

using namespace kiln::engine;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleSink(false); }
    enginetest::TempFolder folder;
    std::string File() const { return folder.Path() + "/preferences.json"; }
};

TEST_F(PreferenceStoreTest, ValuesSurviveAReopenWithTheirKinds) {
    {
        PreferenceStore store(File());
        store.Load();
        store.SetInt("level", 7);
        store.SetFloat("volume", 0.25f);
        store.SetString("name", "kiln");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    PreferenceStore reopened(File());
    ASSERT_TRUE(reopened.Load());
    EXPECT_EQ(reopened.GetInt("level"), 7);
    EXPECT_FLOAT_EQ(reopened.GetFloat("volume"), 0.25f);
    EXPECT_EQ(reopened.GetString("name"), "kiln");
    EXPECT_FALSE(reopened.HasKey("gone"));
    // A value read as another kind gives the default.
    EXPECT_EQ(reopened.GetInt("volume", -1), -1);
    EXPECT_FLOAT_EQ(reopened.GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(reopened.GetString("level", "none"), "none");
    reopened.DeleteAll();
    EXPECT_FALSE(reopened.HasKey("level"));
}

TEST_F(PreferenceStoreTest, LeftoverTemporaryFileFromACutOffSaveIsIgnored) {
    PreferenceStore store(File());
    store.SetString("key", "old");
    ASSERT_TRUE(store.Save());
    // A save cut off midway leaves a half-written temporary file behind.
    std::ofstream(File() + ".tmp") << "{\"key\": \"ne";
    PreferenceStore reopened(File());
    ASSERT_TRUE(reopened.Load());
    EXPECT_EQ(reopened.GetString("key"), "old");
    EXPECT_FALSE(std::filesystem::exists(File() + ".tmp"));
}

TEST_F(PreferenceStoreTest, FailedWriteKeepsThePreviousContents) {
    PreferenceStore store(File());
    store.SetString("key", "old");
    ASSERT_TRUE(store.Save());
    std::string before = ReadFile(File());
    // The temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directory(File() + ".tmp");
    store.SetString("key", "new");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(ReadFile(File()), before);
    std::filesystem::remove(File() + ".tmp");
    PreferenceStore reopened(File());
    reopened.Load();
    EXPECT_EQ(reopened.GetString("key"), "old");
}

TEST_F(PreferenceStoreTest, CorruptFileIsReportedAndNotOverwrittenByLoad) {
    std::ofstream(File()) << "not json";
    PreferenceStore store(File());
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_EQ(ReadFile(File()), "not json");
}

TEST_F(PreferenceStoreTest, PlayerSavesAtQuitAndReadsAtStart) {
    {
        Player player(PlayerOptions{"", folder.Path()});
        Preferences::SetInt("runs", Preferences::GetInt("runs") + 1);
    }
    {
        Player player(PlayerOptions{"", folder.Path()});
        EXPECT_EQ(Preferences::GetInt("runs"), 1);
    }
}

TEST_F(PreferenceStoreTest, StoreWithoutFileCannotSave) {
    PreferenceStore memoryOnly;
    memoryOnly.SetInt("a", 1);
    EXPECT_EQ(memoryOnly.GetInt("a"), 1);
    EXPECT_FALSE(memoryOnly.Save());
}

}  // namespace
