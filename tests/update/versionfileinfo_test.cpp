#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "update/UpdateLog.h"
#include "update/VersionFileInfo.h"

namespace {

struct ErrorCapture {
    std::mutex mutex;
    std::vector<std::string> errors;
    ErrorCapture() {
        UpdateLog::SetSink([this](UpdateLog::Level level, const std::string& line) {
            std::lock_guard lock(mutex);
            if (level == UpdateLog::Level::Error) errors.push_back(line);
        });
    }
    ~ErrorCapture() { UpdateLog::SetSink(nullptr); }
};

TEST(VersionFileInfoTest, AddItemKeepsListsParallelAndRefusesRepeatedPaths) {
    ErrorCapture log;
    VersionFileInfo info;
    info.AddItem("ui/main.kiln3d", "aa");
    info.AddItem("lua/main", "bb");
    info.AddItem("ui/main.kiln3d", "cc");
    EXPECT_EQ(info._paths, (std::vector<std::string>{"ui/main.kiln3d", "lua/main"}));
    EXPECT_EQ(info._md5s, (std::vector<std::string>{"aa", "bb"}));
    EXPECT_EQ(log.errors, std::vector<std::string>{"path exist:ui/main.kiln3d"});
}

TEST(VersionFileInfoTest, GetVersionSizeGivesTheDigestOrNone) {
    VersionFileInfo info;
    info.AddItem("a", "1");
    info.AddItem("b", "2");
    EXPECT_EQ(info.GetVersionSize("b"), "2");
    EXPECT_EQ(info.GetVersionSize("a"), "1");
    EXPECT_EQ(info.GetVersionSize("c"), std::nullopt);
    EXPECT_EQ(VersionFileInfo().GetVersionSize(""), std::nullopt);
}

TEST(VersionFileInfoTest, CloneCopiesBothListsIndependently) {
    VersionFileInfo info;
    info.AddItem("a", "1");
    auto copy = info.Clone();
    info.AddItem("b", "2");
    copy->AddItem("c", "3");
    EXPECT_EQ(copy->_paths, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(copy->_md5s, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(info._paths, (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(copy->GetInstanceID(), info.GetInstanceID());
}

TEST(VersionFileInfoTest, ToDicMapsEveryPathAndTheFirstEntryWinsOnRepeats) {
    VersionFileInfo info;
    info.AddItem("a", "1");
    info.AddItem("b", "2");
    auto dic = info.ToDic();
    EXPECT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic.at("a"), "1");
    EXPECT_EQ(dic.at("b"), "2");

    // Lists filled directly (as a loaded asset may be) can repeat a path or differ in length.
    info._paths = {"x", "y", "x", "z"};
    info._md5s = {"first", "y1", "second"};
    dic = info.ToDic();
    EXPECT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic.at("x"), "first");
    EXPECT_EQ(dic.at("y"), "y1");
    EXPECT_EQ(info.GetVersionSize("z"), std::nullopt);
}

}  // namespace
