// The game protocol's bytes: key stream, frame building and cutting, stamp filter, inflating.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/TickManager.h"
#include "net/TcpBuffer.h"
#include "net/TcpGameClient.h"

namespace {

using Tovi::Net::TcpBuffer;
using Tovi::Net::TcpGameClient;
using Bytes = std::vector<uint8_t>;

// The key stream written out with 64-bit arithmetic and explicit wrapping, as a second reading
// of the rule; the shell's form computes it with unsigned 32-bit arithmetic.
Bytes ReferenceKey(int32_t cmd, int32_t stamp, int32_t len,
                   std::vector<int32_t>* values = nullptr) {
    // Folds a 64-bit result back into a signed 32-bit one, as two's complement wrapping would:
    // 0x80000000 (2147483648) becomes 2147483648 - 4294967296 = -2147483648. Doing it in 64 bits
    // avoids signed overflow, which C++ leaves undefined.
    const auto wrap = [](int64_t x) {
        x &= 0xFFFFFFFFLL;
        return static_cast<int32_t>(x >= 0x80000000LL ? x - 0x100000000LL : x);
    };
    const int64_t m = TcpBuffer::KEY_MODULUS;
    Bytes key;
    if (len < 1) return key;
    int32_t c = cmd, s = stamp;
    int32_t v = static_cast<int32_t>(wrap(int64_t{cmd & len} + (cmd ^ stamp)) % m);
    // Each round reads s and v as the previous round left them, so c must be updated before s, and
    // v last. For command 266, stamp 0, length 1, v starts as 266 % m, c becomes 266 - 266 % m, a
    // multiple of m, and the single key byte is 0 whatever the modulus.
    for (int32_t i = 0; i < len; ++i) {
        c = wrap(int64_t{c} - (wrap(int64_t{v} * len) ^ s) % m);
        const int32_t k = static_cast<int32_t>(c % m);
        if (values) values->push_back(k);
        // In C++ the remainder of a negative number is negative or zero, so 256 is added before
        // the second remainder. A key value of -3 gives -3 + 256 = 253, or 0xFD.
        key.push_back(static_cast<uint8_t>(((k % 256) + 256) % 256));
        s = wrap(int64_t{s} - v);
        v = k;
    }
    return key;
}

int32_t ReadInt(const Bytes& b, std::size_t at) {
    return TcpBuffer::ReadUInt32(b.data(), static_cast<int>(at));
}

// A connection that is never connected: its receive buffer, stamp filter and event queue are
// driven directly, and its drain delivers to the lists below.
class Receiver : public ::testing::Test {
protected:
    void SetUp() override {
        client.dataInCallBack = [this](int cmd, const TcpGameClient::Body& body) {
            got.emplace_back(cmd, body);
        };
    }
    // Hands the bytes to the buffer as one socket read would. Complete frames go on to the
    // client's queue and reach got only after Drain.
    TcpBuffer::Pass Feed(const Bytes& bytes, std::string* error = nullptr) {
        return buffer().Receive(bytes.data(), bytes.size(), error);
    }
    TcpBuffer& buffer() { return Buffer(client); }
    // Only declared here: the body needs TcpGameClientTestAccess, which has to be defined in
    // Tovi::Net, outside this unnamed namespace.
    static TcpBuffer& Buffer(TcpGameClient& c);
    // The body is taken by value, so any scrambling during packing touches the copy and not the
    // test's expected data.
    Bytes Frame(int cmd, int stamp, Bytes body, uint8_t flag = 0) {
        return TcpBuffer::PackFrame(cmd, stamp, flag, body);
    }
    // The eight calls must be enough to empty the queue. The largest number of deliveries a test
    // here expects is six, so a test that queues more should check this count.
    void Drain() {
        for (int i = 0; i < 8; ++i) client.HandleEvent();
    }

    TcpGameClient client;
    std::vector<std::pair<int, TcpGameClient::Body>> got;
};

}  // namespace

namespace Tovi::Net {
// Test access to the connection's receive buffer.
struct TcpGameClientTestAccess {
    static TcpBuffer& Buffer(TcpGameClient& c) { return c._dataInBuffer; }
};
}  // namespace Tovi::Net

