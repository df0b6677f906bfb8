#pragma once

#include <cstdint>
#include <string>

namespace Core::Utilities {

// Duration texts with Chinese unit words, and second counts since 1970-01-01 00:00:00 read
// without a time zone (compared with local clock times). Stateless; any thread.
class TimeUtil {
public:
    static constexpr float ONE_MS_IN_SECOND = 0.001f;
    static constexpr int MILLISECOND = 1000;
    static constexpr int SECOND = 60;
    static constexpr int MINUTE = 60;
    static constexpr int HOUR = 24;
    static constexpr int second = 1;
    static constexpr int minute = 60;
    static constexpr int hour = 3600;
    static constexpr int day = 86400;
    static constexpr int week = 604800;
    static constexpr int month = 2592000;  // 30 days
    static constexpr int year = 31536000;  // 365 days
    static constexpr const char* str_day = "天";
    static constexpr const char* str_hour = "时";
    static constexpr const char* str_min = "分";
    static constexpr const char* str_sec = "秒";
    static constexpr const char* str_zsec = "0秒";

    // `time` seconds with at most `len` of the units day, hour, minute and second that it
    // reaches ("1时2分" for 3725 and 2); "0秒" when nothing is shown.
    static std::string GetTimeShort(int time, int len);
    // minutes ":" seconds as two digits (125 -> "2:05").
    static std::string SecondToMinute(int time);
    // hours ":" minutes within the hour as two digits (5400 -> "1:30").
    static std::string SecondToHourString(int s);
    // The same for milliseconds.
    static std::string MsToHourString(int ms);
    // "HH:MM:SS", each at least two digits (3725 -> "01:02:05").
    static std::string SecondToHourMinSecString(int s);
    // Milliseconds to whole hours / whole minutes.
    static int SecondToHour(int ms) { return ms / 3600000; }
    static int SecondToMinuteInt(int ms) { return ms / 60000; }

    // Whole seconds from 1970-01-01 00:00:00 to the local clock time now.
    static int64_t GetTime();
    static std::string GetTimeStr();
    // `str` read as a date and time in exactly the layout `format` (the custom date layout
    // letters yyyy, MM, dd, HH, hh, mm, ss, fff, tt, ddd, MMM, ...; the current culture's
    // names), as seconds since 1970-01-01 00:00:00 in decimal. std::invalid_argument when `str`
    // does not match.
    static std::string GetTimeForStr(const std::string& str, const std::string& format);
    // `str` read as a decimal 64-bit count of seconds; 1970-01-01 00:00:00 plus that many
    // seconds, written in the layout `format`. std::invalid_argument for a text that is no
    // 64-bit integer, std::out_of_range for a date outside the years 1 to 9999.
    static std::string GetStrForTime(const std::string& str, const std::string& format);

    // The layout letters above in the pattern language of the date formatter.
    static std::string ToFormatterPattern(const std::string& format);
};

}  // namespace Core::Utilities
