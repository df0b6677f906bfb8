// The utility classes: easing values of every kind, Punch and clerp, duration texts and date
// layouts with their parse back, and the script tables of EncryptUtil, MathUtil and OSUtil.
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cmath>
#include <ctime>
#include <string>

#include "core/EaseUtil.h"
#include "core/TimeUtil.h"
#include "engine/Application.h"
#include "engine/GC.h"
#include "engine/Resources.h"
#include "scene_lua_fixture.h"
#include "support/TempDir.h"

using Core::Utilities::EaseUtil;
using Core::Utilities::TimeUtil;
using Ease = EaseUtil::EaseType;

namespace {

// One row of the table below. The name also becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores only.
struct EaseCase {
    Ease type;
    const char* name;
    float at0, atHalf, at1;  // from 0 to 1, worked out by hand from the equations
};
// Tests show the case by its name.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state: the easing functions depend only on their arguments, so the parameter is all a
// case needs.
class EaseTest : public ::testing::TestWithParam<EaseCase> {};

// Runs once per row. The last check moves the curve to the range 2 to 6: easeInQuad at one half
// must give 2 + 4 * 0.25 = 3. Its tolerance is four times the others because the range is four
// times as wide.
TEST_P(EaseTest, ValuesAtZeroHalfAndOne) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EaseUtil::Curve(0, 1, 0.0f, c.type), c.at0, 1e-4);
    EXPECT_NEAR(EaseUtil::Curve(0, 1, 0.5f, c.type), c.atHalf, 1e-4);
    EXPECT_NEAR(EaseUtil::Curve(0, 1, 1.0f, c.type), c.at1, 1e-4);
    // The same curve between other ends is scaled and moved: start + c * e(value).
    EXPECT_NEAR(EaseUtil::Curve(2, 6, 0.5f, c.type), 2 + 4 * c.atHalf, 4e-4);
}

// Each kind has one row, 32 in all. For most families the "out" value at one half is 1 minus the
// "in" value, as with 0.25 and 0.75 for the quadratic. The spring, back and elastic curves pass
// beyond the range on the way, so values below 0 or above 1 are expected there. A new kind needs
// its own row, as nothing here walks the enum.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, EaseTest,
    ::testing::Values(EaseCase{Ease::easeInQuad, "easeInQuad", 0, 0.25f, 1},
                      EaseCase{Ease::easeOutQuad, "easeOutQuad", 0, 0.75f, 1},
                      EaseCase{Ease::easeInOutQuad, "easeInOutQuad", 0, 0.5f, 1},
                      EaseCase{Ease::easeInCubic, "easeInCubic", 0, 0.125f, 1},
                      EaseCase{Ease::easeOutCubic, "easeOutCubic", 0, 0.875f, 1},
                      EaseCase{Ease::easeInOutCubic, "easeInOutCubic", 0, 0.5f, 1},
                      EaseCase{Ease::easeInQuart, "easeInQuart", 0, 0.0625f, 1},
                      EaseCase{Ease::easeOutQuart, "easeOutQuart", 0, 0.9375f, 1},
                      EaseCase{Ease::easeInOutQuart, "easeInOutQuart", 0, 0.5f, 1},
                      EaseCase{Ease::easeInQuint, "easeInQuint", 0, 0.03125f, 1},
                      EaseCase{Ease::easeOutQuint, "easeOutQuint", 0, 0.96875f, 1},
                      EaseCase{Ease::easeInOutQuint, "easeInOutQuint", 0, 0.5f, 1},
                      EaseCase{Ease::easeInSine, "easeInSine", 0, 0.2928932f, 1},
                      EaseCase{Ease::easeOutSine, "easeOutSine", 0, 0.7071068f, 1},
                      EaseCase{Ease::easeInOutSine, "easeInOutSine", 0, 0.5f, 1},
                      // No special case at the ends: 2^-10 remains.
                      EaseCase{Ease::easeInExpo, "easeInExpo", 0.0009765625f, 0.03125f, 1},
                      EaseCase{Ease::easeOutExpo, "easeOutExpo", 0, 0.96875f, 0.9990234f},
                      EaseCase{Ease::easeInOutExpo, "easeInOutExpo", 0.00048828f, 0.5f, 0.9995117f},
                      EaseCase{Ease::easeInCirc, "easeInCirc", 0, 0.1339746f, 1},
                      EaseCase{Ease::easeOutCirc, "easeOutCirc", 0, 0.8660254f, 1},
                      EaseCase{Ease::easeInOutCirc, "easeInOutCirc", 0, 0.5f, 1},
                      EaseCase{Ease::linear, "linear", 0, 0.5f, 1},
                      EaseCase{Ease::spring, "spring", 0, 1.0510497f, 1},
                      EaseCase{Ease::easeInBounce, "easeInBounce", 0, 0.234375f, 1},
                      EaseCase{Ease::easeOutBounce, "easeOutBounce", 0, 0.765625f, 1},
                      EaseCase{Ease::easeInOutBounce, "easeInOutBounce", 0, 0.5f, 1},
                      EaseCase{Ease::easeInBack, "easeInBack", 0, -0.0876975f, 1},
                      EaseCase{Ease::easeOutBack, "easeOutBack", 0, 1.0876975f, 1},
                      EaseCase{Ease::easeInOutBack, "easeInOutBack", 0, 0.5f, 1},
                      EaseCase{Ease::easeInElastic, "easeInElastic", 0, -0.015625f, 1},
                      EaseCase{Ease::easeOutElastic, "easeOutElastic", 0, 1.015625f, 1},
                      EaseCase{Ease::easeInOutElastic, "easeInOutElastic", 0, 0.5f, 1}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return info.param.name; });

