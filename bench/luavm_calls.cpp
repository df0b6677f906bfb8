// Cost of the registration glue against hand-written C API functions doing the same work.
// Each benchmark runs a Lua loop of kCalls calls; the time is per Lua loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "luavm/Lua.h"

using namespace kiln::lua;

namespace {

constexpr int kCalls = 1000;
// Most that registered glue may cost against the hand-written function doing the same work.
constexpr double kRatioLimit = 1.5;

struct Counter {
    double total = 0;
    double Add(double x) { return total += x; }
    static double Twice(double x) { return 2 * x; }
};

struct PlainCounter {  // the same class without variables
    double total = 0;
    double Add(double x) { return total += x; }
};

const char* const kHandMeta = "bench.HandCounter";

int HandAdd(lua_State* L) {
    auto* c = static_cast<Counter*>(luaL_checkudata(L, 1, kHandMeta));
    double x = luaL_checknumber(L, 2);
    lua_pushnumber(L, c->Add(x));
    return 1;
}

int HandTwice(lua_State* L) {
    lua_pushnumber(L, Counter::Twice(luaL_checknumber(L, 1)));
    return 1;
}

// The same with the glue's contract: exactly one argument, a number, else an error.
int HandTwiceChecked(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TNUMBER) {
        lua_pushliteral(L, "invalid arguments to method: Bench.Counter.Twice");
        return lua_error(L);
    }
    lua_pushnumber(L, Counter::Twice(lua_tonumber(L, 1)));
    return 1;
}

