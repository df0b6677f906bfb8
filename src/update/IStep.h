#pragma once

// An object stepped once per frame by its owner.
class IStep {
public:
    virtual ~IStep() = default;
    virtual void Step() = 0;
};
