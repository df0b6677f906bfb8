#pragma once

#include <string>
#include <vector>

namespace Core::Manager {

// A source of display texts by key with numbered placeholders.
class IOTManager {
public:
    virtual ~IOTManager() = default;
    // The key's text with "#1".."#9" filled from `args`; "" for a missing key.
    virtual std::string GetOT(const std::string& key, const std::vector<std::string>& args) = 0;
};

}  // namespace Core::Manager
