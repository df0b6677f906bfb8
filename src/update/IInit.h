#pragma once

// An object that its owner prepares once before use.
class IInit {
public:
    virtual ~IInit() = default;
    virtual void Init() = 0;
};
