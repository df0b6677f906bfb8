#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace kiln::engine {

// The outcome of a bundle operation: a value, or an error text that says what went wrong and
// where. Damaged input is an expected failure, so it is reported this way and never thrown.
template <typename T>
class BundleResult {
public:
    using ValueType = T;

    BundleResult(T value) : m_value(std::move(value)) {}

    static BundleResult Failure(std::string error) {
        BundleResult result;
        result.m_error = std::move(error);
        return result;
    }

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }

    // The value; calling this on a failure is a programming error and throws.
    T& Value() {
        if (!m_value) throw std::logic_error("BundleResult::Value on a failure: " + m_error);
        return *m_value;
    }
    const T& Value() const {
        if (!m_value) throw std::logic_error("BundleResult::Value on a failure: " + m_error);
        return *m_value;
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }

    const std::string& Error() const { return m_error; }

private:
    BundleResult() = default;

    std::optional<T> m_value;
    std::string m_error;
};

// The outcome of an operation that gives no value.
class BundleStatus {
public:
    BundleStatus() = default;

    static BundleStatus Failure(std::string error) {
        BundleStatus status;
        status.m_failed = true;
        status.m_error = std::move(error);
        return status;
    }

    template <typename T>
    static BundleStatus From(const BundleResult<T>& result) {
        return result.Ok() ? BundleStatus() : Failure(result.Error());
    }

    bool Ok() const { return !m_failed; }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return m_error; }

private:
    bool m_failed = false;
    std::string m_error;
};

}  // namespace kiln::engine