namespace {

TcpBuffer& Receiver::Buffer(TcpGameClient& c) {
    return Tovi::Net::TcpGameClientTestAccess::Buffer(c);
}

TEST(KeyStream, MatchesTheRuleAndHasNoKeyBelowLengthOne) {
    EXPECT_TRUE(TcpBuffer::GetKey(5, 6, 0).empty());
    EXPECT_TRUE(TcpBuffer::GetKey(5, 6, -3).empty());
    // The cases mix both signs, the int32 extremes and lengths from 1 to 1000. For INT32_MAX,
    // INT32_MIN and 33, the AND gives 33 and the XOR gives -1, so the stream starts from 32.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> cases = {{1, 2, 1},
                                                                      {266, 0, 1},
                                                                      {1000, 2, 17},
                                                                      {-7, 3, 9},
                                                                      {INT32_MAX, INT32_MIN, 33},
                                                                      {INT32_MIN, -1, 64},
                                                                      {0x12345, 987654, 300},
                                                                      {-123456, -654321, 1000}};
    for (const auto& [cmd, stamp, len] : cases) {
        SCOPED_TRACE(std::to_string(cmd) + "/" + std::to_string(stamp) + "/" + std::to_string(len));
        EXPECT_EQ(TcpBuffer::GetKey(cmd, stamp, len), ReferenceKey(cmd, stamp, len));
    }
}

TEST(KeyStream, NegativeRemaindersGiveTheirTwosComplementLowByte) {
    // Command -50, stamp 28, length 64: the key value at byte 42 is the remainder -3.
    std::vector<int32_t> values;
    const Bytes reference = ReferenceKey(-50, 28, 64, &values);
    ASSERT_EQ(values[42], -3);
    EXPECT_EQ(TcpBuffer::GetKey(-50, 28, 64)[42], 0xFD);
    EXPECT_EQ(TcpBuffer::GetKey(-50, 28, 64), reference);
}

// Scrambling is an XOR with the key stream, so a second pass with the same command, stamp and
// length undoes the first. Scrambling zero bytes yields the key itself, which is why zero can be
// compared with GetKey below.
TEST(KeyStream, ScramblingTwiceRestoresAndDependsOnlyOnTheHeader) {
    Bytes body(257);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7);
    Bytes once = body;
    TcpBuffer::Encrypt(300, 42, static_cast<int32_t>(once.size()), once.data());
    EXPECT_NE(once, body);
    Bytes twice = once;
    TcpBuffer::Encrypt(300, 42, static_cast<int32_t>(twice.size()), twice.data());
    EXPECT_EQ(twice, body);
    // The key is a function of command, stamp and length only.
    Bytes zero(body.size(), 0);
    TcpBuffer::Encrypt(300, 42, static_cast<int32_t>(zero.size()), zero.data());
    for (std::size_t i = 0; i < body.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(once[i] ^ body[i]), zero[i]);
    EXPECT_NE(TcpBuffer::GetKey(300, 43, 257), zero);
    EXPECT_NE(TcpBuffer::GetKey(301, 42, 257), zero);
}

