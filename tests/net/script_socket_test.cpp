// The scripts' byte buffer and length-prefixed socket: golden bytes of every field, the frame
// cutting, and a script driving Core.Manager.SocketManager against a loopback peer through the
// event bus, in a VM prepared the way the Lua client prepares it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/EventManager.h"
#include "core/Logger.h"
#include "engine/Log.h"
#include "luabridge/LuaClientTovi.h"
#include "luabridge/LuaStringBuffer.h"
#include "luavm/Lua.h"
#include "net/ByteBuffer.h"
#include "net/ByteConverter.h"
#include "net/SocketManager.h"
#include "support/CapturedLog.h"
#include "support/TcpPeer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Core::Manager::SocketManager;
using Core::Net::ByteBuffer;
using Core::Net::ByteConverter;

// Pins the byte layout of ByteBuffer and the framing of SocketManager from three sides.
// Table-driven cases compare each field with fixed bytes, the ScriptSocket tests let a Lua script
// talk to a loopback peer, and the last test feeds bytes straight into _OnReceive without a
// connection. Socket events travel over the process-wide EventManager, so nothing is seen until a
// test pumps it. The script turns each event into a note, and the tests compare the joined notes,
// which shows order and duplicates as well as presence.
Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Writing and reading are each checked against the golden bytes, not against each other, so the
// same mistake made in both directions cannot cancel out.
struct FieldCase {
    const char* name;
    void (*write)(ByteBuffer&);
    Bytes golden;
    // Reads the field back from the golden bytes and says whether it is the written value.
    bool (*readsBack)(ByteBuffer&);
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of a raw dump of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

// Integers and counts are little-endian, so 0x1234 becomes 34 12, while float and double are
// big-endian, so 1.0f becomes 3F 80 00 00. Text carries a two-byte count of bytes, not characters:
// the one character C3 A9 has count 2. Bytes and Buffer share a four-byte count. Golden bytes must
// not be empty, because the test cuts off the last one.
const FieldCase kFields[] = {
    {"Byte",
     [](ByteBuffer& b) { b.WriteByte(0xAB); },
     {0xAB},
     [](ByteBuffer& b) { return b.ReadByte() == 0xAB; }},
    {"Short",
     [](ByteBuffer& b) { b.WriteShort(0x1234); },
     {0x34, 0x12},
     [](ByteBuffer& b) { return b.ReadShort() == 0x1234; }},
    {"ShortHighBit",
     [](ByteBuffer& b) { b.WriteShort(0xFFFE); },
     {0xFE, 0xFF},
     [](ByteBuffer& b) { return b.ReadShort() == 0xFFFE; }},
    {"Int",
     [](ByteBuffer& b) { b.WriteInt(1); },
     {0x01, 0x00, 0x00, 0x00},
     [](ByteBuffer& b) { return b.ReadInt() == 1; }},
    {"NegativeInt",
     [](ByteBuffer& b) { b.WriteInt(-2); },
     {0xFE, 0xFF, 0xFF, 0xFF},
     [](ByteBuffer& b) { return b.ReadInt() == -2; }},
    {"Long",
     [](ByteBuffer& b) { b.WriteLong(0x0102030405060708LL); },
     {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01},
     [](ByteBuffer& b) { return b.ReadLong() == 0x0102030405060708LL; }},
    {"FloatBigEndian",
     [](ByteBuffer& b) { b.WriteFloat(1.0f); },
     {0x3F, 0x80, 0x00, 0x00},
     [](ByteBuffer& b) { return b.ReadFloat() == 1.0f; }},
    {"DoubleBigEndian",
     [](ByteBuffer& b) { b.WriteDouble(1.0); },
     {0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     [](ByteBuffer& b) { return b.ReadDouble() == 1.0; }},
    {"String",
     [](ByteBuffer& b) { b.WriteString("abc"); },
     {0x03, 0x00, 'a', 'b', 'c'},
     [](ByteBuffer& b) { return b.ReadString() == "abc"; }},
    {"Utf8String",
     [](ByteBuffer& b) { b.WriteString("\xC3\xA9"); },
     {0x02, 0x00, 0xC3, 0xA9},
     [](ByteBuffer& b) { return b.ReadString() == "\xC3\xA9"; }},
    {"Bytes",
     [](ByteBuffer& b) {
         b.WriteBytes({9, 8});
     },
     {0x02, 0x00, 0x00, 0x00, 9, 8},
     [](ByteBuffer& b) {
         return b.ReadBytes() == Bytes{9, 8};
     }},
    {"Buffer",
     [](ByteBuffer& b) { b.WriteBuffer(LuaStringBuffer(Bytes{7})); },
     {0x01, 0x00, 0x00, 0x00, 7},
     [](ByteBuffer& b) { return b.ReadBuffer()->buffer == Bytes{7}; }},
};

class ByteBufferField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ByteBufferField, WritesTheGoldenBytesAndReadsThemBack) {
    const FieldCase& c = GetParam();
    // A default-constructed buffer is a writer; one built from bytes is a reader.
    ByteBuffer writer;
    c.write(writer);
    EXPECT_EQ(writer.ToBytes(), c.golden);
    ByteBuffer reader(c.golden);
    EXPECT_TRUE(c.readsBack(reader));
    // Nothing may be left over: a read that returned the right value but consumed too little would
    // shift every later field.
    EXPECT_EQ(reader.Remaining(), 0u);
    // One byte short is an error, never a value made up from what is not there.
    Bytes cut(c.golden.begin(), c.golden.end() - 1);
    // For "String" the cut leaves 03 00 'a' 'b': the count promises three bytes and two are there,
    // so the read must throw.
    ByteBuffer shortReader(cut);
    EXPECT_THROW(c.readsBack(shortReader), std::runtime_error);
}

// The names become part of the test names, so they must be unique and contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, ByteBufferField, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ByteBuffer, RefusesATextLongerThanItsCountAndKeepsTheStreamWhole) {
    ByteBuffer b;
    b.WriteInt(5);
    // 65535 is the largest number the two-byte count can hold. With 65536 the count would wrap to
    // 0 and the reader would take the text for the next fields.
    EXPECT_NO_THROW(b.WriteString(std::string(65535, 'x')));
    // 4 bytes for the int, 2 for the count and 65535 of text make 65541. The size must stay there
    // after the refusal, which also rules out a count written before the check.
    const std::size_t size = b.ToBytes().size();
    EXPECT_THROW(b.WriteString(std::string(65536, 'x')), std::runtime_error);
    EXPECT_EQ(b.ToBytes().size(), size);  // nothing of the refused text was written
}

