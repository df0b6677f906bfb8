#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kiln::hostsdk {

// What the game activity of a headless run answers: the channel account and what its login,
// purchases and exit dialog do, the delays of its replies, the address overrides, and where the
// asset packs come from. Read from a small JSON file (kiln-shell run --activity FILE); every key
// is optional:
//
//   {
//     "account": {"userId": "10001", "userName": "kiln", "token": "t-1"},
//     "accounts": [ ...more accounts, used in turn by an account switch... ],
//     "login": "success" | "fail" | "cancel",      (default: success with an account, else fail)
//     "purchase": "success" | "fail",               (default: fail)
//     "exitDialog": "confirm" | "cancel" | "none",  (default: none)
//     "delay": 0.0,                                  (seconds before every reply)
//     "delays": {"login": 0.5, "purchase": 1.0, "logout": 0, "switch": 0, "exit": 0, "packs": 0},
//     "functions": ["switchLogin", "logout"],        (what isSupportFunc answers 1 for)
//     "switchLogin": 1,                              (what IsSupportSwitchLogin answers)
//     "platformId": -1, "useSdk": -1, "hostUrl": "", "webUrl": "", "versionUrl": "",
//     "packageName": "org.kiln.shell", "gameId": 1, "subChannelId": 0, "subChannelName": "",
//     "meta": {"KEY": "value"}, "commonMsg": {"key": "text"},
//     "packs": {"source": "FOLDER", "names": {"1": "kiln_split_1"}, "chunkBytes": 65536,
//               "fail": ["kiln_split_3"]}
//   }
struct ActivitySettings {
    struct Account {
        std::string userId;
        std::string userName;
        std::string token;
    };
    enum class Outcome { Success, Fail, Cancel };
    enum class ExitDialog { None, Confirm, Cancel };

    std::vector<Account> accounts;  // the first logs in; a switch moves to the next
    std::optional<Outcome> login;   // unset: success with an account, else fail
    Outcome purchase = Outcome::Fail;
    ExitDialog exitDialog = ExitDialog::None;
    double delayLogin = 0, delayPurchase = 0, delayLogout = 0, delaySwitch = 0, delayExit = 0,
           delayPacks = 0;
    std::vector<std::string> functions{"switchLogin", "logout"};
    int32_t switchLogin = 1;

    int32_t platformId = -1;
    int32_t useSdk = -1;
    std::string hostUrl, webUrl, versionUrl;
    std::string packageName = "org.kiln.shell";
    int32_t gameId = 1;
    int32_t subChannelId = 0;
    std::string subChannelName;
    std::map<std::string, std::string> meta;
    std::map<std::string, std::string> commonMsg;

    // The delivery's catalogue: a folder holding one folder per pack, each with the pack's files.
    std::string packSource;
    std::map<int32_t, std::string> packNames{
        {1, "kiln_split_1"}, {2, "kiln_split_2"}, {3, "kiln_split_3"}};
    std::string fastFollowPack = "kiln_fast_follow";
    // Bytes a download moves per frame; 0: a quarter of the pack (at least one byte).
    int64_t chunkBytes = 0;
    std::vector<std::string> failPacks;  // packs whose download fails

    // Reads the settings from JSON text; throws std::runtime_error naming the bad key.
    static ActivitySettings FromJson(const std::string& text);
    // Reads the settings from a file (a relative "packs.source" is taken from the file's
    // folder); throws std::runtime_error with the path.
    static ActivitySettings Load(const std::string& path);
};

}  // namespace kiln::hostsdk
