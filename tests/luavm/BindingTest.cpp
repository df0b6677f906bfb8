/*
 * Registers a few small C++ classes with the Lua binding, runs chunks against them and compares
 * results, error texts and object counts with exact expectations. RegisterTestClasses fills a
 * Registry, the BindingTest fixture binds it to a fresh LuaState, and the tests read values back
 * through Lua globals as text. Nodes take a path of their own: the fixture points g_scene at its
 * scene, and HandleTraits asks that scene for a weak pointer to a node. So g_scene has to be set
 * before a node is spawned, and the VM is closed before it is cleared. The static counters outlive
 * single tests, so the tests that compare them set them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "luavm/Lua.h"

using namespace kiln::lua;

namespace {

// --- A small fake engine: nodes owned by a scene, destroyed while Lua may hold them. ---
struct FakeNode {
    int hp = 3;
    int Hp() const { return hp; }
};

struct FakeScene {
    std::vector<std::shared_ptr<FakeNode>> nodes;
    // The nodes live behind shared pointers, so this raw pointer stays good when the vector grows,
    // until Destroy drops the node.
    FakeNode* Spawn() {
        nodes.push_back(std::make_shared<FakeNode>());
        return nodes.back().get();
    }
    void Destroy(FakeNode* node) {
        // Drops the scene's strong reference, the only lasting one, so the node is freed at once
        // and weak pointers to it expire.
        std::erase_if(nodes, [node](const auto& n) { return n.get() == node; });
    }
    std::weak_ptr<FakeNode> WeakOf(FakeNode* node) {
        for (auto& n : nodes)
            if (n.get() == node) return n;
        // A null or unknown pointer gives an empty weak pointer, which counts as expired and so as
        // a destroyed node.
        return {};
    }
};

// The static traits functions and Widget::Spawn get no scene passed in, so they read it here; it
// is set only while a BindingTest exists.
FakeScene* g_scene = nullptr;

}  // namespace

// Makes Lua's handles to a FakeNode non-owning. A specialization must stand before the first use
// of the template with that type, and outside the unnamed namespace, which is therefore closed and
// reopened around it.
template <>
struct kiln::lua::HandleTraits<FakeNode> {
    static constexpr bool kWeak = true;
    using Holder = std::weak_ptr<FakeNode>;
    static Holder Hold(FakeNode* node) { return g_scene->WeakOf(node); }
    static bool IsAlive(const Holder& h) { return !h.expired(); }
    // Null once the node is gone. The temporary shared_ptr ends with this statement, so the result
    // is good only as long as the scene keeps the node.
    static FakeNode* Get(const Holder& h) { return h.lock().get(); }
};

namespace {

// --- Shell-like classes. ---
struct Base {
    virtual ~Base() = default;
    int baseValue = 7;
    std::string BaseMethod() const { return "base"; }
};

struct Gadget {
    // Counts live objects. The copy constructor counts too, and as it suppresses the implicit
    // move, moves are counted through it.
    static inline int alive = 0;
    Gadget() { ++alive; }
    Gadget(const Gadget&) { ++alive; }
    ~Gadget() { --alive; }
    int id = 1;
};

// Counts its constructions and destructions; converted from a Lua string.
struct Tracked {
    // made and gone are equal when each object built was also destroyed; a destructor skipped by
    // an error would leave made larger.
    static inline int made = 0;
    static inline int gone = 0;
    explicit Tracked(std::string t) : text(std::move(t)) { ++made; }
    Tracked(const Tracked& o) : text(o.text) { ++made; }
    ~Tracked() { ++gone; }
    std::string text;
};

class Widget : public Base {
public:
    Widget() = default;
    explicit Widget(int v) : value(v) {}
    Widget(const std::string& n, int v) : value(v), name(n) {}

    int value = 0;
    std::string name;
    const int fixed = 5;
    static inline int created = 0;
    static inline const int kLimit = 9;

    // The forms return what they stand for, so the text names the overload chosen. Registration
    // order matters: nil fits several reference parameters, and the string form wins as the first
    // of them.
    std::string Pick(double) { return "number"; }
    std::string Pick(bool) { return "boolean"; }
    std::string Pick(const std::string&) { return "string"; }
    std::string Pick(LuaFunction) { return "function"; }
    std::string Pick(LuaTable) { return "table"; }
    std::string Pick(Base*) { return "handle"; }
    std::string Pick(int, int) { return "two"; }
    std::string Kind(Gadget*) { return "gadget"; }
    std::string Kind(Widget*) { return "widget"; }
    std::string Join(const std::string& sep, Variadic<std::string> parts) {
        std::string out;
        for (size_t i = 0; i < parts.values.size(); ++i) out += (i ? sep : "") + parts.values[i];
        return out;
    }
    size_t ByteCount(const std::vector<uint8_t>& bytes) { return bytes.size(); }
    int Sum(const std::vector<int>& xs) {
        int s = 0;
        for (int x : xs) s += x;
        return s;
    }
    std::vector<std::string> Names() { return {"a", "b"}; }
    int Area() const { return value * value; }
    int Size() const { return m_size; }
    void SetSize(int s) {
        // Throws before the assignment, so a refused size leaves the old one in place.
        if (s < 0) throw std::invalid_argument("size must not be negative");
        m_size = s;
    }
    // Takes its argument by value, so a Tracked is alive while the exception passes and has to be
    // destroyed on the way.
    void Fail(Tracked t) { throw std::runtime_error("failed: " + t.text); }
    static int Twice(int x) { return 2 * x; }
    static std::string Scale(int, int) { return "int"; }
    static std::string Scale(float, float) { return "float"; }
    std::string Mix(int, double) { return "int,double"; }
    std::string Mix(double, int) { return "double,int"; }
    std::string Tally(Variadic<int>) { return "ints"; }
    std::string Tally(Variadic<double>) { return "doubles"; }
    static void StaticFail(Tracked t) { throw std::runtime_error("static failed: " + t.text); }
    static std::string Label(const std::string& prefix, int n) {
        return prefix + std::to_string(n);
    }
    static Widget* Shared() {
        static Widget shared;
        return &shared;
    }
    static FakeNode* Spawn() { return g_scene->Spawn(); }
    static bool IsGone(FakeNode* node) { return node == nullptr; }
    // Not registered by name, yet tostring(w3) gives "Widget(4)", so the binding finds it in the
    // type itself.
    std::string ToString() const { return "Widget(" + std::to_string(value) + ")"; }
    // Lua's == does not use this: w1 and w2 both hold 3 and still compare unequal there, because
    // live handles compare by object.
    bool operator==(const Widget& o) const { return value == o.value; }

private:
    int m_size = 0;
};

class Special : public Widget {
public:
    std::string Own() { return "special"; }
};

class Events {
public:
    using Handler = Delegate<void(int)>;
    void Add(Handler h) { m_handlers.push_back(std::move(h)); }
    // Removes the first handler equal to h and does nothing when there is none. It depends on
    // delegates made separately from the same function and owner comparing equal.
    void Remove(const Handler& h) {
        auto it = std::find(m_handlers.begin(), m_handlers.end(), h);
        if (it != m_handlers.end()) m_handlers.erase(it);
    }
    int Count() const { return static_cast<int>(m_handlers.size()); }
    void Fire(int v) {
        for (auto& h : m_handlers) h(v);
    }
    std::vector<Handler> m_handlers;
};

}  // namespace

// Lets a Lua string be passed where a Tracked is wanted. It must come before RegisterTestClasses,
// where binding Fail and StaticFail first needs it.
template <>
struct kiln::lua::Stack<Tracked> {
    static ParamType Param() { return {ParamKind::String, -1, nullptr, "string"}; }
    // lua_isstring would also accept numbers; this check takes real strings only.
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static Tracked Get(lua_State* L, int i) { return Tracked(Stack<std::string>::Get(L, i)); }
};

namespace {

// Each base is registered before the classes derived from it. The order of the func calls for one
// name has meaning: it settles ties between forms, and the metadata test reads Pick's handle form
// at index 5 and its two-int form at index 6. The casts select one C++ overload, since
// &Widget::Pick alone names seven.
void RegisterTestClasses(Registry& r) {
    Class<Base>(r, "Test.Base")
        .var("baseValue", &Base::baseValue)
        .func("BaseMethod", &Base::BaseMethod);
    Class<Gadget>(r, "Gadget").ctor<>().var("id", &Gadget::id);
    Class<Widget>(r, "Test.Widget")
        .base<Base>()
        .ctor<>()
        .ctor<int>()
        .ctor<std::string, int>()
        .var("value", &Widget::value)
        .var("name", &Widget::name)
        .var("fixed", &Widget::fixed)
        .var("created", &Widget::created)
        .var("kLimit", &Widget::kLimit)
        .prop("Area", &Widget::Area)
        .prop("Size", &Widget::Size, &Widget::SetSize)
        .func("Pick", static_cast<std::string (Widget::*)(double)>(&Widget::Pick))
        .func("Pick", static_cast<std::string (Widget::*)(bool)>(&Widget::Pick))
        .func("Pick", static_cast<std::string (Widget::*)(const std::string&)>(&Widget::Pick))
        .func("Pick", static_cast<std::string (Widget::*)(LuaFunction)>(&Widget::Pick))
        .func("Pick", static_cast<std::string (Widget::*)(LuaTable)>(&Widget::Pick))
        .func("Pick", static_cast<std::string (Widget::*)(Base*)>(&Widget::Pick))
        .func("Pick", static_cast<std::string (Widget::*)(int, int)>(&Widget::Pick))
        .func("Kind", static_cast<std::string (Widget::*)(Gadget*)>(&Widget::Kind))
        .func("Kind", static_cast<std::string (Widget::*)(Widget*)>(&Widget::Kind))
        .func("Join", &Widget::Join)
        .func("ByteCount", &Widget::ByteCount)
        .func("Sum", &Widget::Sum)
        .func("Names", &Widget::Names)
        .func("Fail", &Widget::Fail)
        .func("Twice", &Widget::Twice)
        .func("Scale", static_cast<std::string (*)(int, int)>(&Widget::Scale))
        .func("Scale", static_cast<std::string (*)(float, float)>(&Widget::Scale))
        .func("Mix", static_cast<std::string (Widget::*)(int, double)>(&Widget::Mix))
        .func("Mix", static_cast<std::string (Widget::*)(double, int)>(&Widget::Mix))
        .func("Tally", static_cast<std::string (Widget::*)(Variadic<int>)>(&Widget::Tally))
        .func("Tally", static_cast<std::string (Widget::*)(Variadic<double>)>(&Widget::Tally))
        .func("StaticFail", &Widget::StaticFail)
        .func("Label", &Widget::Label)
        .func("Shared", &Widget::Shared)
        .func("Spawn", &Widget::Spawn)
        .func("IsGone", &Widget::IsGone);
    Class<Special>(r, "Test.Deep.Special").base<Widget>().ctor<>().func("Own", &Special::Own);
    // No constructor is bound, so scripts get their nodes from Test.Widget.Spawn.
    Class<FakeNode>(r, "Engine.Node").var("hp", &FakeNode::hp).func("Hp", &FakeNode::Hp);
    Class<Events>(r, "Events")
        .ctor<>()
        .func("Add", &Events::Add)
        .func("Remove", &Events::Remove)
        .func("Count", &Events::Count)
        .func("Fire", &Events::Fire)
        .delegate<void(int)>("Handler");
}

class BindingTest : public ::testing::Test {
protected:
    BindingTest() {
        g_scene = &scene;
        RegisterTestClasses(registry);
        vm.Bind(registry);
    }
    ~BindingTest() override {
        // Closed by hand while g_scene is still set; the members themselves are destroyed only
        // after this body. A test may have closed the VM already, so Close must bear a second
        // call.
        vm.Close();
        g_scene = nullptr;
    }

    // Runs `code`; returns the Lua error text, or "" when it ran.
    std::string ErrorOf(const std::string& code) {
        try {
            vm.DoString(code);
        } catch (const LuaError& e) {
            return e.Message();
        }
        return "";
    }
    std::optional<std::string> Global(const std::string& name) {
        return vm.GetTable("_G").GetString(name);
    }
    std::string Eval(const std::string& expr) {
        // Overwrites the global result on each call. A failing expression is not caught here: the
        // LuaError leaves the test body and GoogleTest reports a failure.
        vm.DoString("result = tostring(" + expr + ")");
        return Global("result").value_or("<none>");
    }

    FakeScene scene;
    Registry registry;
    LuaState vm;
};

TEST_F(BindingTest, OverloadIsChosenByCountThenArgumentTypes) {
    vm.DoString("w = Test.Widget.New(); s = Test.Deep.Special.New(); g = Gadget.New()");
    struct Case {
        const char* args;
        const char* expected;
    } cases[] = {
        {"1.5", "number"},
        {"true", "boolean"},
        {"'x'", "string"},
        {"nil", "string"},  // nil fits the first reference parameter
        {"function() end", "function"},
        {"{}", "table"},
        {"w", "handle"},
        {"s", "handle"},  // a derived handle for a base parameter
        {"1, 2", "two"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("w:Pick(") + c.args + ")"), c.expected) << c.args;
    EXPECT_EQ(Eval("w:Kind(g)"), "gadget");
    EXPECT_EQ(Eval("w:Kind(s)"), "widget");  // is-a through the base chain
    EXPECT_EQ(Eval("w:Join('-', 'a', 'b', 'c')"), "a-b-c");
    EXPECT_EQ(Eval("w:Join('-')"), "");
    // The C++ literal passes \0 on to Lua, which reads it as a zero byte; the count of 3 shows
    // that the string is not cut there.
    EXPECT_EQ(Eval("w:ByteCount('a\\0b')"), "3");  // Lua strings as byte arrays
    EXPECT_EQ(Eval("w:Sum({1, 2, 3})"), "6");
    EXPECT_EQ(Eval("table.concat(w:Names(), ',')"), "a,b");
    EXPECT_EQ(Eval("Test.Widget.Twice(21)"), "42");
    EXPECT_EQ(Eval("Test.Widget.Twice(2.9)"), "4");  // numbers truncate toward zero
}

// Among the forms that fit, the one that would cut off the fewest fractions wins, and a tie goes
// to the form registered first. For Mix(1.5, 2) the int,double form loses the .5 and the
// double,int form loses nothing, so the second is taken.
TEST_F(BindingTest, FractionalNumbersPreferFloatingPointForms) {
    vm.DoString("w = Test.Widget.New()");
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"Test.Widget.Scale(1, 2)", "int"},  // whole numbers: the first form, as declared
        {"Test.Widget.Scale(-3, 0)", "int"},
        {"Test.Widget.Scale(0.5, 2.5)", "float"},
        {"Test.Widget.Scale(1, 2.5)", "float"},  // one fraction is enough
        {"Test.Widget.Scale(1e300, 2)", "int"},  // whole, however large
        {"Test.Widget.Scale(1/0, 2)", "int"},    // infinity has no fraction to lose
        {"w:Mix(1, 2)", "int,double"},
        {"w:Mix(1, 2.5)", "int,double"},
        {"w:Mix(1.5, 2)", "double,int"},
        {"w:Mix(1.5, 2.5)", "int,double"},  // both lose one: the first form
        {"w:Tally(1, 2, 3)", "ints"},
        {"w:Tally(1, 2, 3.5)", "doubles"},  // variadic tails count too
        {"w:Pick(1.5)", "number"},          // a floating form declared first stays first
        {"w:Pick(1.5, 2.5)", "two"},        // no floating form: truncation as before
        {"Test.Widget.Twice(2.9)", "4"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.expected) << c.call;
}

TEST_F(BindingTest, SingleFormStaticsCheckConvertAndRaise) {
    Tracked::made = Tracked::gone = 0;
    EXPECT_EQ(Eval("Test.Widget.Label('n', 7.9)"), "n7");
    EXPECT_EQ(Eval("Test.Widget.Label(nil, 1)"), "1");  // nil is empty text
    for (const char* args : {"'n'", "'n', 1, 2", "1, 'n'", "'n', true"})
        EXPECT_EQ(ErrorOf(std::string("Test.Widget.Label(") + args + ")"),
                  "invalid arguments to method: Test.Widget.Label")
            << args;
    EXPECT_EQ(ErrorOf("Test.Widget.StaticFail('gone')"), "static failed: gone");
    // Without this the equality below would also hold if no Tracked had been built.
    EXPECT_GT(Tracked::made, 0);
    EXPECT_EQ(Tracked::made, Tracked::gone);
}

// Each N gives a separate function with the same signature, the situation in which a dispatcher
// could call the wrong one.
template <int N>
double AddN(double x) {
    return x + N;
}

template <int... N>
void RegisterAdders(Registry& r, std::integer_sequence<int, N...>) {
    Class<Gadget> gadgets(r, "Test.Adders");
    (gadgets.func("Add" + std::to_string(N), &AddN<N>), ...);
}

// Statics of one signature get dispatchers of their own while slots last, then the shared one:
// every one of more static functions than there are slots, registered twice over, calls its own
// function and checks its arguments.
TEST_F(BindingTest, ManyStaticsOfOneSignatureEachCallTheirOwnFunction) {
    for (int round = 0; round < 2; ++round) {
        // A new registry and VM for each round, so the second round registers the same 24
        // functions again from nothing.
        Registry r;
        RegisterAdders(r, std::make_integer_sequence<int, 24>{});
        LuaState state;
        state.Bind(r);
        for (int n = 0; n < 24; ++n) {
            const std::string f = "Test.Adders.Add" + std::to_string(n);
            state.DoString("result = " + f + "(0.5)");
            // For n = 5 the call gives 5 + 0.5, read back as "5.5"; a mix-up between functions
            // would show another number.
            EXPECT_EQ(state.GetTable("_G").GetString("result"), std::to_string(n) + ".5") << f;
            try {
                state.DoString(f + "('x')");
                ADD_FAILURE() << f << " took a string";
            } catch (const LuaError& e) {
                EXPECT_EQ(e.Message(), "invalid arguments to method: " + f);
            }
        }
    }
}

TEST_F(BindingTest, ErrorTextsAreExact) {
    vm.DoString("w = Test.Widget.New(); node = Test.Widget.Spawn()");
    EXPECT_EQ(ErrorOf("w:Pick(1, 2, 3)"), "invalid arguments to method: Test.Widget.Pick");
    EXPECT_EQ(ErrorOf("w:Sum({1, 'x'})"), "invalid arguments to method: Test.Widget.Sum");
    EXPECT_EQ(ErrorOf("Test.Widget.Twice('x')"), "invalid arguments to method: Test.Widget.Twice");
    EXPECT_EQ(ErrorOf("Test.Widget.New({})"), "invalid arguments to ctor method: Test.Widget.New");
    // Frees the node while the Lua global still refers to it; from here on it acts as nil.
    scene.nodes.clear();
    EXPECT_EQ(ErrorOf("return node.hp"), "attempt to index hp on a nil value");
    EXPECT_EQ(ErrorOf("node.hp = 1"), "attempt to index hp on a nil value");
    EXPECT_EQ(ErrorOf("node:Hp()"), "attempt to index Hp on a nil value");
    EXPECT_EQ(ErrorOf("Engine.Node.Hp(node)"), "attempt to index Hp on a nil value");
    // A missing object is told apart from a wrong argument: the text names the member instead of
    // reporting invalid arguments.
    EXPECT_EQ(ErrorOf("Test.Widget.Pick(nil, 1)"), "attempt to index Pick on a nil value");
}

TEST_F(BindingTest, VariablesReadWriteAndReadOnly) {
    vm.DoString("w = Test.Widget.New(4); w.value = 6; w.name = 'knife'; w.Size = 3");
    // In order: value 6, name knife, Size 3, Area 6 * 6 = 36, fixed 5.
    EXPECT_EQ(Eval("w.value .. w.name .. w.Size .. w.Area .. w.fixed"), "6knife3365");
    EXPECT_EQ(ErrorOf("w.fixed = 1"), "attempt to assign read-only variable Test.Widget.fixed");
    EXPECT_EQ(ErrorOf("w.Area = 1"), "attempt to assign read-only variable Test.Widget.Area");
    EXPECT_EQ(ErrorOf("Test.Widget.kLimit = 1"),
              "attempt to assign read-only variable Test.Widget.kLimit");
    EXPECT_EQ(ErrorOf("w.value = 'x'"), "invalid value for variable: Test.Widget.value");
    EXPECT_EQ(ErrorOf("w.nothing = 1"), "attempt to assign unknown member nothing of Test.Widget");
    vm.DoString("Test.Widget.created = 12");
    EXPECT_EQ(Widget::created, 12);
    EXPECT_EQ(Eval("Test.Widget.kLimit"), "9");
}

TEST_F(BindingTest, InheritedMembersAreFoundThroughTheDerivedTable) {
    vm.DoString("s = Test.Deep.Special.New()");
    // BaseMethod and baseValue lie two classes up, past Widget. Pick(1) gives "number" because the
    // double form is the only one that takes a single number.
    EXPECT_EQ(Eval("s:BaseMethod() .. s:Own() .. s.baseValue .. s:Pick(1)"), "basespecial7number");
    EXPECT_EQ(Eval("Test.Deep.Special.BaseMethod(s)"), "base");
    EXPECT_EQ(Eval("Test.Deep.Special.Twice(5)"), "10");
    EXPECT_EQ(Eval("Test.Deep.Special.kLimit"), "9");
    EXPECT_EQ(Eval("type(Test.Deep)"), "table");
    EXPECT_EQ(Eval("type(Gadget)"), "table");  // a class without namespace is a global table
}

TEST_F(BindingTest, CppExceptionBecomesALuaErrorAndNothingIsSkipped) {
    Tracked::made = Tracked::gone = 0;
    vm.DoString("w = Test.Widget.New()");
    // The C++ frame has to be unwound before the error is raised in Lua, since a Lua error can
    // leave by a long jump that runs no destructors; equal counts below show that the argument was
    // destroyed.
    EXPECT_EQ(ErrorOf("w:Fail('disk full')"), "failed: disk full");
    EXPECT_GT(Tracked::made, 0);
    EXPECT_EQ(Tracked::made, Tracked::gone);
    EXPECT_EQ(ErrorOf("w.Size = -1"), "size must not be negative");
    vm.DoString("ok, msg = pcall(function() w:Fail('x') end)");
    EXPECT_EQ(Global("msg"), "failed: x");
    EXPECT_EQ(Tracked::made, Tracked::gone);
}

TEST_F(BindingTest, HandlesKeepIdentityTextAndEquality) {
    vm.DoString(R"(
        a = Test.Widget.Shared(); b = Test.Widget.Shared()
        same = rawequal(a, b)
        w1 = Test.Widget.New(3); w2 = Test.Widget.New(3); w3 = Test.Widget.New(4)
    )");
    // rawequal bypasses metamethods, so this proves that both calls gave the same Lua value, not
    // just equal ones.
    EXPECT_EQ(Eval("same"), "true");
    EXPECT_EQ(Eval("w1 == w2"), "false");  // distinct objects
    EXPECT_EQ(Eval("w1 == w1"), "true");
    EXPECT_EQ(Eval("w3"), "Widget(4)");
    // rfind from position 0 tests for a prefix. Gadget has no ToString, so the text starts with
    // the class name.
    EXPECT_EQ(Eval("Gadget.New()").rfind("Gadget: ", 0), 0u);
}

TEST_F(BindingTest, OwnedObjectsLiveUntilTheirHandleIsCollected) {
    Gadget::alive = 0;
    auto kept = std::make_shared<Gadget>();
    Stack<std::shared_ptr<Gadget>>::Push(vm.L(), kept);
    lua_setglobal(vm.L(), "fromCpp");
    kept.reset();
    // Lua finalizes a userdata in one collection and frees it in a later one; two full passes
    // cover both.
    vm.DoString("g = Gadget.New(); collectgarbage(); collectgarbage()");
    EXPECT_EQ(Gadget::alive, 2);  // both held by their handles
    vm.DoString("g = nil; fromCpp = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Gadget::alive, 0);
    EXPECT_EQ(Eval("Gadget.New() == Test.Widget.New()"), "false");  // different classes
}

TEST_F(BindingTest, DestroyedEngineObjectsActAsNil) {
    vm.DoString("n1 = Test.Widget.Spawn(); n2 = Test.Widget.Spawn(); again = Test.Widget.Spawn()");
    EXPECT_EQ(Eval("n1.hp + n1:Hp()"), "6");
    EXPECT_EQ(Eval("IsNull(n1)"), "false");
    scene.Destroy(scene.nodes[0].get());
    // Index 0 again: erasing the first node moved n2's to the front, so n1 and n2 are gone and the
    // third node is left.
    scene.Destroy(scene.nodes[0].get());
    EXPECT_EQ(Eval("IsNull(n1)"), "true");
    EXPECT_EQ(Eval("IsNull(nil)"), "true");
    EXPECT_EQ(Eval("n1 == n2"), "true");  // two destroyed objects are both nil
    EXPECT_EQ(Eval("n1 == again"), "false");
    EXPECT_EQ(Eval("n1"), "null");
    EXPECT_EQ(Eval("Test.Widget.IsGone(n1)"), "true");  // still fits its parameter, as null
}

TEST_F(BindingTest, DelegatesCompareEqualAndCanBeRemoved) {
    // Fire(1) adds 1 from add and 10 * 1 from scaled, so afterFire is 11; d1(5) later calls add
    // directly and brings total to 16. The delegates given to Remove are new objects, so the count
    // reaches 0 only if equality looks at function and owner.
    vm.DoString(R"(
        ev = Events.New()
        total = 0
        local function add(x) total = total + x end
        local owner = { scale = 10 }
        local function scaled(self, x) total = total + self.scale * x end
        ev:Add(add)
        ev:Add(Events.Handler(scaled, owner))
        ev:Fire(1)
        afterFire = total
        ev:Remove(add)
        ev:Remove(Events.Handler(scaled, owner))
        remaining = ev:Count()
        d1 = Events.Handler(add); d2 = Events.Handler(add)
        equal = tostring(d1 == d2)
        d1(5)
    )");
    EXPECT_EQ(Global("afterFire"), "11");
    EXPECT_EQ(Global("remaining"), "0");
    EXPECT_EQ(Global("equal"), "true");
    EXPECT_EQ(Global("total"), "16");
    EXPECT_EQ(ErrorOf("Events.Handler(1)"), "invalid arguments to method: Events.Handler");
}

TEST_F(BindingTest, DelegateHeldInCppGoesInertWhenTheVmCloses) {
    vm.DoString("ev = Events.New(); hits = 0; ev:Add(function(x) hits = hits + x end)");
    // The comma expression pushes ev and yields its index, -1. The pointer stays good after the
    // pop because the global still holds the object.
    auto* events = Stack<Events*>::Get(vm.L(), (lua_getglobal(vm.L(), "ev"), -1));
    lua_pop(vm.L(), 1);
    // A copy, because closing the VM destroys ev and its handler list.
    Events::Handler kept = events->m_handlers.at(0);
    Events::Handler same = kept;
    EXPECT_TRUE(kept == same);
    kept(2);
    EXPECT_EQ(Global("hits"), "2");
    vm.Close();
    EXPECT_FALSE(kept);
    kept(3);  // does nothing, touches no freed memory
}

TEST_F(BindingTest, RegistryIsTheReflectionMetadata) {
    const ClassInfo* w = registry.Find("Test.Widget");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nameSpace, "Test");
    EXPECT_EQ(w->name, "Widget");
    EXPECT_EQ(w->base, registry.Find("Test.Base"));
    struct Case {
        const char* member;
        MemberKind kind;
        bool isStatic;
    } cases[] = {{"Pick", MemberKind::Method, false},    {"Twice", MemberKind::Method, true},
                 {"New", MemberKind::Constructor, true}, {"value", MemberKind::Field, false},
                 {"created", MemberKind::Field, true},   {"Size", MemberKind::Property, false}};
    for (const Case& c : cases) {
        const MemberInfo* m = w->Find(c.member);
        ASSERT_NE(m, nullptr) << c.member;
        EXPECT_EQ(m->kind, c.kind) << c.member;
        EXPECT_EQ(m->isStatic, c.isStatic) << c.member;
    }
    const OverloadSet& pick = *w->Find("Pick")->overloads;
    // Fatal on a mismatch, because the fixed indexes 5 and 6 below need all seven forms.
    ASSERT_EQ(pick.overloads.size(), 7u);
    const Overload& byHandle = pick.overloads[5];
    ASSERT_EQ(byHandle.params.size(), 2u);  // the object, then the parameter
    EXPECT_EQ(registry.TypeName(byHandle.params[1]), "Test.Base");
    EXPECT_EQ(registry.TypeName(pick.overloads[6].params[1]), "int32");
    EXPECT_EQ(registry.TypeName(byHandle.result), "string");
}

}  // namespace
