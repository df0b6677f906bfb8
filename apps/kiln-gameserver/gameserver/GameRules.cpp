#include "gameserver/GameRules.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace kiln::gameserver {

namespace {

using nlohmann::json;

bool ValidAccount(const std::string& account) {
    if (account.empty() || account.size() > 32) return false;
    for (const char c : account) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// A map id of 1 to 9 digits.
bool ValidMap(const std::string& map) {
    if (map.empty() || map.size() > 9) return false;
    for (const char c : map)
        if (c < '0' || c > '9') return false;
    return true;
}

std::vector<uint8_t> Bytes(const json& value) {
    const std::string text = value.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

json Refusal(const std::string& error) {
    return json{{"ok", false}, {"error", error}};
}

// A text field of a request, or nothing when it is missing or not a text.
const std::string* TextField(const json& body, const char* name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_string()) return nullptr;
    return found->get_ptr<const std::string*>();
}

}  // namespace

GameRules::GameRules(Logger log) : m_log(std::move(log)) {}

void GameRules::OnConnection(int connection, bool opened) {
    if (!opened) m_players.erase(connection);
    m_log("connection " + std::to_string(connection) + (opened ? " opened" : " closed"));
}

std::vector<GameRules::Reply> GameRules::OnRequest(int connection, const Received& request) {
    std::string logged;
    std::vector<Reply> replies = Answer(connection, request, logged);
    std::string line = "connection " + std::to_string(connection) + " request " +
                       std::to_string(request.cmd) + " stamp " + std::to_string(request.stamp) +
                       " " + logged;
    for (const Reply& reply : replies)
        line += " -> " + std::to_string(reply.cmd) + " " +
                std::string(reply.body.begin(), reply.body.end());
    m_log(line);
    return replies;
}

std::vector<GameRules::Reply> GameRules::Answer(int connection, const Received& request,
                                                std::string& logged) {
    const auto refuse = [&](const std::string& error) {
        return std::vector<Reply>{{request.cmd, request.stamp, Bytes(Refusal(error)), false}};
    };
    const std::string text(request.body.begin(), request.body.end());
    json body = json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        logged = "(" + std::to_string(request.body.size()) + " bytes, not a JSON object)";
        return refuse("the body is not a JSON object");
    }
    if (request.cmd == kLogin) {
        // The token is a secret of the player's: the log shows the account only.
        const std::string* account = TextField(body, "account");
        const std::string* token = TextField(body, "token");
        logged = "login of " + (account ? json(*account).dump() : std::string("no account"));
        if (!account || !ValidAccount(*account))
            return refuse("an account of 1 to 32 letters, digits, '-' or '_' is needed");
        if (!token || token->empty()) return refuse("a token is needed");
        if (m_players.count(connection)) return refuse("already logged in");
        Player& player = m_players[connection];
        player.account = *account;
        return {{kLogin, request.stamp,
                 Bytes(json{{"ok", true},
                            {"account", player.account},
                            {"role", "Wanderer " + player.account},
                            {"map", player.map}}),
                 false}};
    }
    logged = text;
    const auto found = m_players.find(connection);
    if (found == m_players.end()) return refuse("log in first");
    Player& player = found->second;
    switch (request.cmd) {
        case kRoleInfo:
            return {{kRoleInfo, request.stamp,
                     Bytes(json{{"ok", true},
                                {"name", "Wanderer " + player.account},
                                {"level", 3},
                                {"gold", 120},
                                {"map", player.map}}),
                     false}};
        case kSay: {
            const std::string* said = TextField(body, "text");
            if (!said) return refuse("a text is needed");
            return {{kSay, request.stamp,
                     Bytes(json{{"ok", true}, {"from", "server"}, {"text", "heard: " + *said}}),
                     false}};
        }
        case kMapChange: {
            const std::string* map = TextField(body, "map");
            if (!map || !ValidMap(*map)) return refuse("a map id of 1 to 9 digits is needed");
            player.map = *map;
            return {{kMapChangeReply, request.stamp,
                     Bytes(json{{"ok", true}, {"tsi", *map}, {"map", "m" + *map}}), true}};
        }
        default:
            return refuse("unknown command " + std::to_string(request.cmd));
    }
}

}  // namespace kiln::gameserver
