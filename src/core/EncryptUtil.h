#pragma once

#include <string>

namespace Core::Utilities {

// The text codec and digests of Util under a script table of their own; each operation is
// Util's operation of the same name.
class EncryptUtil {
public:
    static std::string Encode(const std::string& message);
    static std::string Decode(const std::string& message);
    static bool IsNumeric(const std::string& str);
    static std::string HashToMD5Hex(const std::string& sourceStr);
    static std::string md5(const std::string& source);
    static std::string md5file(const std::string& file);
};

}  // namespace Core::Utilities