// __index of the hand-written counter: the field "total", else the methods table.
int HandIndex(lua_State* L) {
    auto* c = static_cast<Counter*>(luaL_checkudata(L, 1, kHandMeta));
    const char* key = lua_tostring(L, 2);
    if (key && std::strcmp(key, "total") == 0) {
        lua_pushnumber(L, c->total);
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

// A VM with the registered classes, a hand-written counter and the Lua loops.
class Fixture {
public:
    Fixture() {
        Class<Counter>(m_registry, "Bench.Counter")
            .ctor<>()
            .var("total", &Counter::total)
            .func("Add", &Counter::Add)
            .func("Twice", &Counter::Twice);
        Class<PlainCounter>(m_registry, "Bench.PlainCounter")
            .ctor<>()
            .func("Add", &PlainCounter::Add);
        m_vm.Bind(m_registry);
        lua_State* L = m_vm.L();
        new (lua_newuserdata(L, sizeof(Counter))) Counter();
        luaL_newmetatable(L, kHandMeta);
        lua_newtable(L);
        lua_pushcfunction(L, HandAdd);
        lua_setfield(L, -2, "Add");
        lua_pushcclosure(L, HandIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "hand");
        lua_pushcfunction(L, HandTwice);
        lua_setglobal(L, "HandTwice");
        lua_pushcfunction(L, HandTwiceChecked);
        lua_setglobal(L, "HandTwiceChecked");
        m_vm.DoString(R"(
            reg = Bench.Counter.New()
            plain = Bench.PlainCounter.New()
            local N = )" +
                      std::to_string(kCalls) + R"(
            function CallReg() local o = reg for i = 1, N do o:Add(1) end end
            function CallPlain() local o = plain for i = 1, N do o:Add(1) end end
            function CallHand() local o = hand for i = 1, N do o:Add(1) end end
            function StaticReg() local f = Bench.Counter.Twice for i = 1, N do f(i) end end
            function StaticHand() local f = HandTwice for i = 1, N do f(i) end end
            function StaticHandChecked() local f = HandTwiceChecked for i = 1, N do f(i) end end
            function ReadReg() local o, s = reg, 0 for i = 1, N do s = s + o.total end end
            function ReadHand() local o, s = hand, 0 for i = 1, N do s = s + o.total end end
        )");
    }
    LuaFunction Get(const char* name) { return m_vm.GetFunction(name); }

private:
    Registry m_registry;
    LuaState m_vm;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void Run(benchmark::State& state, const char* function) {
    LuaFunction f = Shared().Get(function);
    for (auto _ : state) f.Call();
    state.SetItemsProcessed(state.iterations() * kCalls);
}

// The last ratio of each pair; at exit every pair above the limit is named on stderr with
// "OVER LIMIT", once, after the benchmark's own report (its warm-up runs are not reported).
class RatioVerdicts {
public:
    void Record(const std::string& pair, double ratio) { m_last[pair] = ratio; }
    ~RatioVerdicts() {
        for (const auto& [pair, ratio] : m_last)
            if (ratio > kRatioLimit)
                std::fprintf(stderr, "OVER LIMIT: %s, ratio %.3f > %.2f\n", pair.c_str(), ratio,
                             kRatioLimit);
    }

private:
    std::map<std::string, double> m_last;
};

RatioVerdicts& Verdicts() {
    static RatioVerdicts verdicts;
    return verdicts;
}

// Runs the registered and the hand-written loop alternately, so that both see the same machine
// load, and reports registered time / hand-written time as the counter "ratio". A ratio above
// kRatioLimit sets the counter "over_limit" to 1 and prints an "OVER LIMIT" line on stderr.
void RunPair(benchmark::State& state, const char* registered, const char* hand) {
    LuaFunction reg = Shared().Get(registered);
    LuaFunction ref = Shared().Get(hand);
    using Clock = std::chrono::steady_clock;
    Clock::duration regTime{}, refTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        reg.Call();
        auto t1 = Clock::now();
        ref.Call();
        auto t2 = Clock::now();
        regTime += t1 - t0;
        refTime += t2 - t1;
    }
    const double ratio = static_cast<double>(regTime.count()) /
                         static_cast<double>(std::max<long>(1, refTime.count()));
    const bool over = ratio > kRatioLimit;
    state.counters["ratio"] = ratio;
    state.counters["over_limit"] = over ? 1 : 0;
    Verdicts().Record(std::string(registered) + " against " + hand, ratio);
}

void BM_MemberCall_Registered(benchmark::State& s) {
    Run(s, "CallReg");
}
void BM_MemberCall_RegisteredMethodOnly(benchmark::State& s) {
    Run(s, "CallPlain");
}
void BM_MemberCall_Hand(benchmark::State& s) {
    Run(s, "CallHand");
}
void BM_StaticCall_Registered(benchmark::State& s) {
    Run(s, "StaticReg");
}
void BM_StaticCall_Hand(benchmark::State& s) {
    Run(s, "StaticHand");
}
void BM_VariableRead_Registered(benchmark::State& s) {
    Run(s, "ReadReg");
}
void BM_VariableRead_Hand(benchmark::State& s) {
    Run(s, "ReadHand");
}
void BM_Ratio_MemberCall(benchmark::State& s) {
    RunPair(s, "CallReg", "CallHand");
}
void BM_Ratio_MemberCallMethodOnly(benchmark::State& s) {
    RunPair(s, "CallPlain", "CallHand");
}
void BM_Ratio_StaticCall(benchmark::State& s) {
    RunPair(s, "StaticReg", "StaticHand");
}
void BM_Ratio_StaticCallChecked(benchmark::State& s) {
    RunPair(s, "StaticReg", "StaticHandChecked");
}
void BM_Ratio_VariableRead(benchmark::State& s) {
    RunPair(s, "ReadReg", "ReadHand");
}

}  // namespace

BENCHMARK(BM_MemberCall_Registered);
BENCHMARK(BM_MemberCall_RegisteredMethodOnly);
BENCHMARK(BM_MemberCall_Hand);
BENCHMARK(BM_StaticCall_Registered);
BENCHMARK(BM_StaticCall_Hand);
BENCHMARK(BM_VariableRead_Registered);
BENCHMARK(BM_VariableRead_Hand);
BENCHMARK(BM_Ratio_MemberCall);
BENCHMARK(BM_Ratio_MemberCallMethodOnly);
BENCHMARK(BM_Ratio_StaticCall);
BENCHMARK(BM_Ratio_StaticCallChecked);
BENCHMARK(BM_Ratio_VariableRead);
