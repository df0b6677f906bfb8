#include "core/StringUtil.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::string StringUtil::ClockText(char msSeparator) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d%c%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, msSeparator, ms);
    return buf;
}
