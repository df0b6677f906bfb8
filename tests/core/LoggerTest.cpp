#include "core/Logger.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/FileTool.h"
#include "core/ObjectPool.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

using kiln::test::CapturedLog;
using kiln::test::TempDir;
using Level = Logger::LogLevel;
using Type = Logger::LogType;

namespace {

const std::regex kPrefix(R"(^Logger \d\d:\d\d:\d\d-\d\d\d )");

enum class Call { Fatal, Error, Warning, Log };

void Invoke(Call c, const std::string& msg) {
    switch (c) {
        case Call::Fatal:
            Logger::LogFatal(msg);
            break;
        case Call::Error:
            Logger::LogError(msg);
            break;
        case Call::Warning:
            Logger::LogWarning(msg);
            break;
        case Call::Log:
            Logger::Log(msg);
            break;
    }
}

}  // namespace

TEST(Logger, LevelValues) {
    EXPECT_EQ(1, static_cast<int>(Level::OFF));
    EXPECT_EQ(2, static_cast<int>(Level::FATAL));
    EXPECT_EQ(3, static_cast<int>(Level::ERROR));
    EXPECT_EQ(4, static_cast<int>(Level::INFO));
    EXPECT_EQ(5, static_cast<int>(Level::DEBUG));
}

TEST(Logger, GatingByLevel) {
    struct Case {
        Level level;
        Call call;
        bool written;
        Type kind;
    };
    const Case cases[] = {
        {Level::OFF, Call::Fatal, false, Type::Error},
        {Level::OFF, Call::Log, false, Type::Log},
        {Level::FATAL, Call::Fatal, true, Type::Error},
        {Level::FATAL, Call::Error, false, Type::Error},
        {Level::ERROR, Call::Fatal, true, Type::Error},
        {Level::ERROR, Call::Error, true, Type::Error},
        {Level::ERROR, Call::Warning, false, Type::Warning},
        {Level::ERROR, Call::Log, false, Type::Log},
        {Level::INFO, Call::Warning, true, Type::Warning},
        {Level::INFO, Call::Log, false, Type::Log},
        {Level::DEBUG, Call::Warning, true, Type::Warning},
        {Level::DEBUG, Call::Log, true, Type::Log},
    };
    for (const Case& c : cases) {
        CapturedLog log(c.level);
        Invoke(c.call, "Class:Method() text");
        auto lines = log.Lines();
        SCOPED_TRACE(static_cast<int>(c.level) * 10 + static_cast<int>(c.call));
        ASSERT_EQ(c.written ? 1u : 0u, lines.size());
        if (c.written) {
            EXPECT_EQ(c.kind, lines[0].first);
            EXPECT_TRUE(std::regex_search(lines[0].second, kPrefix)) << lines[0].second;
            EXPECT_EQ("Class:Method() text", lines[0].second.substr(20));
        }
    }
}

TEST(Logger, TimestampForm) {
    std::string ts = Logger::getTimestamp();
    EXPECT_EQ(20u, ts.size());
    EXPECT_TRUE(std::regex_match(ts, std::regex(R"(Logger \d\d:\d\d:\d\d-\d\d\d )"))) << ts;
    EXPECT_EQ(std::string("Logger HH:mm:ss-fff "), Logger::log_prefix);
}

TEST(Logger, EmptyMessageWritesPrefixAlone) {
    CapturedLog log(Level::DEBUG);
    Logger::Log("");
    ASSERT_EQ(1u, log.Count());
    EXPECT_TRUE(
        std::regex_match(log.Lines()[0].second, std::regex(R"(Logger \d\d:\d\d:\d\d-\d\d\d )")));
}

TEST(Logger, FormatPlaceholders) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"a{0}b{1}", {"x", "y"}, "axby"},
        {"{1}-{0}-{1}", {"x", "y"}, "y-x-y"},
        {"{{0}} is {0}", {"v"}, "{0} is v"},
        {"{0:D2}|{0,5}", {"7"}, "7|7"},
        {"no args {0} {x}", {}, "no args {0} {x}"},
        {"index {1} missing", {"a"}, "index {1} missing"},
        {"open { brace", {"a"}, "open { brace"},
        {"stray } brace", {"a"}, "stray } brace"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Logger::Format(c.format, c.args)) << c.format;
}

TEST(Logger, ErrorWithBracesAndNoArgumentsKeepsBraces) {
    CapturedLog log(Level::ERROR);
    Logger::LogError("VersionMgr:Step() {bad {0}}", std::vector<std::string>{});
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("VersionMgr:Step() {bad {0}}", log.Lines()[0].second.substr(20));
}

