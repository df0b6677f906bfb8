#include "luavm/ScriptErrors.h"

namespace kiln::lua {

namespace {

std::uint64_t g_count = 0;
int g_depth = 0;
// The text of the last error counted in a nested call of the running outermost call: when the
// outer call fails with it in front, that is the same error on its way out.
std::string g_nested;

}  // namespace

ScriptErrors::CallScope::CallScope() {
    ++g_depth;
}

ScriptErrors::CallScope::~CallScope() {
    if (--g_depth == 0) g_nested.clear();
}

void ScriptErrors::CallScope::Failed(const std::string& message) {
    const bool propagated = !g_nested.empty() && message.rfind(g_nested, 0) == 0;
    if (!propagated) ++g_count;
    if (g_depth > 1) g_nested = message;
}

std::uint64_t ScriptErrors::Count() {
    return g_count;
}

void ScriptErrors::Reset() {
    g_count = 0;
    g_nested.clear();
}

}  // namespace kiln::lua