TEST(Frames, HeartbeatFrameIsFourteenFixedBytes) {
    TcpGameClient client;
    // The length field counts what follows it: 4 bytes of command, 4 of stamp, 1 flag and 1 body
    // byte make 10 (0x0A), and its own 4 bytes bring the frame to 14. The command 266 is 0x010A.
    // Its only key byte is 0, so the body byte 0x80 goes out unchanged.
    const Bytes expected = {0, 0, 0, 0x0A, 0, 0, 0x01, 0x0A, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(client.headPackCopy(), expected);
    EXPECT_EQ(TcpGameClient::TransBytes(266, nullptr, 0), expected);
}

TEST(Frames, MissingBodyIsTheEmptyMapScrambledUnderItsOwnHeader) {
    const Bytes frame = TcpGameClient::TransBytes(1000, nullptr, 2);
    ASSERT_EQ(frame.size(), 14u);
    EXPECT_EQ(ReadInt(frame, 0), 10);
    EXPECT_EQ(ReadInt(frame, 4), 1000);
    EXPECT_EQ(ReadInt(frame, 8), 2);
    EXPECT_EQ(frame[12], 0);
    // The key is taken for length 1, the size of the substituted body, and not for the absent one,
    // since a key for length 0 would be empty.
    EXPECT_EQ(frame[13], 0x80 ^ TcpBuffer::GetKey(1000, 2, 1)[0]);
    EXPECT_EQ(TcpGameClient::defaultPack(), Bytes{0x80});
    EXPECT_EQ(TcpGameClient::defaultPackLen(), 1);
}

TEST(Frames, ZeroLengthBodyGivesThirteenBytesWithLengthNine) {
    // An empty vector is not the same as a null pointer: null is replaced by the one-byte default
    // body, while an empty vector gives a frame with no body at all, so the length is 4 + 4 + 1 =
    // 9.
    Bytes empty;
    const Bytes frame = TcpGameClient::TransBytes(5, &empty, 3);
    ASSERT_EQ(frame.size(), 13u);
    EXPECT_EQ(ReadInt(frame, 0), 9);
}

// A caller that needs its body again, or sends the same one twice, must pass a copy, because the
// buffer holds scrambled bytes after the call. The body starts at offset 13, behind the length,
// command, stamp and flag.
TEST(Frames, TransBytesScramblesTheCallersBodyInPlace) {
    Bytes body = {1, 2, 3, 4};
    const Bytes original = body;
    const Bytes frame = TcpGameClient::TransBytes(9, &body, 4);
    EXPECT_NE(body, original);
    EXPECT_EQ(Bytes(frame.begin() + 13, frame.end()), body);
    EXPECT_EQ(TcpGameClient::intC2S(0x01020304), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(TcpGameClient::intC2S(-2), (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFE}));
}

struct CutCase {
    const char* name;
    std::size_t bodySize;
    std::size_t chunk;  // bytes per read; 0 = all at once
};
// Tests show the case by its name.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class CutBack : public Receiver, public ::testing::WithParamInterface<CutCase> {};

// The second frame follows directly in the same stream, so a cut that is one byte off in the first
// frame also spoils the second. The two use different commands, which keeps the stamp filter out
// of the picture.
TEST_P(CutBack, FramesBuiltBySendAreCutBackWhole) {
    const CutCase& c = GetParam();
    Bytes body(c.bodySize);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 31 + 7);
    // TransBytes scrambles what it is given, so body stays intact for the comparison at the end.
    Bytes copy = body;
    Bytes stream = TcpGameClient::TransBytes(4242, &copy, 9);
    Bytes second = Frame(4243, 10, {9, 8, 7});
    stream.insert(stream.end(), second.begin(), second.end());
    const std::size_t chunk = c.chunk == 0 ? stream.size() : c.chunk;
    // The last read is clamped to what is left. With a 300-byte body the stream is 313 + 16 = 329
    // bytes, so reads of 13 give 25 full parts and a final one of 4.
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        const Bytes part(
            stream.begin() + static_cast<std::ptrdiff_t>(at),
            stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + chunk)));
        ASSERT_EQ(Feed(part), TcpBuffer::Pass::Done);
    }
    Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, 4242);
    // A frame without a body is delivered as an empty optional, not as an empty vector, so
    // handlers must test for a value before reading it.
    if (c.bodySize == 0) {
        EXPECT_FALSE(got[0].second.has_value());
    } else {
        ASSERT_TRUE(got[0].second.has_value());
        EXPECT_EQ(*got[0].second, body);
    }
    EXPECT_EQ(got[1].first, 4243);
    EXPECT_EQ(*got[1].second, (Bytes{9, 8, 7}));
    // With no header waiting for its body packSize is -1, and no bytes may be left over once both
    // frames are cut.
    EXPECT_EQ(buffer().packSize(), -1);
    EXPECT_EQ(buffer().Buffered(), 0u);
}

// The limit applies to the body: MAX_RECEIVE body bytes, announced as MAX_RECEIVE + 9, still pass.
// In HeaderThenBody the first read is exactly the 13-byte header. The names become test name
// suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CutBack,
    ::testing::Values(CutCase{"Empty", 0, 0}, CutCase{"Small", 5, 0},
                      CutCase{"SmallByteByByte", 5, 1}, CutCase{"HeaderThenBody", 300, 13},
                      CutCase{"SplitAcrossReads", 70000, 4096},
                      CutCase{"ExactlyAtTheLimit", TcpBuffer::MAX_RECEIVE, 65536}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST_F(Receiver, HeaderWaitsForItsBodyAndIsNotReadAgain) {
    const Bytes frame = Frame(7, 1, {1, 2, 3, 4, 5});
    // The frame is 13 + 5 = 18 bytes, so 15 bytes are the header and two body bytes. The header is
    // already parsed (length 9 + 5 = 14) and must be remembered, because reading it again would
    // take body bytes for a length.
    ASSERT_EQ(Feed(Bytes(frame.begin(), frame.begin() + 15)), TcpBuffer::Pass::Done);
    EXPECT_EQ(buffer().packSize(), 14);
    EXPECT_EQ(buffer().cmd(), 7);
    EXPECT_EQ(buffer().body_size(), 5);
    ASSERT_EQ(Feed(Bytes(frame.begin() + 15, frame.end())), TcpBuffer::Pass::Done);
    Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(*got[0].second, (Bytes{1, 2, 3, 4, 5}));
}

TEST_F(Receiver, LengthBelowNineOrPastTheLimitIsAProtocolError) {
    // 8 is one below the smallest valid length of 9, and MAX_RECEIVE + 10 is one above the
    // largest, MAX_RECEIVE + 9. The others cover zero, negative values and the int32 extremes.
    for (int32_t length : {8, 0, -1, INT32_MIN, TcpBuffer::MAX_RECEIVE + 10, INT32_MAX}) {
        SCOPED_TRACE(length);
        // Drops what the previous bad length left behind. Frames already queued have to survive
        // this, as the final count of six shows, one good frame for each length. Those frames
        // carry stamp 0, which the stamp filter exempts.
        buffer().Clear();
        Bytes good = Frame(1, 0, {1});
        Bytes bad(13, 0);
        bad[0] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> 24);
        bad[1] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> 16);
        bad[2] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> 8);
        bad[3] = static_cast<uint8_t>(static_cast<uint32_t>(length));
        good.insert(good.end(), bad.begin(), bad.end());
        std::string error;
        EXPECT_EQ(Feed(good, &error), TcpBuffer::Pass::BadLength);
        EXPECT_NE(error.find("frame length " + std::to_string(length)), std::string::npos);
        // Nothing the peer announced was gathered, and the frame before it was kept.
        EXPECT_LE(buffer().Buffered(), 13u);
    }
    Drain();
    EXPECT_EQ(got.size(), 6u);
}

