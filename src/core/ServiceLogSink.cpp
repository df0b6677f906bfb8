#include "core/ServiceLogSink.h"

#include <cstdio>

namespace Core {

void ServiceLogSink::Set(Function function) {
    std::lock_guard lock(_mutex);
    _function = std::move(function);
}

void ServiceLogSink::Write(int level, const std::string& text) const {
    Function function;
    {
        std::lock_guard lock(_mutex);
        function = _function;
    }
    if (function) {
        function(level, text);
    } else {
        WriteToStderr(level, text);
    }
}

void ServiceLogSink::WriteToStderr(int level, const std::string& text) {
    const char* kind = level >= kError ? "error" : level == kWarning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %s\n", kind, text.c_str());
}

}  // namespace Core
