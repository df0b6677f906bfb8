/*
 * Turns JSON text into ActivitySettings and refuses what it does not know. Load reads the file and
 * passes its text to FromJson, which starts from the struct's defaults and overwrites the fields
 * whose keys are present. Small typed readers check each value, and ParsePacks handles the nested
 * "packs" object. They report through Bad, which throws with the key's dotted name, so a bad value
 * gives an error and no half-filled settings.
 */
#include "hostsdk/ActivitySettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace kiln::hostsdk {

namespace {

using json = nlohmann::json;

// Being noreturn, it lets a reader such as ParseOutcome end in a call to it without a return
// value. For a "gameId" given as text the message is: activity settings: "gameId" must be a whole
// number.
[[noreturn]] void Bad(const std::string& key, const std::string& what) {
    throw std::runtime_error("activity settings: \"" + key + "\" " + what);
}

std::string Text(const json& j, const std::string& key) {
    if (!j.is_string()) Bad(key, "must be a text");
    return j.get<std::string>();
}

// Reads as 64 bits first, so the range check sees the value before it is narrowed: 2147483648 is
// refused, not wrapped. 3.0 is refused too, as JSON keeps it as a floating-point number.
int32_t Int(const json& j, const std::string& key) {
    if (!j.is_number_integer()) Bad(key, "must be a whole number");
    const int64_t v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) Bad(key, "is out of range");
    return static_cast<int32_t>(v);
}

// The type test comes first because get<double>() throws the JSON library's own error, without the
// key, on a value that is not a number. Both 0 and 3600 are accepted.
double Seconds(const json& j, const std::string& key) {
    if (!j.is_number() || j.get<double>() < 0 || j.get<double>() > 3600)
        Bad(key, "must be a number of seconds from 0 to 3600");
    return j.get<double>();
}

// The cancel flag tells whether "cancel" is a valid answer for this key: it is for "login" and not
// for "purchase". The error text lists the choices to match.
ActivitySettings::Outcome ParseOutcome(const json& j, const std::string& key, bool cancel) {
    const std::string v = Text(j, key);
    if (v == "success") return ActivitySettings::Outcome::Success;
    if (v == "fail") return ActivitySettings::Outcome::Fail;
    if (cancel && v == "cancel") return ActivitySettings::Outcome::Cancel;
    Bad(key,
        cancel ? "must be \"success\", \"fail\" or \"cancel\"" : "must be \"success\" or \"fail\"");
}

ActivitySettings::Account ParseAccount(const json& j, const std::string& key) {
    if (!j.is_object()) Bad(key, "must be an object with userId, userName and token");
    ActivitySettings::Account a;
    for (const auto& [k, v] : j.items()) {
        // A userId may be written as a number: 10001 is stored as the text "10001".
        if (k == "userId")
            a.userId =
                v.is_number_integer() ? std::to_string(v.get<int64_t>()) : Text(v, key + ".userId");
        else if (k == "userName")
            a.userName = Text(v, key + ".userName");
        else if (k == "token")
            a.token = Text(v, key + ".token");
        else
            Bad(key + "." + k, "is not a known key");
    }
    // Catches a missing userId as well as an empty one; userName and token may be left out.
    if (a.userId.empty()) Bad(key + ".userId", "must not be empty");
    return a;
}

std::map<std::string, std::string> TextMap(const json& j, const std::string& key) {
    if (!j.is_object()) Bad(key, "must be an object of texts");
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : j.items()) out[k] = Text(v, key + "." + k);
    return out;
}

std::vector<std::string> TextList(const json& j, const std::string& key) {
    if (!j.is_array()) Bad(key, "must be a list of texts");
    std::vector<std::string> out;
    // An error names the list's key, not the position of the bad entry.
    for (const auto& v : j) out.push_back(Text(v, key));
    return out;
}

// A pack name becomes a folder name below the install folder: plain names only.
std::string PackName(const json& j, const std::string& key) {
    std::string name = Text(j, key);
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        Bad(key, "must be a plain pack name (no slashes)");
    return name;
}

void ParsePacks(const json& j, ActivitySettings& s) {
    if (!j.is_object()) Bad("packs", "must be an object");
    for (const auto& [k, v] : j.items()) {
        if (k == "source") {
            s.packSource = Text(v, "packs.source");
        } else if (k == "names") {
            if (!v.is_object()) Bad("packs.names", "must map split numbers to pack names");
            // The given names replace the built-in ones and are not merged with them: {"1": "a"}
            // leaves split 1 as the only known split.
            s.packNames.clear();
            for (const auto& [n, name] : v.items()) {
                int split = 0;
                try {
                    // std::stoi throws when there is no number or it does not fit an int; both
                    // become an error that names the key.
                    split = std::stoi(n);
                } catch (...) {
                    Bad("packs.names." + n, "must be a split number");
                }
                // std::stoi stops at the first character it cannot use, so the number is written
                // back and compared: "1x" and "01" both read as 1 and are refused. This also keeps
                // two keys from meaning the same split.
                if (std::to_string(split) != n) Bad("packs.names." + n, "must be a split number");
                s.packNames[split] = PackName(name, "packs.names." + n);
            }
        } else if (k == "fastFollow") {
            s.fastFollowPack = PackName(v, "packs.fastFollow");
        } else if (k == "chunkBytes") {
            if (!v.is_number_integer() || v.get<int64_t>() < 0)
                Bad("packs.chunkBytes", "must be a whole number of bytes");
            // 0 is allowed and keeps the default step of a quarter of the pack.
            s.chunkBytes = v.get<int64_t>();
        } else if (k == "fail") {
            s.failPacks = TextList(v, "packs.fail");
        } else {
            Bad("packs." + k, "is not a known key");
        }
    }
}

}  // namespace