TEST(EaseUtilTest, DispatchClampingAndTheOddOnes) {
    // Pins the numbering: linear is kind 21, so reordering the enum would fail here even though
    // the table above would still pass.
    EXPECT_EQ(EaseUtil::Curve(0, 10, 0.3f, static_cast<Ease>(21)), EaseUtil::linear(0, 10, 0.3f));
    // The kinds run from 0 to 31. A number just past either end gives 0 and raises no error.
    EXPECT_EQ(EaseUtil::Curve(0, 10, 0.3f, static_cast<Ease>(32)), 0.0f);
    EXPECT_EQ(EaseUtil::Curve(0, 10, 0.3f, static_cast<Ease>(-1)), 0.0f);
    // The clamp differs by function: linear and spring limit the value to 0 to 1 first, so 1.5
    // ends at 10 and not at 15. A caller that overshoots its time sees the difference with the
    // polynomial curves.
    EXPECT_FLOAT_EQ(EaseUtil::linear(0, 10, 1.5f), 10.0f);      // clamped
    EXPECT_FLOAT_EQ(EaseUtil::linear(0, 10, -1.0f), 0.0f);      // clamped
    EXPECT_FLOAT_EQ(EaseUtil::spring(0, 10, 2.0f), 10.0f);      // clamped
    // 10 * 1.5 * 1.5 = 22.5, well beyond the end value of 10.
    EXPECT_FLOAT_EQ(EaseUtil::easeInQuad(0, 10, 1.5f), 22.5f);  // not clamped
    // The caller's overshoot: with s = 0 the back curve is a plain cubic.
    EXPECT_NEAR(EaseUtil::easeOutBack(0, 1, 0.5f, 0.0f), 0.875f, 1e-6);
    // Punch takes an amplitude and a value. It starts and ends at exactly 0, where the formula
    // alone would leave a rounding remainder at 1.
    EXPECT_FLOAT_EQ(EaseUtil::Punch(1, 0), 0.0f);
    EXPECT_FLOAT_EQ(EaseUtil::Punch(1, 1), 0.0f);
    // 2^-0.75 * sin(0.075 * 2π / 0.3) = 2^-0.75 * sin(π/2)
    EXPECT_NEAR(EaseUtil::Punch(2, 0.075f), 2 * std::pow(2.0f, -0.75f), 1e-5);
    // Angles in degrees. From 350 to 10 the difference is -340, which is turned into +20, and half
    // of that added to 350 gives 360.
    EXPECT_FLOAT_EQ(EaseUtil::clerp(350, 10, 0.5f), 360.0f);  // the short way, not wrapped
    // The other direction: +340 is turned into -20, so the halfway point is 10 - 10 = 0.
    EXPECT_FLOAT_EQ(EaseUtil::clerp(10, 350, 0.5f), 0.0f);
    // A difference of 90 is already the short way, so this is plain interpolation: 10 + 45.
    EXPECT_FLOAT_EQ(EaseUtil::clerp(10, 100, 0.5f), 55.0f);
}

