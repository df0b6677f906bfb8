/*
 * Captures log output by swapping the logger's sink for a lambda that appends to a locked list,
 * while the queries work on copies of that list. The logger's level and sink are shared by the
 * whole process, so a capture affects every thread that logs.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/Logger.h"

namespace kiln::test {

// Routes the logger's sink into a list for the lifetime of the object and restores the
// default sink and level afterwards.
class CapturedLog {
public:
    explicit CapturedLog(Logger::LogLevel level = Logger::LogLevel::DEBUG)
        : _savedLevel(Logger::level.load()) {
        Logger::level = level;
        Logger::SetSink([this](Logger::LogType type, const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.emplace_back(type, line);
        });
    }
    ~CapturedLog() {
        // The sink's lambda holds `this`, so it is taken out before the members it writes to are
        // destroyed.
        Logger::ResetSink();
        Logger::level = _savedLevel;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::pair<Logger::LogType, std::string>> Lines() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    size_t Count() const { return Lines().size(); }
    size_t Count(Logger::LogType type) const {
        size_t n = 0;
        // Lines() locks and returns a copy, so the scan runs unlocked; holding _mutex here as well
        // would deadlock.
        for (const auto& l : Lines())
            if (l.first == type) ++n;
        return n;
    }
    // Whether some line contains `text`.
    bool Contains(const std::string& text) const {
        for (const auto& l : Lines())
            if (l.second.find(text) != std::string::npos) return true;
        return false;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<Logger::LogType, std::string>> _lines;
    Logger::LogLevel _savedLevel;
};

}  // namespace kiln::test