ActivitySettings ActivitySettings::FromJson(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value, so it ends in the same
    // error as JSON that is not an object.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("activity settings: not a JSON object");
    ActivitySettings s;
    std::optional<double> delay;
    for (const auto& [k, v] : j.items()) {
        if (k == "account") {
            // Put at the front, so that "account" is the one that logs in even when "accounts"
            // lists more. A null stands for no account.
            if (!v.is_null()) s.accounts.insert(s.accounts.begin(), ParseAccount(v, k));
        } else if (k == "accounts") {
            if (!v.is_array()) Bad(k, "must be a list of accounts");
            for (const auto& a : v) s.accounts.push_back(ParseAccount(a, k));
        } else if (k == "login") {
            // When the key is absent, login stays unset, which differs from each of the three
            // outcomes.
            s.login = ParseOutcome(v, k, true);
        } else if (k == "purchase") {
            s.purchase = ParseOutcome(v, k, false);
        } else if (k == "exitDialog") {
            const std::string d = v.is_null() ? "none" : Text(v, k);
            if (d == "none")
                s.exitDialog = ExitDialog::None;
            else if (d == "confirm")
                s.exitDialog = ExitDialog::Confirm;
            else if (d == "cancel")
                s.exitDialog = ExitDialog::Cancel;
            else
                Bad(k, "must be \"confirm\", \"cancel\" or \"none\"");
        } else if (k == "delay") {
            // Only remembered here; it is applied after the loop, once "delays" has been read too.
            delay = Seconds(v, k);
        } else if (k == "delays") {
            if (!v.is_object()) Bad(k, "must be an object of seconds");
            for (const auto& [d, secs] : v.items()) {
                double* slot = d == "login"      ? &s.delayLogin
                               : d == "purchase" ? &s.delayPurchase
                               : d == "logout"   ? &s.delayLogout
                               : d == "switch"   ? &s.delaySwitch
                               : d == "exit"     ? &s.delayExit
                               : d == "packs"    ? &s.delayPacks
                                                 : nullptr;
                // A name outside the list has no slot; the check must precede the write through
                // the pointer.
                if (!slot) Bad("delays." + d, "is not a known delay");
                *slot = Seconds(secs, "delays." + d);
            }
        } else if (k == "functions") {
            s.functions = TextList(v, k);
        } else if (k == "switchLogin") {
            s.switchLogin = Int(v, k);
        } else if (k == "platformId") {
            s.platformId = Int(v, k);
        } else if (k == "useSdk") {
            s.useSdk = Int(v, k);
        } else if (k == "hostUrl") {
            s.hostUrl = Text(v, k);
        } else if (k == "webUrl") {
            s.webUrl = Text(v, k);
        } else if (k == "versionUrl") {
            s.versionUrl = Text(v, k);
        } else if (k == "packageName") {
            s.packageName = PackName(v, k);
        } else if (k == "gameId") {
            s.gameId = Int(v, k);
        } else if (k == "subChannelId") {
            s.subChannelId = Int(v, k);
        } else if (k == "subChannelName") {
            s.subChannelName = Text(v, k);
        } else if (k == "meta") {
            s.meta = TextMap(v, k);
        } else if (k == "commonMsg") {
            s.commonMsg = TextMap(v, k);
        } else if (k == "packs") {
            ParsePacks(v, s);
        } else {
            Bad(k, "is not a known key");
        }
    }
    // A "delay" for all replies gives way to the ones named in "delays".
    if (delay) {
        const auto keyed = j.find("delays");
        // The test is whether the name is present, not whether its value is zero: with "delay": 1
        // and "delays": {"login": 0}, login stays at 0 and the other five become 1. Only the first
        // entry spells out std::pair; the rest take its type.
        for (auto [name, slot] : {std::pair{"login", &s.delayLogin},
                                  {"purchase", &s.delayPurchase},
                                  {"logout", &s.delayLogout},
                                  {"switch", &s.delaySwitch},
                                  {"exit", &s.delayExit},
                                  {"packs", &s.delayPacks}})
            if (keyed == j.end() || !keyed->contains(name)) *slot = *delay;
    }
    return s;
}

ActivitySettings ActivitySettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Thrown outside the try block below, so the path is not put in front twice.
    if (!in) throw std::runtime_error("activity settings: cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    ActivitySettings settings;
    try {
        settings = FromJson(text.str());
    } catch (const std::runtime_error& e) {
        // FromJson knows only the text, so the path is added here, in front of the message with
        // the key.
        throw std::runtime_error(path + ": " + e.what());
    }
    // A relative pack folder is the file's neighbour.
    if (!settings.packSource.empty() && std::filesystem::path(settings.packSource).is_relative())
        settings.packSource =
            (std::filesystem::path(path).parent_path() / settings.packSource).string();
    return settings;
}

}  // namespace kiln::hostsdk