TEST(Logger, TypedArgumentsUseTheirTextForms) {
    CapturedLog log(Level::DEBUG);
    Logger::LogWarning("TcpGameClient:Connect() _ip:{0},_port:{1},ok:{2}", std::string("127.0.0.1"),
                       9000, true);
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("TcpGameClient:Connect() _ip:127.0.0.1,_port:9000,ok:True",
              log.Lines()[0].second.substr(20));
}

TEST(Logger, TimingMarks) {
    int64_t now = 1700000000000;
    Logger::SetClock([&] { return now; });
    Logger::GetTimes();  // start from an empty record

    EXPECT_EQ(now, Logger::SetTimeGap("x"));
    now += 40;
    EXPECT_EQ(40, Logger::SetTimeGap("y"));
    now += 5;
    EXPECT_EQ(5, Logger::SetTimeGap("z"));
    EXPECT_EQ("y:40,z:5,,startTime=1700000000000,endTime=1700000000045,useSumTime:45",
              Logger::GetTimes());
    now += 10;
    // Right after a reset: empty record, start 0, total equal to now.
    EXPECT_EQ(",startTime=0,endTime=1700000000055,useSumTime:1700000000055", Logger::GetTimes());
    Logger::SetClock(nullptr);
}

TEST(Logger, CaptureTrimKeepsFilesUpTo512000Bytes) {
    TempDir dir;
    Logger::SetLogPath(dir.Path());
    Logger::ResetCapture();
    dir.Write("Warning", std::string(512000, 'w'));
    dir.Write("Error", std::string(512001, 'e'));
    Logger::InitLog();
    EXPECT_TRUE(Core::FileTool::IsExistFile(dir.File("Warning")));
    EXPECT_FALSE(Core::FileTool::IsExistFile(dir.File("Error")));

    // Once per run: a second call trims nothing.
    dir.Write("Error", std::string(512001, 'e'));
    Logger::InitLog();
    EXPECT_TRUE(Core::FileTool::IsExistFile(dir.File("Error")));
    Logger::ResetCapture();
    Logger::SetLogPath({});
}

TEST(Logger, CaptureQueuesCapturedTypesAndWritesTheirFiles) {
    TempDir dir;
    Logger::SetLogPath(dir.File("log"));
    Logger::ResetCapture();
    Logger::HandleLog("plain", "trace0", Type::Log);  // not captured
    Logger::HandleLog("first", "trace1", Type::Error);
    Logger::HandleLog("second", "trace2", Type::Error);
    Logger::HandleLog("warn", "trace3", Type::Warning);
    EXPECT_EQ(3u, Logger::QueuedLogCount());
    Logger::WriteLogs();
    EXPECT_EQ(0u, Logger::QueuedLogCount());
    EXPECT_EQ("\nfirst\ntrace1\nsecond\ntrace2", TempDir::ReadFile(dir.File("log/Error")));
    EXPECT_EQ("\nwarn\ntrace3", TempDir::ReadFile(dir.File("log/Warning")));
    EXPECT_FALSE(Core::FileTool::IsExistFile(dir.File("log/Log")));
    Logger::SetLogPath({});
}

TEST(Logger, CaptureWriteFailureIsSkipped) {
    TempDir dir;
    // The log folder is a file, so no capture file can be written.
    std::string blocker = dir.Write("blocker", "x");
    Logger::SetLogPath(blocker);
    Logger::ResetCapture();
    Logger::HandleLog("lost", "", Type::Assert);
    EXPECT_NO_THROW(Logger::WriteLogs());
    EXPECT_EQ(0u, Logger::QueuedLogCount());
    Logger::SetLogPath({});
}

TEST(Logger, TheCaptureComponentTrimsWhenMadeAndWritesOnTheGuiPass) {
    TempDir dir;
    kiln::engine::Player player;
    Logger::SetLogPath(dir.Path());
    Logger::ResetCapture();
    dir.Write("Error", std::string(512001, 'e'));
    kiln::engine::SceneObject::Create("Log")->AddComponent<Logger>();
    EXPECT_FALSE(Core::FileTool::IsExistFile(dir.File("Error")));  // trimmed on creation

    Logger::HandleLog("boom", "at frame 1", Type::Error);
    const std::size_t pooledBefore = Core::ObjectPool::Count(typeid(Logger::LogData));
    player.Step(0.02f);
    EXPECT_EQ(Logger::QueuedLogCount(), 0u);
    EXPECT_EQ(TempDir::ReadFile(dir.File("Error")), "\nboom\nat frame 1");
    // The written record went back to the pool, emptied, and is the next one taken.
    EXPECT_EQ(Core::ObjectPool::Count(typeid(Logger::LogData)), pooledBefore + 1);
    Logger::HandleLog("again", "", Type::Warning);
    EXPECT_EQ(Core::ObjectPool::Count(typeid(Logger::LogData)), pooledBefore);
    Logger::ResetCapture();
    Logger::SetLogPath({});
}
