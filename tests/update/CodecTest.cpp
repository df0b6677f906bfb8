/*
 * Checks three compression helpers by round trips through memory, files and, for LZMA, streams,
 * and by damaged input that must throw. Sample data comes from a seeded generator, so its bytes
 * are the same on every run. Damaged cases start from a good block and change one thing, such as
 * the length, the stated size or a checksum byte. Two tests decode under a memory limit, to show
 * that a huge claim in the input is refused before memory is reserved for it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "support/MemoryCeiling.h"
#include "support/TempDir.h"
#include "update/GZIPHelper.h"
#include "update/LZ4Helper.h"
#include "update/LZMAHelper.h"

using kiln::test::TempDir;

namespace {

// Compressible but not trivial: words from a small vocabulary mixed with random bytes.
std::vector<std::uint8_t> SampleData(std::size_t size, unsigned seed = 7) {
    static const char* words[] = {"avatar ", "terrain ", "bundle ", "patch ", "script ", "lua "};
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out;
    out.reserve(size);
    while (out.size() < size) {
        if (rng() % 4 == 0) {
            out.push_back(static_cast<std::uint8_t>(rng()));
        } else {
            for (const char* c = words[rng() % 6]; *c && out.size() < size; ++c) out.push_back(*c);
        }
    }
    return out;
}

TEST(LZ4HelperTest, BlockRoundTripsInEveryForm) {
    // Covers empty input, a single byte, and more than the 65535 bytes an LZ4 match can reach
    // back.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70000}}) {
        std::vector<std::uint8_t> input = SampleData(size);
        std::vector<std::uint8_t> block = LZ4Helper::Compress(input);
        EXPECT_EQ(LZ4Helper::DeCompress(block, static_cast<std::int32_t>(size)), input);
        // In this form 0 means that the size is not known and has to be found while decoding.
        EXPECT_EQ(LZ4Helper::DeCompress(block, 0), input) << "unknown size, " << size;
    }

    TempDir dir;
    std::vector<std::uint8_t> input = SampleData(100000);
    dir.Write("in.bin", input);
    // The return value is the number of bytes read from the source, not the compressed size.
    EXPECT_EQ(LZ4Helper::Compress(dir.File("in.bin"), dir.File("in.lz4")), 100000);
    LZ4Helper::DeCompress(dir.File("in.lz4"), dir.File("out.bin"), 0);
    EXPECT_EQ(dir.ReadBytes("out.bin"), input);
}

TEST(LZ4HelperTest, BufferFormLeavesTailUntouchedAndChecksSize) {
    std::vector<std::uint8_t> input = SampleData(1000);
    std::vector<std::uint8_t> block = LZ4Helper::Compress(input);
    // The buffer is larger than the data and prefilled, so a write past the 1000 decoded bytes
    // would show.
    std::vector<std::uint8_t> buffer(1500, 0xAB);
    LZ4Helper::DeCompress(block, 1000, buffer);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), buffer.begin()));
    for (std::size_t i = 1000; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAB) << i;

    // A stated size that is too large (short decode), too small, negative or beyond the buffer.
    for (std::int32_t wrong : {1001, 999, 0, -1, 1501}) {
        EXPECT_THROW(LZ4Helper::DeCompress(block, wrong, buffer), std::runtime_error) << wrong;
    }
    EXPECT_THROW(LZ4Helper::DeCompress(block, 2000), std::runtime_error);
    EXPECT_THROW(LZ4Helper::DeCompress(block, 10), std::runtime_error);
}

// The ratio bound holds for the most compressible input there is, and refuses claims past it.
TEST(LZ4HelperTest, ClaimsBeyondTheLargestRatioAreRefused) {
    const std::vector<std::uint8_t> zeros(4 << 20, 0);
    const std::vector<std::uint8_t> block = LZ4Helper::Compress(zeros);
    // Long runs cost one LZ4 length byte per 255 bytes of output, so zeros come close to the
    // largest ratio. If the bound were too tight, this real block would be refused.
    ASSERT_LE(static_cast<std::int64_t>(zeros.size()),
              LZ4Helper::MaxDecompressedSize(block.size()));
    EXPECT_EQ(LZ4Helper::DeCompress(block, static_cast<std::int32_t>(zeros.size())), zeros);
    EXPECT_EQ(LZ4Helper::DeCompress(block, 0), zeros);

    // A two byte block claims 2147483647 bytes under a limit of 256 MiB. Reserving the claimed
    // size first would fail with another error, so the message proves that the claim was checked
    // beforehand.
    auto outcome = kiln::test::RunUnderMemoryCeiling(256 << 20, [] {
        LZ4Helper::DeCompress(std::vector<std::uint8_t>{0x10, 'a'}, 0x7FFFFFFF);
        return std::string("decoded");
    });
    // An empty outcome means that the limit could not be set, and the test then has nothing to
    // show.
    if (!outcome) GTEST_SKIP() << "no address-space limit under this sanitizer";
    EXPECT_NE(outcome->find("cannot decode to the claimed 2147483647 bytes"), std::string::npos)
        << *outcome;
}

TEST(LZ4HelperTest, CorruptBlocksFail) {
    std::vector<std::uint8_t> block = LZ4Helper::Compress(SampleData(5000));
    std::vector<std::uint8_t> truncated(block.begin(), block.begin() + block.size() / 2);
    EXPECT_THROW(LZ4Helper::DeCompress(truncated, 5000), std::runtime_error);
    EXPECT_THROW(LZ4Helper::DeCompress(truncated, 0), std::runtime_error);
    // A length byte of 255 means that another one follows, so in this block the first literal
    // length never ends before the input does.
    std::vector<std::uint8_t> garbage(64, 0xFF);
    EXPECT_THROW(LZ4Helper::DeCompress(garbage, 0), std::runtime_error);
}

TEST(LZMAHelperTest, RecordLayout) {
    std::vector<std::uint8_t> record = LZMAHelper::Compress(SampleData(70000));
    // Must be fatal, because the lines below index into the nine byte head.
    ASSERT_GT(record.size(), 9u);
    // The properties are packed as (pb * 5 + lp) * 9 + lc, here 93 or 0x5D.
    EXPECT_EQ(record[0], (2 * 5 + 0) * 9 + 3);  // pb 2, lp 0, lc 3
    // Bytes 5 to 8 hold the unpacked size with the lowest byte first: 70000 is 0x00011170.
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 5, record.begin() + 9),
              (std::vector<std::uint8_t>{0x70, 0x11, 0x01, 0x00}));

    std::vector<std::uint8_t> empty = LZMAHelper::Compress(std::vector<std::uint8_t>{});
    ASSERT_GE(empty.size(), 9u);
    EXPECT_EQ(std::vector<std::uint8_t>(empty.begin() + 5, empty.begin() + 9),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // An empty input still makes a record with a full head, and that record must decode to
    // nothing.
    EXPECT_TRUE(LZMAHelper::DeCompress(empty, 0).empty());
}

TEST(LZMAHelperTest, RoundTripsInEveryForm) {
    std::vector<std::uint8_t> input = SampleData(300000);
    std::vector<std::uint8_t> record = LZMAHelper::Compress(input);
    EXPECT_LT(record.size(), input.size());
    EXPECT_EQ(LZMAHelper::DeCompress(record, 300000), input);

    // Asking for more than the record holds leaves zeros at the end.
    std::vector<std::uint8_t> padded = LZMAHelper::DeCompress(record, 300010);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), padded.begin()));
    EXPECT_EQ(padded.back(), 0);

    TempDir dir;
    dir.Write("in.bin", input);
    EXPECT_EQ(LZMAHelper::Compress(dir.File("in.bin"), dir.File("a.lzma")), 300000);
    // The file form must give byte for byte the same record as the memory form.
    EXPECT_EQ(dir.ReadBytes("a.lzma"), record);
    EXPECT_EQ(LZMAHelper::Compress(dir.File("in.bin")), record);
    LZMAHelper::DeCompress(dir.File("a.lzma"), dir.File("a.out"), nullptr);
    EXPECT_EQ(dir.ReadBytes("a.out"), input);
    LZMAHelper::DeCompress(record, dir.File("b.out"));
    EXPECT_EQ(dir.ReadBytes("b.out"), input);

    // Built from iterators, so zero bytes in the data do not end the string.
    std::istringstream in(std::string(input.begin(), input.end()));
    std::ostringstream out;
    LZMAHelper::Compress(in, out, nullptr);
    std::istringstream back(out.str());
    std::ostringstream plain;
    LZMAHelper::DeCompress(back, plain, nullptr);
    EXPECT_EQ(plain.str(), std::string(input.begin(), input.end()));
}

// Overwrites bytes 5 to 8 of the head with the lowest byte first, so 50001 becomes 51 C3 00 00 in
// hex. The record must have at least nine bytes.
void SetStatedSize(std::vector<std::uint8_t>& record, std::uint32_t size) {
    for (int i = 0; i < 4; ++i) record[5 + i] = static_cast<std::uint8_t>(size >> (8 * i));
}

TEST(LZMAHelperTest, WrongSizesAndCorruptRecordsFail) {
    std::vector<std::uint8_t> input = SampleData(50000);
    std::vector<std::uint8_t> record = LZMAHelper::Compress(input);

    EXPECT_THROW(LZMAHelper::DeCompress(record, 49999), std::runtime_error);  // larger than asked

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<std::uint8_t> larger = record;
    SetStatedSize(larger, 50001);
    cases.push_back({"stated size above the stream", larger});
    std::vector<std::uint8_t> smaller = record;
    SetStatedSize(smaller, 49000);
    cases.push_back({"stated size below the stream", smaller});
    // One byte less than the nine byte head.
    cases.push_back({"short head", std::vector<std::uint8_t>(record.begin(), record.begin() + 8)});
    cases.push_back({"truncated stream", std::vector<std::uint8_t>(
                                             record.begin(), record.begin() + record.size() / 2)});
    std::vector<std::uint8_t> badProps = record;
    // Valid property bytes end at 224, as 9 * 5 * 5 = 225 combinations exist.
    badProps[0] = 0xFF;
    cases.push_back({"bad properties", badProps});

    TempDir dir;
    for (const Case& c : cases) {
        // 60000 is above every size stated in these records, so a failure comes from the record
        // and not from the caller's bound.
        EXPECT_THROW(LZMAHelper::DeCompress(c.bytes, 60000), std::runtime_error) << c.name;
        EXPECT_THROW(LZMAHelper::DeCompress(c.bytes, dir.File("out.bin")), std::runtime_error)
            << c.name;
    }
}

}  // namespace

namespace {

TEST(GZIPHelperTest, RoundTripsAndRejectsBadData) {
    std::vector<std::uint8_t> input = SampleData(20000);
    std::vector<std::uint8_t> member = GZIPHelper::Compress(input);
    // The smallest possible member is a 10 byte header and an 8 byte trailer.
    ASSERT_GE(member.size(), 18u);
    EXPECT_EQ(member[0], 0x1f);
    EXPECT_EQ(member[1], 0x8b);
    EXPECT_EQ(GZIPHelper::DeCompress(member, 20000), input);
    EXPECT_THROW(GZIPHelper::DeCompress(member, 19999), std::runtime_error);
    std::vector<std::uint8_t> cut(member.begin(), member.begin() + member.size() / 2);
    EXPECT_THROW(GZIPHelper::DeCompress(cut, 20000), std::runtime_error);
    std::vector<std::uint8_t> flipped = member;
    // The trailer is the CRC32 followed by the length, four bytes each, so the sixth byte from the
    // end lies in the CRC. Inverting all its bits is certain to change it.
    flipped[flipped.size() - 6] ^= 0xFF;  // CRC32 of the trailer
    EXPECT_THROW(GZIPHelper::DeCompress(flipped, 20000), std::runtime_error);

    TempDir dir;
    dir.Write("in.bin", input);
    EXPECT_EQ(GZIPHelper::Compress(dir.File("in.bin"), dir.File("in.gz")), 20000);
    GZIPHelper::DeCompress(dir.File("in.gz"), dir.File("out.bin"));
    EXPECT_EQ(dir.ReadBytes("out.bin"), input);
    // The file form that returns bytes must match what the file to file form wrote.
    EXPECT_EQ(GZIPHelper::Compress(dir.File("in.bin")), dir.ReadBytes("in.gz"));
    GZIPHelper::DeCompress(member, dir.File("mem.bin"));
    EXPECT_EQ(dir.ReadBytes("mem.bin"), input);
    EXPECT_TRUE(
        GZIPHelper::DeCompress(GZIPHelper::Compress(std::vector<std::uint8_t>{}), 0).empty());
}

// 18-byte records whose properties ask for a 4 GiB dictionary, stating 16 bytes or 4 GiB of
// output: every form fails on the data without asking for the dictionary (the child may map only
// 256 MiB more).
TEST(LZMAHelperTest, DictionaryIsBoundedByTheStatedSize) {
    for (std::uint8_t stated : {0x00, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(stated));
        // One byte of properties, four of dictionary size, four of stated size and nine of data.
        // The stated size is 0x00000010 = 16 in the first round and 0xFFFFFF10, just under 4 GiB,
        // in the second.
        const std::vector<std::uint8_t> record = {
            0x5D, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, stated, stated, stated, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        TempDir dir;
        dir.Write("r.lzma", record);
        auto outcome = kiln::test::RunUnderMemoryCeiling(256 << 20, [&] {
            std::string outcomes;
            // Catches each failure by itself, so that all three forms run in the one child and
            // their messages are collected in a single string.
            auto attempt = [&](auto&& decode) {
                try {
                    decode();
                    outcomes += "decoded;";
                } catch (const std::exception& e) {
                    outcomes += std::string(e.what()) + ";";
                }
            };
            attempt([&] { LZMAHelper::DeCompress(record, 16); });
            attempt([&] { LZMAHelper::DeCompress(record, dir.File("a.out").string()); });
            attempt([&] {
                LZMAHelper::DeCompress(dir.File("r.lzma").string(), dir.File("b.out").string(),
                                       nullptr);
            });
            return outcomes;
        });
        if (!outcome) GTEST_SKIP() << "no address-space limit under this sanitizer";
        // Failing is not enough: an attempt that ran out of memory would also have thrown, so the
        // reason is checked as well.
        EXPECT_EQ(outcome->find("out of memory"), std::string::npos) << *outcome;
        EXPECT_EQ(outcome->find("decoded"), std::string::npos) << *outcome;
    }

    // Real records keep working when their dictionary is cut to their size.
    const std::vector<std::uint8_t> input = SampleData(5000);
    EXPECT_EQ(LZMAHelper::DeCompress(LZMAHelper::Compress(input), 5000), input);
}

}  // namespace
