#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "update/DecodeApp.h"

namespace Core {

// The first-run extraction of the expansion file: the main expansion file, a RAR archive, is
// extracted into the cache as one job on the shared background worker; progress reaches the
// main thread every 30th report. A failed extraction ends with an `io` error.
class DecodeAppObbAndroid : public DecodeApp {
public:
    ~DecodeAppObbAndroid() override;

    // The extraction job (on the worker) and its progress callback.
    void _DecodeObb();
    void SetProgressPercent(std::int32_t processSize, std::int32_t fileSize);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // What the worker publishes; size and length travel together.
    struct Shared {
        std::mutex mutex;
        std::int64_t processSize = 0;
        std::int64_t fileSize = 0;
        std::int32_t count = 30;
        bool processChange = false;
        std::string error;
        bool running = false;
        bool finished = false;
    };

    void WaitJob();

    std::string _mainPath;
    bool _decodeObb = false;
    bool _isDownLoadObb = false;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

}  // namespace Core
