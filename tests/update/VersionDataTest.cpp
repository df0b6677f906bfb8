#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "update/UpdateLog.h"
#include "update/VersionData.h"

namespace {

// Captures the update log while alive.
struct LogCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
    LogCapture() {
        UpdateLog::SetSink([this](UpdateLog::Level, const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        });
    }
    ~LogCapture() { UpdateLog::SetSink(nullptr); }
};

TEST(VersionDataTest, NewRecordTextAndReadBack) {
    VersionData record;
    EXPECT_TRUE(record.initVersioned);
    EXPECT_EQ(record.GetData(), "default;1;1.0;1;1.0.0;1;;=0;");

    VersionData read;
    read.SetData(record.GetData());
    EXPECT_FALSE(read.initVersioned);
    EXPECT_EQ(read._upVersions, std::vector<int>{1});
    EXPECT_EQ(read._upVersionsSize, std::vector<int>{0});
    EXPECT_EQ(read.GetData(), "default;1;1.0;1=0;1.0.0;1;;=0;");
}

TEST(VersionDataTest, ReadsFullServerText) {
    VersionData record;
    record.SetData("and;3;1.2;5=0,6=10240,7=20480;1.2.7;30;;1.2.4=30000;");
    EXPECT_EQ(record.platform, "and");
    EXPECT_EQ(record.appVersion, 3);
    EXPECT_EQ(record.appShowVersion, "1.2");
    EXPECT_EQ(record._upVersions, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(record._upVersionsSize, (std::vector<int>{0, 10240, 20480}));
    EXPECT_EQ(record.updateVersion, 7);
    EXPECT_EQ(record.updateShowVersion, "1.2.7");
    EXPECT_EQ(record.versionCode, "30");
    EXPECT_EQ(record.apkUrl, "");
    EXPECT_EQ(record.needBigPatchVersion, "1.2.4");
    EXPECT_EQ(record.bigPatchSize, 30000);
    EXPECT_EQ(record.GetData(), "and;3;1.2;5=0,6=10240,7=20480;1.2.7;30;;1.2.4=30000;");

    EXPECT_EQ(record.GetUpdateVersionSize(5), 30720);
    EXPECT_EQ(record.GetUpdateVersionSize(6), 20480);
    EXPECT_EQ(record.GetUpdateVersionSize(7), 0);
    EXPECT_EQ(record.GetUpdateVersionSize(4), 0);
    EXPECT_EQ(record.GetNextVersion(5), 6);
    EXPECT_EQ(record.GetNextVersion(7), -1);
    EXPECT_EQ(record.GetNextVersion(4), -1);
    EXPECT_EQ(record.GetLastVersion(), 7);
}

TEST(VersionDataTest, OptionalFieldsAndSuffix) {
    VersionData record;
    record.versionCode = "9";
    record.apkUrl = "https://example.invalid/app.apk";
    record.needBigPatchVersion = "1.0.1";
    record.bigPatchSize = 5;
    record.SetData("p;2;1.1;4;1.1.4");  // exactly five fields; entry without '=' has size 0
    EXPECT_EQ(record._upVersions, std::vector<int>{4});
    EXPECT_EQ(record._upVersionsSize, std::vector<int>{0});
    EXPECT_EQ(record.versionCode, "9");
    EXPECT_EQ(record.apkUrl, "https://example.invalid/app.apk");
    EXPECT_EQ(record.needBigPatchVersion, "1.0.1");
    EXPECT_EQ(record.bigPatchSize, 5);

    record.SetData("p;2;1.1;5=7;1.1.5;11;http://a/b.apk;;@suffix");  // empty field 7 keeps it
    EXPECT_EQ(record.versionCode, "11");
    EXPECT_EQ(record.apkUrl, "http://a/b.apk");
    EXPECT_EQ(record.needBigPatchVersion, "1.0.1");
    // The text form never writes the application-update address.
    EXPECT_EQ(record.GetData(), "p;2;1.1;4=0,5=7;1.1.5;11;;1.0.1=5;");
}

TEST(VersionDataTest, DuplicateVersionIsLoggedAndIgnored) {
    LogCapture log;
    VersionData record;
    record.SetData("p;1;1.0;1=0,2=10,2=20;1.0.2");
    EXPECT_EQ(record._upVersions, (std::vector<int>{1, 2}));
    EXPECT_EQ(record._upVersionsSize, (std::vector<int>{0, 10}));
    EXPECT_EQ(record.updateVersion, 2);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "versionNumver exist:2");
}

