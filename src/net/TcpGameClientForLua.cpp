#include "net/TcpGameClientForLua.h"

namespace Tovi::Net {

namespace {
TcpGameClientForLua* g_ins = nullptr;
}

TcpGameClientForLua::TcpGameClientForLua() {
    g_ins = this;
}

TcpGameClientForLua::~TcpGameClientForLua() {
    if (g_ins == this) g_ins = nullptr;
}

TcpGameClientForLua* TcpGameClientForLua::ins() {
    return g_ins;
}

void TcpGameClientForLua::SetIns(TcpGameClientForLua* facade) {
    g_ins = facade;
}

void TcpGameClientForLua::Clear() {
    ++_clearCount;
}

}  // namespace Tovi::Net
