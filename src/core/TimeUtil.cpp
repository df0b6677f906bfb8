/*
 * Converts second counts to display texts, and dates in custom layouts to second counts and back.
 * The duration texts are plain integer arithmetic. Both date conversions go through the same ICU
 * setup: the layout is translated into an ICU pattern and bound to a calendar fixed to GMT, so
 * parsing and formatting apply no zone offset. The current local clock time is counted the same
 * way, which makes the results comparable. Nothing is kept between calls.
 */
#include "core/TimeUtil.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace Core::Utilities {

namespace {

// At least two digits, the sign in front ("-05").
std::string D2(long long v) {
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest long long,
    // whose positive counterpart does not fit the signed type.
    const unsigned long long magnitude =
        v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

// Years 1 to 9999 of the proleptic Gregorian calendar, in seconds since 1970.
constexpr int64_t kFirstSecond = -62135596800LL;
constexpr int64_t kLastSecond = 253402300799LL;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Quotes text for an ICU pattern, where an apostrophe inside quotes is written twice: o'clock
// becomes 'o''clock'. Empty text adds nothing, because a bare pair of quotes would mean an
// apostrophe.
void AppendLiteral(std::string& out, const std::string& text) {
    if (text.empty()) return;
    out += '\'';
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
}

// A formatter for the layout in the current culture, on a proleptic Gregorian calendar in UTC
// (so that the fields are the seconds since 1970-01-01 00:00:00 without a time zone).
std::unique_ptr<icu::SimpleDateFormat> MakeFormatter(const std::string& format) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale& locale = icu::Locale::getDefault();
    const icu::UnicodeString pattern =
        icu::UnicodeString::fromUTF8(TimeUtil::ToFormatterPattern(format));
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        throw std::invalid_argument("TimeUtil: the layout \"" + format +
                                    "\" is not valid: " + u_errorName(status));
    // The calendar takes ownership of the time zone, so the shared GMT object is cloned.
    icu::Calendar* calendar =
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status);
    if (U_FAILURE(status) || !calendar)
        throw std::runtime_error(std::string("TimeUtil: no calendar: ") + u_errorName(status));
    // Moves the switch from the Julian calendar before any usable date. A locale calendar that is
    // not derived from the Gregorian one is left as it is.
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar))
        gregorian->setGregorianChange(-1.0e300, status);
    formatter->adoptCalendar(calendar);
    // Rejects fields such as month 13 instead of rolling them over. The setting is also passed to
    // the calendar, so it has to follow adoptCalendar.
    formatter->setLenient(false);
    return formatter;
}

}  // namespace

std::string TimeUtil::GetTimeShort(int time, int len) {
    std::string out;
    long long remaining = time;
    if (len >= 1) {
        const struct {
            int size;
            const char* word;
        } units[] = {{day, str_day}, {hour, str_hour}, {minute, str_min}, {second, str_sec}};
        for (const auto& unit : units) {
            // A unit that is not reached is skipped without using up len: 3605 with len 2 gives 1
            // hour and 5 seconds. A negative time reaches no unit and ends as the zero text.
            if (remaining < unit.size) continue;
            const long long count = remaining / unit.size;
            out += std::to_string(count) + unit.word;
            remaining -= count * unit.size;
            if (--len == 0) break;
        }
    }
    return out.empty() ? std::string(str_zsec) : out;
}

std::string TimeUtil::SecondToMinute(int time) {
    return std::to_string(time / 60) + ":" + D2(time % 60);
}

std::string TimeUtil::SecondToHourString(int s) {
    return std::to_string(s / 3600) + ":" + D2(s % 3600 / 60);
}

std::string TimeUtil::MsToHourString(int ms) {
    return std::to_string(ms / 3600000) + ":" + D2(ms % 3600000 / 60000);
}

// Hours are not wrapped at a day: 90000 gives "25:00:00".
std::string TimeUtil::SecondToHourMinSecString(int s) {
    return D2(s / 3600) + ":" + D2(s % 3600 / 60) + ":" + D2(s % 60);
}

// timegm reads the local clock's fields as if they were UTC. At 08:00 local time in a zone eight
// hours ahead, the result is 28800 more than the real UTC count.
int64_t TimeUtil::GetTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(timegm(&local));
}

std::string TimeUtil::GetTimeStr() {
    return std::to_string(GetTime());
}

std::string TimeUtil::ToFormatterPattern(const std::string& format) {
    std::string out;
    std::string literal;
    // Literal characters are gathered and quoted as one piece. Quoting neighbours separately would
    // give 'a''b', which ICU reads as a'b.
    auto flush = [&] {
        AppendLiteral(out, literal);
        literal.clear();
    };
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const size_t close = format.find(c, i + 1);
            // An unclosed quote runs to the end of the layout.
            const size_t endAt = close == std::string::npos ? format.size() : close;
            literal += format.substr(i + 1, endAt - i - 1);
            i = close == std::string::npos ? format.size() : close + 1;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < format.size()) literal += format[i + 1];
            i += 2;
            continue;
        }
        if (c == '%') {  // a one-letter layout marker
            ++i;
            continue;
        }
        // The length of the run picks the form: "dd" stays the day of the month, "ddd" becomes the
        // short weekday name EEE.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        std::string token;
        switch (c) {
            case 'y':
            case 'M':
            case 'H':
            case 'h':
            case 'm':
            case 's':
                token.assign(run, c);
                break;
            case 'd':
                token = run <= 2 ? std::string(run, 'd') : run == 3 ? "EEE" : "EEEE";
                break;
            case 'f':
            case 'F':
                token.assign(run, 'S');
                break;
            case 't':
                token = "a";
                break;
            case 'g':
                token = "G";
                break;
            case 'z':
                token = run >= 3 ? "xxx" : "x";
                break;
            case 'K':
                token = "xxx";
                break;
            default:
                break;
        }
        if (!token.empty()) {
            flush();
            out += token;
        } else if (IsLetter(c) || c == '\'') {
            literal.append(run, c);
        } else {
            // Separators and other signs are literal in both languages.
            flush();
            out.append(run, c);
        }
        i += run;
    }
    flush();
    return out;
}

std::string TimeUtil::GetTimeForStr(const std::string& str, const std::string& format) {
    auto formatter = MakeFormatter(format);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(str);
    icu::ParsePosition position(0);
    const UDate date = formatter->parse(text, position);
    // parse does not throw and may stop early, so leftover text counts as a failure too:
    // "2024-01-02x" in yyyy-MM-dd stops at index 10 of 11.
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length())
        throw std::invalid_argument("TimeUtil.GetTimeForStr: \"" + str +
                                    "\" is not a date in the layout \"" + format + "\"");
    return std::to_string(static_cast<int64_t>(std::trunc(date / 1000.0)));
}

std::string TimeUtil::GetStrForTime(const std::string& str, const std::string& format) {
    int64_t seconds = 0;
    const char* first = str.data();
    const char* last = str.data() + str.size();
    while (first != last && (*first == ' ' || *first == '\t')) ++first;
    while (last != first && (last[-1] == ' ' || last[-1] == '\t')) --last;
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, seconds);
    if (first == last || r.ec != std::errc() || r.ptr != last)
        throw std::invalid_argument("TimeUtil.GetStrForTime: \"" + str +
                                    "\" is not a 64-bit integer");
    // The check also keeps the product with 1000 below small enough for a double to hold exactly.
    if (seconds < kFirstSecond || seconds > kLastSecond)
        throw std::out_of_range("TimeUtil.GetStrForTime: " + str +
                                " seconds leave the calendar's range");
    auto formatter = MakeFormatter(format);
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(seconds) * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace Core::Utilities
