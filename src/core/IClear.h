#pragma once

// An object that resets itself for reuse. Pooled records implement it: the pool calls Clear()
// each time an object is handed back, before it is kept for the next taker.
class IClear {
public:
    virtual ~IClear() = default;
    virtual void Clear() = 0;
};