// GetTimeShort's second argument limits how many units are shown, largest first. 3725 seconds is 1
// hour, 2 minutes and 5 seconds, so a limit of 2 drops the seconds and does not round them.
// Nothing to show, a limit of 0 or a negative duration all come out as zero seconds.
TEST(TimeUtilTest, DurationTexts) {
    // The texts are computed while the table is built, which lets functions with different
    // arguments share one loop.
    struct Case {
        std::string text, expected;
    } cases[] = {
        {TimeUtil::GetTimeShort(3725, 2), "1时2分"},
        {TimeUtil::GetTimeShort(3725, 3), "1时2分5秒"},
        {TimeUtil::GetTimeShort(90061, 4), "1天1时1分1秒"},
        {TimeUtil::GetTimeShort(59, 1), "59秒"},
        {TimeUtil::GetTimeShort(0, 3), "0秒"},
        {TimeUtil::GetTimeShort(3600, 1), "1时"},
        {TimeUtil::GetTimeShort(61, 2), "1分1秒"},
        {TimeUtil::GetTimeShort(1, 1), "1秒"},
        {TimeUtil::GetTimeShort(100, 0), "0秒"},
        {TimeUtil::GetTimeShort(-5, 2), "0秒"},
        {TimeUtil::GetTimeShort(3601, 2), "1时1秒"},  // a unit not reached uses no place
        {TimeUtil::SecondToMinute(125), "2:05"},
        {TimeUtil::SecondToMinute(59), "0:59"},
        {TimeUtil::SecondToHourString(5400), "1:30"},
        {TimeUtil::MsToHourString(5400000), "1:30"},
        {TimeUtil::SecondToHourMinSecString(3725), "01:02:05"},
        {TimeUtil::SecondToHourMinSecString(360000), "100:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
    // These two take milliseconds, whatever their names say: 7200000 / 3600000 = 2 hours.
    EXPECT_EQ(TimeUtil::SecondToHour(7200000), 2);
    // 150000 ms is two and a half minutes, and the half is dropped.
    EXPECT_EQ(TimeUtil::SecondToMinuteInt(150000), 2);
    // Rounding down would give -1 here.
    EXPECT_EQ(TimeUtil::SecondToHour(-3599999), 0);  // cut toward zero
}

// GetTime counts seconds as if the local wall clock were UTC, so it differs from std::time by the
// zone's offset. It can't be compared directly with a true epoch value.
TEST(TimeUtilTest, TheLocalClockInSecondsWithoutAZone) {
    const int64_t utc = static_cast<int64_t>(std::time(nullptr));
    const int64_t local = TimeUtil::GetTime();
    // The 15 hours cover the largest zone offset in use, and the 5 seconds cover the time between
    // the two clock readings.
    EXPECT_LE(std::llabs(local - utc), 15 * 3600 + 5);  // a zone offset at most
    // The text form reads the clock again, so the two may be a second or so apart.
    EXPECT_NEAR(std::stoll(TimeUtil::GetTimeStr()), local, 2);
}

// Date layouts are read and written with the current culture's names; the test fixes English.
class TimeLayoutTest : public ::testing::Test {
protected:
    // ICU's default locale belongs to the whole process. It is saved before anything can fail,
    // because GoogleTest still runs TearDown after a fatal failure here and would then restore it
    // correctly; the test body is skipped in that case.
    void SetUp() override {
        saved = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        // Month and day names in later tests depend on this being put back.
        icu::Locale::setDefault(saved, status);
    }
    icu::Locale saved;
};

TEST_F(TimeLayoutTest, TextsAndTheirParseBack) {
    // The seconds are text because both functions under test exchange them as strings. Formats may
    // hold literal text, either in quotes like 'at' or after a backslash like \h.
    struct Case {
        const char* text;
        const char* format;
        const char* seconds;
    } cases[] = {
        {"2024-03-05 06:07:08", "yyyy-MM-dd HH:mm:ss", "1709618828"},
        {"1970-01-01 00:00:00", "yyyy-MM-dd HH:mm:ss", "0"},
        {"1969-12-31 23:59:59", "yyyy-MM-dd HH:mm:ss", "-1"},
        {"2024/03/05", "yyyy/MM/dd", "1709596800"},
        {"Tue, 05 Mar 2024 6:07 AM", "ddd, dd MMM yyyy h:mm tt", "1709618820"},
        {"05.03.2024 at 06h", "dd.MM.yyyy 'at' HH\\h", "1709618400"},
        {"0001-01-01 00:00:00", "yyyy-MM-dd HH:mm:ss", "-62135596800"},
        {"9999-12-31 23:59:59", "yyyy-MM-dd HH:mm:ss", "253402300799"},
    };
    // Each row is checked both ways, so its format must carry everything the seconds say. Parts a
    // layout lacks count as zero: a bare date means midnight, and 6:07 without seconds gives
    // 1709618820, which is 8 less than the first row. No zone is applied, as the start of 1970
    // must give 0. The last two rows are the first and last second of the supported range.
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtil::GetTimeForStr(c.text, c.format), c.seconds) << c.text;
        EXPECT_EQ(TimeUtil::GetStrForTime(c.seconds, c.format), c.text) << c.seconds;
    }
}

