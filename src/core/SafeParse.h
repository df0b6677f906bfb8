#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CommonComponent {

// Parse-with-default: each operation stores the parsed value and returns true, or stores the
// default and returns false. Numbers may have blanks (white space) around them; the signed
// types and floats take an optional '+' or '-'; floats read '.' decimals with an optional
// exponent (the invariant culture). Booleans are "True" or "False" in any case.
class SafeParse {
public:
    static bool ParseToInt(std::string_view text, int32_t defaultValue, int32_t& out);
    static bool ParseToUint(std::string_view text, uint32_t defaultValue, uint32_t& out);
    static bool ParseToFloat(std::string_view text, float defaultValue, float& out);
    static bool ParseToBool(std::string_view text, bool defaultValue, bool& out);
    static bool ParseToInt64(std::string_view text, int64_t defaultValue, int64_t& out);
    static bool ParseToUint64(std::string_view text, uint64_t defaultValue, uint64_t& out);

    // An enumeration value of T by its name, from the table of T's names; the case is ignored
    // when asked. Blanks around the name are allowed.
    template <class T>
    static bool ParseToEnum(std::string_view text, bool ignoreCase, T defaultValue, T& out,
                            const std::vector<std::pair<std::string_view, T>>& names) {
        const std::string_view name = Trim(text);
        for (const auto& [n, value] : names) {
            if (ignoreCase ? EqualsIgnoreCase(n, name) : n == name) {
                out = value;
                return true;
            }
        }
        out = defaultValue;
        return false;
    }

private:
    static std::string_view Trim(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace CommonComponent