TEST(VersionDataTest, BadTextsFailWithError) {
    const std::vector<std::string> bad = {
        "",                             // no fields
        "p;1;1.0;1",                    // four fields
        "p;x;1.0;1;1.0.1",              // non-numeric application version
        "p;1;1.0;;1.0.1",               // empty patch list
        "p;1;1.0;1=0,;1.0.1",           // empty patch entry
        "p;1;1.0;a=0;1.0.1",            // non-numeric version
        "p;1;1.0;1=;1.0.1",             // empty size
        "p;1;1.0;1=1k;1.0.1",           // non-numeric size
        "p;1;1.0;1=99999999999;1.0.1",  // size beyond int32
        "p;1;1.0;1;1.0.1;1;;1.0.2;",    // big patch without '='
        "p;1;1.0;1;1.0.1;1;;1.0.2=z;",  // non-numeric big patch size
    };
    for (const std::string& text : bad) {
        VersionData record;
        std::string error;
        EXPECT_FALSE(record.TrySetData(text, &error)) << text;
        EXPECT_NE(error.find("VersionData:SetData()"), std::string::npos) << error;
        EXPECT_THROW(VersionData().SetData(text), std::invalid_argument) << text;
    }
    VersionData partial;
    EXPECT_FALSE(partial.TrySetData("q;4;1.0;1;1.0.1;1;;1.0.2;"));
    EXPECT_EQ(partial.needBigPatchVersion, "1.0.2");  // set before the failing part
    EXPECT_EQ(partial.platform, "q");
}

TEST(VersionDataTest, CloneCopiesLists) {
    VersionData record;
    record.SetData("and;3;1.2;5=0,6=10240;1.2.6");
    VersionData copy = record.Clone();
    copy.AddVersionSize(7, 1);
    EXPECT_EQ(record._upVersions.size(), 2u);
    EXPECT_EQ(copy.GetData(), "and;3;1.2;5=0,6=10240,7=1;1.2.6;1;;=0;");
    EXPECT_THROW(VersionData().GetLastVersion(), std::out_of_range);
}

TEST(VersionDataTest, RecordBuildingHelpers) {
    VersionData old;
    old.SetData("and;3;1.2;5=0,6=10;1.2.7");
    VersionData next;
    next.UpdateAppVersion(old);
    next.UpdateAppShowVersion(old);
    EXPECT_EQ(next.appVersion, 4);
    EXPECT_EQ(next.appShowVersion, "1.3");
    next.UpdateVersion(old, false, false);
    EXPECT_EQ(next.updateVersion, 7);
    EXPECT_EQ(next.updateShowVersion, "1.2.8");
    EXPECT_EQ(next._upVersions, (std::vector<int>{5, 6}));
    next.UpdateVersion(old, true, true);
    EXPECT_TRUE(next._upVersions.empty());
    EXPECT_EQ(next.updateShowVersion, "1.3.0");
    next.RevertUpdateVersion(old);
    next.RevertAppVersion(old);
    next.RevertAppShowVersion(old);
    EXPECT_EQ(next.updateShowVersion, "1.2.7");
    EXPECT_EQ(next.appVersion, 3);
    EXPECT_EQ(next.appShowVersion, "1.2");
}

// At their limits the helpers report a clear error and leave the record as it was.
TEST(VersionDataTest, RecordBuildingHelpersStopAtTheLimits) {
    VersionData old;
    old.SetData("and;2147483647;1.9223372036854775807;2147483647;1.2.9223372036854775807");
    VersionData next;
    next.SetData("and;1;1.0;1;1.0.1");
    const std::string before = next.GetData();
    EXPECT_THROW(next.UpdateAppVersion(old), std::overflow_error);
    EXPECT_THROW(next.UpdateAppShowVersion(old), std::overflow_error);
    EXPECT_THROW(next.UpdateVersion(old, false, false), std::overflow_error);
    EXPECT_THROW(next.UpdateVersion(old, true, true), std::overflow_error);
    EXPECT_EQ(next.GetData(), before);

    old.SetData("and;2147483646;9223372036854775806;2147483646;1.2.3");
    next.UpdateAppVersion(old);
    next.UpdateAppShowVersion(old);
    EXPECT_EQ(next.appVersion, 2147483647);
    EXPECT_EQ(next.appShowVersion, "9223372036854775807");
    old.SetData("and;1;1.0;1;1.2.9223372036854775807");
    EXPECT_THROW(next.UpdateVersion(old, false, false), std::overflow_error);
    next.UpdateVersion(old, false, true);  // an application update does not count up the shown one
    EXPECT_EQ(next.updateShowVersion, "9223372036854775807.0");
}

TEST(VersionDataTest, VersionTimeLoadedOnce) {
    int calls = 0;
    VersionData::SetBuildTimeLoader([&] {
        ++calls;
        return std::string("2024-05-01 10:00");
    });
    VersionData record;
    EXPECT_EQ(record.GetVersionTime(), "2024-05-01 10:00");
    EXPECT_EQ(record.GetVersionTime(), "2024-05-01 10:00");
    EXPECT_EQ(calls, 1);
    VersionData::SetBuildTimeLoader(nullptr);
}

}  // namespace