TEST_F(TimeLayoutTest, FailuresAreRaised) {
    const char* layout = "yyyy-MM-dd HH:mm:ss";
    // The text must match the whole layout: a missing time is refused, and so is anything left
    // over after the seconds.
    EXPECT_THROW(TimeUtil::GetTimeForStr("2024-03-05", layout), std::invalid_argument);
    EXPECT_THROW(TimeUtil::GetTimeForStr("2024-03-05 06:07:08 extra", layout),
                 std::invalid_argument);
    // The shape is right here, but there is no month 13.
    EXPECT_THROW(TimeUtil::GetTimeForStr("2024-13-05 06:07:08", layout), std::invalid_argument);
    EXPECT_THROW(TimeUtil::GetTimeForStr("", layout), std::invalid_argument);
    EXPECT_THROW(TimeUtil::GetStrForTime("12a", layout), std::invalid_argument);
    EXPECT_THROW(TimeUtil::GetStrForTime("", layout), std::invalid_argument);
    // This number doesn't fit in 64 bits, so it already fails as text and is reported as an
    // invalid argument.
    EXPECT_THROW(TimeUtil::GetStrForTime("99999999999999999999", layout), std::invalid_argument);
    // One second past the end of the year 9999. The number itself is readable, so the error is
    // out_of_range; the next line does the same one second before the year 1.
    EXPECT_THROW(TimeUtil::GetStrForTime("253402300800", layout), std::out_of_range);
    EXPECT_THROW(TimeUtil::GetStrForTime("-62135596801", layout), std::out_of_range);
}

// Adds nothing to the base fixture; the name groups the script table tests. Each step pairs a Lua
// chunk with the error text it looks for, and globals set by a first step, such as E, are used by
// the later ones.
class UtilityTablesLuaTest : public scenelua::SceneLuaTest {};

// Compares the script table with Util's own functions where it can, so the two can't drift apart
// unnoticed. IsNumeric accepts Arabic-Indic digits, as it does in C++.
TEST_F(UtilityTablesLuaTest, EncryptUtilIsUtilsCodecAndDigests) {
    kiln::test::TempDir dir("kiln-encrypt-");
    dir.Write("f.txt", "abc");
    // The path is pasted into single-quoted Lua text, so a quote or backslash in it would change
    // the chunk.
    const std::string file = dir.File("f.txt").string();
    RunSteps({
        {"E = Core.Utilities.EncryptUtil; assert(E.New() ~= nil)", ""},
        {"assert(E.Encode('héllo') == Util.Encode('héllo') and E.Encode('hi') == 'aGk=')", ""},
        {"assert(E.Decode('aGk=') == 'hi' and E.Encode('') == '')", ""},
        {"E.Decode('%%%%')", "Base64: invalid character"},
        {"assert(E.IsNumeric('123') and E.IsNumeric('١٢') and not E.IsNumeric(''))", ""},
        {"assert(E.md5('abc') == '900150983cd24fb0d6963f7d28e17f72')", ""},
        {"assert(E.HashToMD5Hex('abc') == E.md5('abc'))", ""},
        {"assert(E.md5file('" + file + "') == '900150983cd24fb0d6963f7d28e17f72')", ""},
        {"E.md5file('" + file + ".none')", "md5file() fail, error:"},
        {"E.md5(nil, 1)", "invalid arguments to method: Core.Utilities.EncryptUtil.md5"},
    });
}

