// The scripts' socket frame cutting: the bytes a peer sends, fed in chunks whose sizes come from
// the input, to a manager without a connection (frames go to the event bus, which drops them).
// Input: one chunk-size byte, then the stream.
#include <algorithm>

#include "core/EventManager.h"
#include "fuzz/FuzzSupport.h"
#include "net/SocketManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = std::max<std::size_t>(1, data[0]);
    Core::Manager::SocketManager manager;
    manager.Init();
    for (std::size_t at = 1; at < size; at += chunk) {
        if (!manager._OnReceive(data + at, std::min(chunk, size - at))) break;
    }
    Core::Manager::EventManager::instance().Update();
    return 0;
}
