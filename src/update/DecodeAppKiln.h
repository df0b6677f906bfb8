#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "update/DecodeApp.h"

namespace kiln::engine {
class WebRequest;
}

namespace Core {

// The first-run copy by web requests: each listed file is read from the installed
// streaming-files folder (a file:// address) and written into the download cache, with
// `wwwNum` requests in flight. A read or a write that fails ends the copy with an `io` error.
class DecodeAppKiln : public DecodeApp {
public:
    ~DecodeAppKiln() override;

    std::int32_t wwwNum = 10;

    void DodeAppNext();
    // Writes one file into the cache; false (with the reason) when the write failed.
    bool DeCodeFile(const std::vector<std::uint8_t>& bs, const std::string& streamingCurrentFile,
                    std::string* error);

    // Requests in flight (tests, diagnostics).
    std::size_t InFlight() const { return _wwwdic.size(); }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void DisposeAll();

    std::int32_t _loadIndex = 0;
    std::int32_t _decodeNum = 0;
    std::int32_t _lastRate = 0;
    std::map<std::string, std::shared_ptr<kiln::engine::WebRequest>> _wwwdic;
};

}  // namespace Core
