#pragma once

#include <string>
#include <utility>
#include <vector>

// A small persistent key-value store for the scripts: texts by text keys, kept in
// "User/user_config.bytes" under the persistent data folder and loaded on first use.
//
// The file is an int32 little-endian byte count followed by that many UTF-8 bytes: the entries
// joined with ",", each key + ":" + value, in the order keys were first added. Bytes after the
// counted text (left by older writers that did not truncate) are ignored. So that keys and
// values may hold "," and ":", those two and "%" are written as "%2C", "%3A" and "%25"; a reader
// turns exactly these three back and leaves every other "%" as it is, so files without them
// read as before. Saving replaces the file whole. A damaged file (a count that is negative or
// past the file's end) reads as an empty store, with an error logged. Main thread only.
class UserConfig {
public:
    static constexpr const char* dbPath = "/User/user_config.bytes";

    // The store, made and loaded on first call.
    static UserConfig* GetInstance();
    // Drops the store, so that the next GetInstance loads the file again (a full restart of
    // the shell, tests).
    static void ResetInstance();

    // The value of `key`, or the empty text when absent.
    std::string GetValue(const std::string& key) const;
    // Replaces the value of an existing key or adds the key at the end.
    void SetConfig(const std::string& key, const std::string& value);
    // Writes the whole store to the file; false when it could not be written (logged).
    bool Save() const;

    // The entries in their order.
    const std::vector<std::pair<std::string, std::string>>& configDic() const { return _entries; }

    // The file's text for these entries, and back (first occurrence of a key wins; pieces
    // without exactly one ":" are dropped).
    static std::string Join(const std::vector<std::pair<std::string, std::string>>& entries);
    static std::vector<std::pair<std::string, std::string>> Split(const std::string& text);

private:
    UserConfig() = default;
    void Load();

    std::vector<std::pair<std::string, std::string>> _entries;
};