TEST(ByteBuffer, ReadsFieldsInOrderAndRefusesBadCountsAndMisuse) {
    ByteBuffer w;
    w.WriteInt(7);
    w.WriteString("hi");
    w.WriteDouble(-2.5);
    ByteBuffer r(w.ToBytes());
    EXPECT_EQ(r.ReadInt(), 7);
    EXPECT_EQ(r.ReadString(), "hi");
    EXPECT_EQ(r.ReadDouble(), -2.5);
    EXPECT_THROW(r.WriteInt(1), std::runtime_error);  // a reader does not write

    // As a signed count these four bytes are -1.
    ByteBuffer negative(Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_THROW(negative.ReadBytes(), std::runtime_error);
    // The count says 16, but only two bytes follow.
    ByteBuffer tooLong(Bytes{0x10, 0x00, 0x00, 0x00, 1, 2});
    EXPECT_THROW(tooLong.ReadBytes(), std::runtime_error);

    ByteBuffer none(std::nullopt);  // no data: the writer form
    none.WriteByte(1);
    EXPECT_EQ(none.ToBytes(), Bytes{1});
    // Closing also ends access to what was written, so a caller has to take ToBytes first.
    none.Close();
    EXPECT_THROW(none.WriteByte(2), std::runtime_error);
    EXPECT_THROW(none.ToBytes(), std::runtime_error);
}

TEST(ByteConverter, GivesTheByteOrdersOfEachType) {
    EXPECT_EQ(ByteConverter::swapByteOrder(std::int32_t{0x01020304}), 0x04030201);
    EXPECT_EQ(ByteConverter::swapByteOrder(std::uint16_t{0x1234}), 0x3412);
    EXPECT_EQ(ByteConverter::swapByteOrder(std::uint32_t{0xA1B2C3D4u}), 0xD4C3B2A1u);
    EXPECT_EQ(ByteConverter::swapByteOrder(std::int64_t{0x0102030405060708LL}),
              0x0807060504030201LL);
    // Only the double swap is compared, since a double with its bytes reversed once is an
    // unrelated number.
    EXPECT_EQ(ByteConverter::swapByteOrder(ByteConverter::swapByteOrder(1.5)), 1.5);
    // On this little-endian machine the big-endian forms are reversed, the little ones kept.
    auto memory = [](auto v) {
        // Copies out the bytes as they lie in memory, because the conversions change that order
        // and comparing numbers would not show it directly.
        Bytes out(sizeof v);
        std::memcpy(out.data(), &v, sizeof v);
        return out;
    };
    EXPECT_EQ(memory(ByteConverter::GetBigEndian(std::int32_t{1})), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(memory(ByteConverter::GetBigEndian(std::uint16_t{0x1234})), (Bytes{0x12, 0x34}));
    EXPECT_EQ(memory(ByteConverter::GetBigEndian(1.0f)), (Bytes{0x3F, 0x80, 0, 0}));
    EXPECT_EQ(memory(ByteConverter::GetBigEndian(1.0)), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(memory(ByteConverter::GetBigEndian(std::int64_t{1})),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(memory(ByteConverter::GetBigEndian(std::uint32_t{2})), (Bytes{0, 0, 0, 2}));
    EXPECT_EQ(memory(ByteConverter::GetLittleEndian(std::int32_t{1})), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(memory(ByteConverter::GetLittleEndian(std::uint32_t{1})), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(memory(ByteConverter::GetLittleEndian(std::uint16_t{1})), (Bytes{1, 0}));
    EXPECT_EQ(ByteConverter::GetLittleEndian(2.5), 2.5);
}

// --- the socket ---------------------------------------------------------------------------

// A script that records the manager's events as notes: "connect", "close", "error:<text>" and
// "data:<body>".
constexpr const char* kScript = R"(
local S, E = Core.Manager.SocketManager, Core.Manager.EventManager
notes = {}
function note(t) notes[#notes + 1] = t end
sock = S.New()
sock:Init()
E.AddListener(sock, S.SOCKET_CONNECT, "t", function() note("connect") end)
E.AddListener(sock, S.SOCKET_CLOSE, "t", function() note("close") end)
E.AddListener(sock, S.SOCKET_ERROR, "t", function(text) note("error:" .. text) end)
E.AddListener(sock, S.SOCKET_DATA, "t", function(buf) note("data:" .. buf:ToBytes()) end)
function Notes() return table.concat(notes, "|") end
function Drop()
  sock:Despose()
  for _, name in ipairs({S.SOCKET_CONNECT, S.SOCKET_CLOSE, S.SOCKET_ERROR, S.SOCKET_DATA}) do
    E.RemoveListener(sock, name, "t")
  end
end
function Send(text)
  local b = Core.Net.ByteBuffer.New()
  b:WriteString(text)
  sock:SendMessage(b)
end
)";

class ScriptSocket : public ::testing::Test {
protected:
    void SetUp() override {
        // The VM must be prepared first: the script's opening line already looks up Core.Manager.
        LuaClientTovi::PrepareVm(vm);
        vm.DoString(kScript);
    }
    void TearDown() override {
        // The bus outlives this test, so the script disposes of its socket and removes its four
        // listeners while the VM is still open. The pump then runs before the Lua functions go
        // away with the VM.
        vm.DoString("Drop()");
        Pump();
        vm.Close();
    }
    void Pump() {
        kiln::engine::Log::Flush();
        Core::Manager::EventManager::instance().Update();
    }
    // Pumps first, so each poll moves events forward as well as reading the result.
    std::string Notes() {
        Pump();
        return *vm.GetFunction("Notes").Invoke<std::string>();
    }
    // Pumps the event bus until the notes end with `tail`.
    bool NotesEndWith(const std::string& tail) {
        return peer.WaitFor([&] {
            const std::string n = Notes();
            // The size test comes first because the subtraction is unsigned and would wrap for
            // notes shorter than the tail. With "connect|close" and "close" the comparison starts
            // at 13 - 5 = 8.
            return n.size() >= tail.size() &&
                   n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
        });
    }
    void Connect() {
        // Taken before connecting, so that the wait below is for this connection and not satisfied
        // by an earlier one.
        const int before = peer.Connections();
        vm.DoString("sock:Connect('127.0.0.1', " + std::to_string(peer.Port()) + ")");
        ASSERT_TRUE(NotesEndWith("connect")) << Notes();
        // The client's connect completes before the peer's thread has taken the connection;
        // what the peer does to "its client" must wait for that.
        ASSERT_TRUE(peer.WaitFor([&] { return peer.Connections() > before; }));
    }

    kiln::test::TcpPeer peer;
    kiln::lua::LuaState vm;
    kiln::test::CapturedLog log;
};

TEST_F(ScriptSocket, SendsFramesAndDeliversEveryCompleteFrameInOrder) {
    Connect();
    vm.DoString("Send('abc') Send('de')");
    // Each message is a four-byte frame length, then the buffer with its own two-byte text count:
    // 4 + 2 + 3 for "abc" and 4 + 2 + 2 for "de", 17 bytes in all. The frame length leaves itself
    // out, hence 5 and 4.
    ASSERT_TRUE(peer.WaitFor([&] { return peer.Received().size() >= 17; }));
    EXPECT_EQ(peer.Received(),
              (Bytes{5, 0, 0, 0, 3, 0, 'a', 'b', 'c', 4, 0, 0, 0, 2, 0, 'd', 'e'}));
    // Two frames in one write, then a frame split over two writes, then an empty body alone.
    Bytes two = kiln::test::TcpPeer::Frame(BytesOf("one"));
    const Bytes second = kiln::test::TcpPeer::Frame(BytesOf("two"));
    two.insert(two.end(), second.begin(), second.end());
    peer.Send(two);
    ASSERT_TRUE(NotesEndWith("data:two")) << Notes();
    const Bytes split = kiln::test::TcpPeer::Frame(BytesOf("split"));
    // Six of the nine bytes: the whole length and "sp". The length is known but the body is not
    // complete, so no note may appear yet.
    peer.Send(Bytes(split.begin(), split.begin() + 6));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let it arrive alone
    EXPECT_EQ(Notes(), "connect|data:one|data:two");
    peer.Send(Bytes(split.begin() + 6, split.end()));
    ASSERT_TRUE(NotesEndWith("data:split")) << Notes();
    peer.Send(kiln::test::TcpPeer::Frame({}));
    // A complete frame with an empty body is delivered at once, not held for more bytes.
    ASSERT_TRUE(NotesEndWith("data:split|data:")) << Notes();
}

TEST_F(ScriptSocket, APeerThatClosesGivesCloseThenTheErrorAndDropsTheClient) {
    Connect();
    // Set here so that the later check proves the drop resets it.
    vm.DoString("sock.isLogin = true");
    peer.CloseClient();
    ASSERT_TRUE(NotesEndWith("close|error:bytesRead < 1")) << Notes();
    // The full comparison also rules out a second close or error, which the check of the tail
    // alone would miss.
    EXPECT_EQ(Notes(), "connect|close|error:bytesRead < 1");
    // The field must be false itself; nil would fail this comparison.
    vm.DoString("assert(sock.client == false and sock.isLogin == false)");
    EXPECT_TRUE(log.Contains("Error: Connection was closed by the server -> bytesRead < 1"));
    // Sending now only logs.
    vm.DoString("Send('late')");
    Pump();
    EXPECT_TRUE(log.Contains("client.connected----->>false"));
}

// The header is four raw length bytes, and the error text is expected both in the script's note
// and in the log.
struct BadLength {
    const char* name;
    Bytes header;
    const char* error;
};

void PrintTo(const BadLength& c, std::ostream* os) {
    *os << c.name;
}

class ScriptSocketBadLength : public ScriptSocket,
                              public ::testing::WithParamInterface<BadLength> {};

TEST_P(ScriptSocketBadLength, IsRefusedWithAnErrorAndTheConnectionIsClosed) {
    Connect();
    // A good frame goes ahead in the same write, to show that what was complete before the bad
    // length is still delivered.
    Bytes bytes = kiln::test::TcpPeer::Frame(BytesOf("ok"));
    bytes.insert(bytes.end(), GetParam().header.begin(), GetParam().header.end());
    // Filler after the bad length. None of it may turn up as data, so the notes must end with the
    // error.
    bytes.insert(bytes.end(), 64, 0x55);
    peer.Send(bytes);
    const std::string tail = std::string("data:ok|close|error:") + GetParam().error;
    ASSERT_TRUE(NotesEndWith(tail)) << Notes();
    vm.DoString("assert(sock.client == false)");
    EXPECT_TRUE(log.Contains(std::string("Error: Connection was closed by the server -> ") +
                             GetParam().error));
}

// Read as little-endian, 01 00 00 01 is 0x01000001 = 16777217, one more than 16777216. FF FF FF FF
// is -1 as a signed number.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ScriptSocketBadLength,
    ::testing::Values(
        BadLength{"Negative", {0xFF, 0xFF, 0xFF, 0xFF}, "frame length out of range: -1"},
        BadLength{"AboveTheCap", {0x01, 0x00, 0x00, 0x01}, "frame length out of range: 16777217"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptSocket, ACloseByTheScriptIsReportedOnceAndAReconnectComesBack) {
    Connect();
    vm.DoString("sock:Close()");
    ASSERT_TRUE(NotesEndWith("close")) << Notes();
    vm.DoString("sock:Close()");  // no client any more: nothing to report
    // Reconnect is given no address; it has to use the one from the earlier Connect.
    vm.DoString("sock:Reconnect()");
    // The long tail also shows that the second Close added no note between the two connects.
    ASSERT_TRUE(NotesEndWith("connect|close|connect")) << Notes();
    // This reconnect does not go through the fixture's Connect, so the wait for the peer to take
    // the connection is repeated before sending.
    ASSERT_TRUE(peer.WaitFor([&] { return peer.Connections() == 2; }));
    peer.Send(kiln::test::TcpPeer::Frame(BytesOf("again")));
    ASSERT_TRUE(NotesEndWith("data:again")) << Notes();
    EXPECT_EQ(Notes(), "connect|close|connect|data:again");
}

TEST_F(ScriptSocket, AFailedConnectClosesAndIsLogged) {
    // The peer exists only to be given a port and is destroyed when the lambda returns, before the
    // script connects.
    const int port = [] {
        kiln::test::TcpPeer gone;
        return gone.Port();
    }();  // nobody listens there any more
    vm.DoString("sock:Connect('127.0.0.1', " + std::to_string(port) + ")");
    ASSERT_TRUE(NotesEndWith("close")) << Notes();
    // The script hears only "close", with neither "connect" before it nor an error note; the
    // reason is found in the log.
    EXPECT_EQ(Notes(), "close");
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(ScriptSocketFrames, CutsFramesFedOneByteAtATimeAndRefusesABadLength) {
    Core::Manager::EventManager& bus = Core::Manager::EventManager::instance();
    SocketManager manager;
    manager.Init();
    std::vector<std::string> got;
    struct Listener : Core::Manager::IEventListener {
        std::vector<std::string>* got;
        void Call(const Core::Manager::EventArgs& args) override {
            // any_cast needs exactly this type and throws for anything else, so the cast also
            // checks what the event carries.
            auto buffer = std::any_cast<std::shared_ptr<ByteBuffer>>(args.at(0));
            const Bytes bytes = buffer->ToBytes();
            got->push_back(std::string(bytes.begin(), bytes.end()));
        }
        bool IsAlive() const override { return true; }
        // Identity is the only equality: a listener equals just itself.
        bool Equals(const IEventListener& other) const override { return &other == this; }
        std::string TypeName() const override { return "test"; }
    };
    auto listener = std::make_shared<Listener>();
    listener->got = &got;
    // The context ties the listener to this manager, and the same context and event name are
    // needed to remove it below.
    ASSERT_TRUE(Core::Manager::EventManager::AddListener(Core::Manager::EventContext::Of(&manager),
                                                         SocketManager::SOCKET_DATA, std::nullopt,
                                                         listener));
    Bytes stream = kiln::test::TcpPeer::Frame(BytesOf("first"));
    const Bytes empty = kiln::test::TcpPeer::Frame({});
    const Bytes last = kiln::test::TcpPeer::Frame(BytesOf("x"));
    stream.insert(stream.end(), empty.begin(), empty.end());
    stream.insert(stream.end(), last.begin(), last.end());
    // Feeds 9 + 4 + 5 = 18 bytes in separate calls, so every length and body is split at each
    // possible place. The empty frame must be complete at its fourth byte.
    for (std::uint8_t b : stream) ASSERT_TRUE(manager._OnReceive(&b, 1));
    bus.Update();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "", "x"}));
    EXPECT_EQ(manager.PendingBytes(), 0u);
    // Three length bytes wait; a negative length is refused and nothing is kept.
    const Bytes partial = {3, 0, 0};
    ASSERT_TRUE(manager._OnReceive(partial.data(), partial.size()));
    EXPECT_EQ(manager.PendingBytes(), 3u);
    // With the three waiting bytes, 0x80 completes the length 03 00 00 80, which is -2147483645 as
    // a signed number. 0xAA stands where a body would start and must be dropped along with it.
    const Bytes negative = {0x80, 0xAA};
    EXPECT_FALSE(manager._OnReceive(negative.data(), negative.size()));
    EXPECT_EQ(manager.PendingBytes(), 0u);
    // The manager and the result vector are locals, while the bus lives on. The listener is
    // removed and the bus updated once more before they go out of scope.
    Core::Manager::EventManager::RemoveListener(Core::Manager::EventContext::Of(&manager),
                                                SocketManager::SOCKET_DATA, std::nullopt);
    bus.Update();
}

}  // namespace
