#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gameserver/GameServer.h"

namespace kiln::gameserver {

// What the sample game's server (kiln-gameserver) answers. Bodies are JSON texts both ways.
//
//   1001 login      {"account": A, "token": T}  -> 1001 {"ok": true, "account": A, "role": R,
//                                                         "map": "1001"}
//   1002 role info  {}                          -> 1002 {"ok": true, "name": R, "level": L,
//                                                         "gold": G}
//   1003 say        {"text": X}                 -> 1003 {"ok": true, "from": "server",
//                                                         "text": "heard: X"}
//   769  map change {"map": M}                  -> 770  {"ok": true, "tsi": M, "map": "m" M}
//                                                  (sent zlib-compressed)
//
// A request other than the login before a login, a body that is not a JSON object, a field of
// the wrong kind and an unknown command get a reply with the request's command and
// {"ok": false, "error": "..."}. A login needs an account of 1 to 32 letters, digits, '-' or
// '_' and a token that is not empty; the token is never logged. One login per connection.
// Used on the server's thread only.
class GameRules {
public:
    using Reply = GameServer::Reply;
    using Received = GameServer::Received;
    using Logger = std::function<void(const std::string&)>;

    static constexpr int kLogin = 1001;
    static constexpr int kRoleInfo = 1002;
    static constexpr int kSay = 1003;
    static constexpr int kMapChange = 0x0301;
    static constexpr int kMapChangeReply = 0x0302;

    explicit GameRules(Logger log);

    void OnConnection(int connection, bool opened);
    std::vector<Reply> OnRequest(int connection, const Received& request);

private:
    struct Player {
        std::string account;
        std::string map = "1001";
    };

    std::vector<Reply> Answer(int connection, const Received& request, std::string& logged);

    Logger m_log;
    std::map<int, Player> m_players;  // by connection, once logged in
};

}  // namespace kiln::gameserver
