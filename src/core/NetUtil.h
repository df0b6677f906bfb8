#pragma once

#include <string>

namespace Core {

// Local address lookup.
class NetUtil {
public:
    // The text form of the last IPv4 address that a lookup of the local host's own name gives;
    // "" when there is none.
    static std::string GetAddressIP();
};

}  // namespace Core
