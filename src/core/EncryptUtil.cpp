#include "core/EncryptUtil.h"

#include "core/Util.h"

namespace Core::Utilities {

std::string EncryptUtil::Encode(const std::string& message) {
    return Util::Encode(message);
}
std::string EncryptUtil::Decode(const std::string& message) {
    return Util::Decode(message);
}
bool EncryptUtil::IsNumeric(const std::string& str) {
    return Util::IsNumeric(str);
}
std::string EncryptUtil::HashToMD5Hex(const std::string& sourceStr) {
    return Util::HashToMD5Hex(sourceStr);
}
std::string EncryptUtil::md5(const std::string& source) {
    return Util::md5(source);
}
std::string EncryptUtil::md5file(const std::string& file) {
    return Util::md5file(file);
}

}  // namespace Core::Utilities