// The two Long functions read the same text differently: '10' is 10 in MathUtil and 16 in Util, so
// one can't stand in for the other. MathUtil also takes signs, surrounding spaces and booleans,
// and rounds halves to the even number.
TEST_F(UtilityTablesLuaTest, MathUtilLongIsDecimalWhereUtilLongIsHexadecimal) {
    // Failures come in three kinds: text that isn't a number, a value outside the type's range,
    // and arguments that match no overload. Random picks its form by its arguments: 1 and 3 give
    // only 1 or 2, while fractional bounds give a fraction between them.
    RunSteps({
        {"M = Core.Utilities.MathUtil; assert(M.New() ~= nil)", ""},
        {"assert(M.Long('10') == 10 and Util.Long('10') == 16)", ""},
        {"assert(M.Long(' -42 ') == -42 and M.Long('+7') == 7)", ""},
        {"assert(M.Long(2.5) == 2 and M.Long(3.5) == 4 and M.Long(-2.5) == -2)", ""},
        {"assert(M.Long(true) == 1 and M.Long(false) == 0)", ""},
        {"M.Long('ff')", "Long: input string was not in a correct format"},
        {"M.Long('99999999999999999999')", "Long: value was either too large or too small"},
        {"M.Long(1e300)", "Long: value was either too large or too small"},
        {"assert(M.Int(2.5) == 2 and M.Int(3.5) == 4 and M.Int('12') == 12)", ""},
        {"assert(M.Int(true) == 1 and M.Float(false) == 0)", ""},
        {"assert(math.abs(M.Float(1.23456) - 1.23) < 1e-6 and M.Float('2.5') == 2.5)", ""},
        {"M.Int('x')", "Int: input string was not in a correct format"},
        {"for i = 1, 50 do local r = M.Random(1, 3); assert(r == 1 or r == 2) end", ""},
        {"for i = 1, 50 do local r = M.Random(0.5, 0.75); assert(r >= 0.5 and r <= 0.75) end", ""},
        {"assert(M.IsNumeric('42') and not M.IsNumeric('4a'))", ""},
        {"M.Random('a', 'b')", "invalid arguments to method: Core.Utilities.MathUtil.Random"},
    });
}

TEST_F(UtilityTablesLuaTest, OSUtilClearsMemoryAndReportsTheNetwork) {
    using kiln::engine::Application;
    // The engine's reachability and its two counters are shared by the process, so the first is
    // saved and the counters are compared with their earlier values, not with fixed numbers.
    const auto savedReachability = Application::InternetReachability();
    const int unloadsBefore = kiln::engine::Resources::UnloadUnusedAssetsCount();
    const int collectionsBefore = kiln::engine::GC::CollectionCount();
    // Carrier data is the state that tells the two properties apart: the network is available, but
    // it isn't Wi-Fi.
    Application::SetInternetReachability(
        kiln::engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    RunSteps({
        {"O = Core.Utilities.OSUtil; assert(O.New() ~= nil)", ""},
        {"O.ClearMemory()", ""},
        {"assert(O.NetAvailable == true and O.IsWifi == false)", ""},
        {"assert(O.NetAvailable == Util.NetAvailable and O.IsWifi == Util.IsWifi)", ""},
        {"O.IsWifi = true", "attempt to assign read-only variable Core.Utilities.OSUtil.IsWifi"},
    });
    // The single ClearMemory step must unload unused assets once and collect once, so an extra
    // call in the steps above would break both counts.
    EXPECT_EQ(kiln::engine::Resources::UnloadUnusedAssetsCount(), unloadsBefore + 1);
    EXPECT_EQ(kiln::engine::GC::CollectionCount(), collectionsBefore + 1);
    Application::SetInternetReachability(kiln::engine::NetworkReachability::NotReachable);
    // O is still set from the steps above, and its properties are read anew each time, so they
    // follow the change just made.
    EXPECT_EQ(Run("assert(O.NetAvailable == false and O.IsWifi == false)"), "");
    // A failed EXPECT doesn't leave the function, so this line is still reached after one.
    Application::SetInternetReachability(savedReachability);
}

}  // namespace