TEST_F(Receiver, StampFilterDropsOlderAcceptsEqualAndExemptsZero) {
    Bytes stream;
    // Each frame carries a one-byte tag as its body, so the list of delivered tags shows exactly
    // which frames passed and in what order.
    const auto add = [&](int cmd, int stamp, uint8_t tag) {
        const Bytes f = Frame(cmd, stamp, {tag});
        stream.insert(stream.end(), f.begin(), f.end());
    };
    add(10, 7, 1);
    add(10, 5, 2);  // older than 7: dropped, yet consumed
    add(10, 7, 3);  // equal: accepted
    add(10, 0, 4);  // exempt
    add(11, 1, 5);  // another command has its own record
    add(10, 8, 6);
    add(10, 0, 7);
    ASSERT_EQ(Feed(stream), TcpBuffer::Pass::Done);
    Drain();
    std::vector<uint8_t> tags;
    for (auto& [cmd, body] : got) tags.push_back((*body)[0]);
    EXPECT_EQ(tags, (std::vector<uint8_t>{1, 3, 4, 5, 6, 7}));
}

TEST_F(Receiver, CompressedBodyIsInflatedAndACorruptOneIsAnError) {
    Bytes text(5000);
    // The repeating five-byte pattern makes the text shrink when compressed, so the frame's body
    // really differs in size from what is delivered.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>("abcab"[i % 5]);
    Bytes zipped = TcpBuffer::CompressData(text);
    ASSERT_LT(zipped.size(), text.size());
    // Flag 1 marks the body as compressed. The receiver has to undo the scrambling first, since
    // that was applied to the compressed bytes, and inflate afterwards.
    Bytes stream = Frame(20, 1, zipped, 1);
    ASSERT_EQ(Feed(stream), TcpBuffer::Pass::Done);
    Bytes corrupt = Frame(21, 2, {0x78, 0x9C, 1, 2, 3, 4}, 1);
    std::string error;
    EXPECT_EQ(Feed(corrupt, &error), TcpBuffer::Pass::InflateError);
    EXPECT_NE(error.find("unCompressData"), std::string::npos);
    Drain();
    // The failing frame delivers nothing, while the good one queued before it still arrives.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(*got[0].second, text);
}

TEST(Inflate, TruncatedAndOversizedStreamsRaise) {
    Bytes text(1000, 'x');
    Bytes zipped = TcpBuffer::CompressData(text);
    EXPECT_EQ(TcpBuffer::unCompressData(zipped), text);
    EXPECT_THROW(TcpBuffer::unCompressData(Bytes(zipped.begin(), zipped.end() - 6)),
                 std::runtime_error);
    // Empty input is an error here, not an empty result.
    EXPECT_THROW(TcpBuffer::unCompressData({}), std::runtime_error);
    // A small stream that would inflate past the cap is refused, not allocated.
    Bytes huge(TcpBuffer::MAX_INFLATED + 4096, 0);
    Bytes bomb = TcpBuffer::CompressData(huge);
    huge = {};
    // The compressed form stays below 1 MiB (1048576 bytes), so the refusal that follows comes
    // from the inflated size and not from the size of the input.
    EXPECT_LT(bomb.size(), std::size_t{1} << 20);
    EXPECT_THROW(TcpBuffer::unCompressData(bomb), std::runtime_error);
}

// The three send forms share one counter, which is raised before it is returned: from 1 the calls
// give 2, 3 and 4. Clear sets it back to 1.
TEST(Stamps, EachSendTakesTheNextStampStartingAtTwo) {
    TcpGameClient client;
    EXPECT_EQ(client.Stamp(), 1);
    // Not connected: nothing is sent, but the stamp is taken and returned.
    client.SetConnecting(true);
    EXPECT_EQ(client.SendBytes(5, std::nullopt), 2);
    EXPECT_EQ(client.SendString(5, "{}"), 3);
    EXPECT_EQ(client.Send(5, Bytes{1}), 4);
    client.SetConnecting(false);
    client.Clear();
    EXPECT_EQ(client.Stamp(), 1);
}

}  // namespace
