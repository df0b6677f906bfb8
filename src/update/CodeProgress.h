#pragma once

#include <cstdint>
#include <functional>

// Progress receiver that callers may hand to LZMAHelper. The coder's own progress call
// (SetProgress) is left empty; SetProgressPercent forwards to the callback.
class CodeProgress {
public:
    using ProgressDelegate = std::function<void(std::int64_t fileSize, std::int64_t processSize)>;

    explicit CodeProgress(ProgressDelegate progressDelegate)
        : m_ProgressDelegate(std::move(progressDelegate)) {}

    void SetProgress(std::int64_t /*inSize*/, std::int64_t /*outSize*/) {}

    void SetProgressPercent(std::int64_t fileSize, std::int64_t processSize) {
        if (m_ProgressDelegate) m_ProgressDelegate(fileSize, processSize);
    }

private:
    ProgressDelegate m_ProgressDelegate;
};
