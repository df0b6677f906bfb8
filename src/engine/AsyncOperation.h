#pragma once

#include <concepts>

namespace kiln::engine {

/// Anything a routine can wait for: it tells whether it is done and how far it has got (0..1).
/// Web requests, bundle loads and scene loads made elsewhere satisfy this without a common base.
template <class T>
concept AsyncOperationLike = requires(const T& op) {
    { op.IsDone() } -> std::convertible_to<bool>;
    { op.GetProgress() } -> std::convertible_to<float>;
};

/// A small base for operations the engine makes: the owner sets progress and completion.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const { return m_done; }
    virtual float GetProgress() const { return m_done ? 1.0f : m_progress; }
    /// Sets the progress (0..1) of an unfinished operation.
    void SetProgress(float progress) { m_progress = progress; }
    /// Marks the operation done (progress 1).
    void SetDone() {
        m_done = true;
        m_progress = 1.0f;
    }

private:
    bool m_done = false;
    float m_progress = 0.0f;
};

}  // namespace kiln::engine
