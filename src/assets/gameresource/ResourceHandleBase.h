#pragma once

namespace GameResource {

// What an asynchronous caller polls: whether the result is there, the progress (1 when a result
// came outside play mode, otherwise 0), and whether the holder gave the handle up (a pending
// result is then not delivered to it).
class ResourceHandleBase {
public:
    virtual ~ResourceHandleBase() = default;

    bool isDone = false;
    float progress = 0.0f;
    bool isInterrupt = false;
};

}  // namespace GameResource
