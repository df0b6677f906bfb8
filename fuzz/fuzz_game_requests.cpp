// Fuzzes the sample game server's request handling: a peer's request bodies, any bytes, under
// the sample's commands and others, on two connections that open and close. Every reply must
// be a JSON object carrying "ok".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameserver/GameRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kiln::gameserver::GameRules;
    static const int kCommands[] = {GameRules::kLogin, GameRules::kRoleInfo, GameRules::kSay,
                                    GameRules::kMapChange, 4242};
    GameRules rules([](const std::string&) {});
    rules.OnConnection(1, true);
    rules.OnConnection(2, true);
    // Each request: a selector byte (command, connection, or a close and reopen), a length
    // byte, then that many body bytes.
    std::size_t at = 0;
    int stamp = 1;
    while (at + 2 <= size) {
        const uint8_t selector = data[at];
        const std::size_t length = data[at + 1];
        at += 2;
        const std::size_t n = size - at < length ? size - at : length;
        const int connection = 1 + (selector >> 7);
        if ((selector & 0x7F) == 0x7F) {
            rules.OnConnection(connection, false);
            rules.OnConnection(connection, true);
            at += n;
            continue;
        }
        GameRules::Received request;
        request.cmd = kCommands[(selector & 0x7F) % 5];
        request.stamp = ++stamp;
        request.body.assign(data + at, data + at + n);
        at += n;
        for (const GameRules::Reply& reply : rules.OnRequest(connection, request)) {
            const auto value =
                nlohmann::json::parse(reply.body.begin(), reply.body.end(), nullptr, false);
            if (!value.is_object() || !value.contains("ok") || reply.stamp != request.stamp)
                __builtin_trap();
        }
    }
    return 0;
}
