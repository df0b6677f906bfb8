#pragma once

#include <cstdint>
#include <string>

namespace kiln::lua {
class Registry;
}

namespace Std {

// A growing text: the general-purpose class that the reflection gateway's CreateInstance2 and
// CreateInstanceWithParameter can make for the scripts (CreateInstance, which makes the shell's
// own classes only, gives null for it). Reached through the gateway; it has no Lua table.
class StringBuilder {
public:
    StringBuilder() = default;
    explicit StringBuilder(std::string text) : m_text(std::move(text)) {}

    StringBuilder* Append(const std::string& text) {
        m_text += text;
        return this;
    }
    StringBuilder* AppendLine(const std::string& text) {
        m_text += text;
        m_text += '\n';
        return this;
    }
    void Clear() { m_text.clear(); }
    std::int32_t Length() const { return static_cast<std::int32_t>(m_text.size()); }
    std::string ToString() const { return m_text; }

    static void RegisterLua(kiln::lua::Registry& registry);

private:
    std::string m_text;
};

}  // namespace Std
