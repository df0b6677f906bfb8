/*
 * Keeps an ordered list of key and value texts in memory, loaded from one file when the instance
 * is first asked for. Keys and values are escaped before joining, so the file text can be split at
 * its separators first and the pieces decoded afterwards. Changes stay in memory until Save writes
 * the whole list.
 */
#include "core/UserConfig.h"

#include <memory>

#include "core/IOStream.h"
#include "core/Logger.h"
#include "core/StringUtil.h"

namespace {

// Owns the single instance. Pointers handed out by GetInstance dangle once ResetInstance has run.
std::unique_ptr<UserConfig>& TheStore() {
    static std::unique_ptr<UserConfig> store;
    return store;
}

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The percent sign must be escaped as well: a key holding the text "%2C" is written
        // "%252C", and would otherwise come back as a comma.
        if (c == '%')
            out += "%25";
        else if (c == ',')
            out += "%2C";
        else if (c == ':')
            out += "%3A";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const char a = text[i + 1];
            // Setting this bit turns 'C' into 'c' and leaves '5' unchanged, since the digit
            // already has it.
            const char b = static_cast<char>(text[i + 2] | 0x20);  // lower case
            if (a == '2' && b == '5') {
                out += '%';
                i += 2;
                continue;
            }
            if (a == '2' && b == 'c') {
                out += ',';
                i += 2;
                continue;
            }
            if (a == '3' && b == 'a') {
                out += ':';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

UserConfig* UserConfig::GetInstance() {
    if (!TheStore()) {
        TheStore().reset(new UserConfig());
        TheStore()->Load();
    }
    return TheStore().get();
}

void UserConfig::ResetInstance() {
    TheStore().reset();
}

std::string UserConfig::Join(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    for (const auto& [key, value] : entries) {
        if (!text.empty()) text += ',';
        text += Escape(key) + ":" + Escape(value);
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> UserConfig::Split(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (text.empty()) return entries;
    for (const std::string& piece : StringUtil::Split(text, ',')) {
        const std::vector<std::string> parts = StringUtil::Split(piece, ':');
        // "a:1,b,c:2" keeps a and c; the piece without a colon is skipped.
        if (parts.size() != 2) continue;
        std::string key = Unescape(parts[0]);
        // Keeps keys unique, as SetConfig does, so a lookup has one possible answer.
        bool known = false;
        for (const auto& e : entries) known = known || e.first == key;
        if (!known) entries.emplace_back(std::move(key), Unescape(parts[1]));
    }
    return entries;
}

void UserConfig::Load() {
    _entries.clear();
    std::unique_ptr<IOStream> stream =
        IOStream::OpenStream(dbPath, IOStream::FileMode::OpenOrCreate);
    if (!stream) return;
    const std::string text = stream->ReadString();
    const bool damaged = stream->Damaged();
    stream->Close();
    if (damaged) {
        Logger::LogError("UserConfig: the file " + stream->GetPath() +
                         " is damaged (its byte count does not fit the file); starting empty");
        // The list was cleared above and stays empty; a later Save replaces the damaged file.
        return;
    }
    _entries = Split(text);
}

std::string UserConfig::GetValue(const std::string& key) const {
    for (const auto& [k, v] : _entries)
        if (k == key) return v;
    return {};
}

void UserConfig::SetConfig(const std::string& key, const std::string& value) {
    for (auto& [k, v] : _entries)
        if (k == key) {
            v = value;
            return;
        }
    _entries.emplace_back(key, value);
}

bool UserConfig::Save() const {
    return IOStream::WriteStringFile(dbPath, Join(_entries));
}
