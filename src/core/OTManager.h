#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/IOTManager.h"

namespace Core::Manager {

// The table of display texts that the scripts load from key=value text assets and read by key.
//
// Asset text: "//" starts a comment up to the end of its line; the comment takes the white space
// before it and every white space after it (blank lines too) with it, and cuts the text into
// pieces that are read one by one. In a piece, a key is a run of word characters (letters of any
// script, combining marks, decimal digits, '_') directly followed by '='; its value runs to the
// next key or the end of the piece. Tabs and line breaks are removed from values, then every
// backslash + 'n' becomes a line break. Text before the first key of a piece is ignored.
//
// There is one table, instance(); it is used on the main thread only.
class OTManager final : public IOTManager {
public:
    static constexpr const char* kNewError = "Error: Please use instance to get OTManager.";
    static constexpr const char* kDefaultTag = "CONFIG";
    static constexpr const char* kDefaultName = "OT";

    static OTManager& instance();

    OTManager(const OTManager&) = delete;
    OTManager& operator=(const OTManager&) = delete;

    bool ContainsOT(const std::string& key) const;
    // Adds one pair; an existing key keeps its text and the duplicate is logged as an error.
    void AddOT(const std::string& key, const std::string& value);
    // Parses a whole asset text; repeated keys take the later value.
    void AddOT(std::string_view text);
    void Clear();
    // Reads the text asset tag + "/" + name through the resource facade and parses it; a missing
    // asset leaves the table as it was.
    void LoadOT(const std::string& tag, const std::string& name);
    void LoadDefaultOT();
    // "#d" (d from 1 to 9) becomes argument d; a placeholder without such an argument stays as
    // it is. With no arguments the stored text comes back unchanged.
    std::string GetOT(const std::string& key, const std::vector<std::string>& args) override;
    static std::string Get(const std::string& key, const std::vector<std::string>& args);

    size_t Count() const { return _text.size(); }

    // The (key, value) pairs of an asset text in file order, as AddOT(text) reads them.
    static std::vector<std::pair<std::string, std::string>> Parse(std::string_view text);

private:
    OTManager() = default;

    std::unordered_map<std::string, std::string> _text;
};

}  // namespace Core::Manager
