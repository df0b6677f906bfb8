#pragma once

namespace Tovi::Net {

// The facade through which the scripts drive the game and scene connections, in the form the
// engine core needs: the last facade made is `ins()`, and Clear() closes both connections.
// Main thread only.
class TcpGameClientForLua {
public:
    TcpGameClientForLua();
    ~TcpGameClientForLua();
    TcpGameClientForLua(const TcpGameClientForLua&) = delete;
    TcpGameClientForLua& operator=(const TcpGameClientForLua&) = delete;

    // The last facade made, or null.
    static TcpGameClientForLua* ins();
    static void SetIns(TcpGameClientForLua* facade);

    // Closes both connections.
    void Clear();

    // How often Clear() ran (diagnostics, tests).
    int ClearCount() const { return _clearCount; }

private:
    int _clearCount = 0;
};

}  // namespace Tovi::Net
