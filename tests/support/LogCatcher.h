#pragma once

#include <string>
#include <vector>

#include "engine/Log.h"

namespace kiln::test {

// Collects the engine-log lines delivered to a hook while alive. The engine calls its hooks
// on the main thread only, so the list needs no lock.
class LogCatcher {
public:
    struct Line {
        std::string message, stack;
        kiln::engine::LogType type;
    };
    LogCatcher() {
        m_id = kiln::engine::Log::AddHook(
            [this](const std::string& m, const std::string& s, kiln::engine::LogType t) {
                lines.push_back({m, s, t});
            });
    }
    ~LogCatcher() { kiln::engine::Log::RemoveHook(m_id); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    // Whether some line (of any type) contains `part`.
    bool Has(const std::string& part) const {
        for (auto& l : lines)
            if (l.message.find(part) != std::string::npos) return true;
        return false;
    }
    // Whether some line of this type contains `part`.
    bool Has(kiln::engine::LogType type, const std::string& part) const {
        for (auto& l : lines)
            if (l.type == type && l.message.find(part) != std::string::npos) return true;
        return false;
    }
    // How many lines of this type are exactly `message`.
    int Count(const std::string& message, kiln::engine::LogType type) const {
        int n = 0;
        for (auto& l : lines) n += l.type == type && l.message == message;
        return n;
    }

    std::vector<Line> lines;

private:
    int m_id;
};

}  // namespace kiln::test
