/*
 * Packs folders into upk files and unpacks them again, and feeds the unpackers hand-made packs
 * whose fields do not match their bytes. The fixture gives each test its own temporary directory
 * with a source tree in src/; out/ is the unpack target and is absent until a test or an unpack
 * creates it. A typical failure test puts a file into out/, expects an exception, then compares
 * out/ and the names beside it with the earlier state, so that partial output and leftover staging
 * folders both show up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "core/Threader.h"
#include "support/MemoryCeiling.h"
#include "support/TempDir.h"
#include "update/LZ4Helper.h"
#include "update/LZMAHelper.h"
#include "update/PackFolder.h"

namespace fs = std::filesystem;
using kiln::test::TempDir;

namespace {

// Yields letters from 'a' to 'p'. std::mt19937 gives the same sequence for a seed on every
// platform, so a failure can be repeated with the same bytes.
std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(rng() % 16 + 'a');
    return out;
}

// Builds upk bytes by hand, for packs no writer would make.
struct RawEntry {
    // Stored exactly as given: a test supplies the leading separator itself and may pass "..", a
    // drive letter or a NUL byte.
    std::string path;
    std::vector<std::uint8_t> data;
    std::int32_t decompressedSize = 0;
    std::optional<std::int32_t> length;  // overrides data.size() in the length field

    // The defaults let a test name only what it needs: {"/b.txt", {'b'}} is a plain entry, while
    // {"/a", block, 3000, -5} states 3000 decompressed bytes and puts -5 in the length field, with
    // block still stored whole.
    RawEntry(std::string p, std::vector<std::uint8_t> d, std::int32_t size = 0,
             std::optional<std::int32_t> len = std::nullopt)
        : path(std::move(p)), data(std::move(d)), decompressedSize(size), length(len) {}
};

// Writes the lowest byte first: 500 is 0x1F4 and becomes F4 01 00 00. The shift works on the
// unsigned value, so -1 becomes FF FF FF FF.
void Put32(std::vector<std::uint8_t>& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// Layout: a flag byte, the entry count, then per entry the path length, path, data length, data
// and, in a compressed pack only, the decompressed size. Data is stored as passed, so the caller
// compresses it first. A given count replaces the real number of entries.
std::vector<std::uint8_t> RawPack(bool compressed, const std::vector<RawEntry>& entries,
                                  std::optional<std::int32_t> count = std::nullopt) {
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(compressed ? 1 : 0)};
    Put32(out, count.value_or(static_cast<std::int32_t>(entries.size())));
    for (const RawEntry& e : entries) {
        std::size_t n = e.path.size();
        // The length goes out in groups of 7 bits, lowest first, with the high bit set while more
        // follow: 300 becomes AC 02. With an empty path n is 0, and the do-while still writes the
        // one zero byte the format needs.
        do {
            out.push_back(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        out.insert(out.end(), e.path.begin(), e.path.end());
        Put32(out, e.length.value_or(static_cast<std::int32_t>(e.data.size())));
        out.insert(out.end(), e.data.begin(), e.data.end());
        if (compressed) Put32(out, e.decompressedSize);
    }
    return out;
}

void Lz4Decompress(std::span<const std::uint8_t> data, std::int32_t size,
                   std::span<std::uint8_t> buffer) {
    LZ4Helper::DeCompress(data, size, buffer);
}

// GoogleTest builds a new fixture object for each test, so a test may delete or overwrite parts of
// the tree without affecting another.
class PackFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("src/readme.txt", std::string("hello pack"));
        dir.Write("src/empty.bin", std::string());
        dir.Write("src/lua/main.bytes", std::string("print('main')"));
        dir.Write("src/lua/deep/er/x.lua", std::string("return 1"));
        dir.Write("src/skip.meta", std::string("excluded"));
        std::vector<std::uint8_t> large = Noise(6000000, 3);
        // From 64 KiB on, a byte repeats the one 65536 positions earlier unless its index is a
        // multiple of 977: index 65537 copies index 1, while 66436 (68 * 977) keeps its own noise.
        // These repeats lie one byte beyond the 65535 that an LZ4 match offset can reach, but
        // within reach of a codec with a larger window.
        for (std::size_t i = 65536; i < large.size(); ++i)
            large[i] = i % 977 ? large[i - 65536] : large[i];
        dir.Write("src/big/large.bin", large);  // above the 5 MiB scratch buffer
    }
    std::string Src() const { return (dir.Path() / "src").string(); }
    std::string Out() const { return (dir.Path() / "out").string(); }
    // The tree below out/ plus any stray entries beside it (staging leftovers, escapes).
    std::vector<std::string> Beside() const { return dir.Names(); }

    TempDir dir;
    const std::vector<std::string> excludes{".meta"};
};

TEST_F(PackFolderTest, RoundTripsWithEveryWriterAndCodec) {
    auto expected = TempDir::Snapshot(dir.Path() / "src");
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](auto& f) { return f.first == "skip.meta"; }),
                   expected.end());

    struct Case {
        const char* name;
        bool pack2;
        bool codec;
    };
    for (const Case& c : {Case{"Pack raw", false, false}, Case{"Pack lz4", false, true},
                          Case{"Pack2 raw", true, false}, Case{"Pack2 lzma", true, true}}) {
        SCOPED_TRACE(c.name);
        std::string upk = dir.File("packs/p.upk");
        // Pack2 throws when the folder meant to hold the pack is missing, so packs/ has to exist
        // first.
        fs::create_directories(dir.Path() / "packs");
        std::int32_t length =
            c.pack2 ? PackFolder::Pack2(
                          Src(), upk, &excludes,
                          c.codec ? PackFolder::CompressFileFunc([](const std::string& p) {
                              return LZMAHelper::Compress(p);
                          })
                                  : nullptr)
                    : PackFolder::Pack(
                          Src(), upk, &excludes,
                          c.codec ? PackFolder::CompressFunc([](std::span<const std::uint8_t> b) {
                              return LZ4Helper::Compress(b);
                          })
                                  : nullptr);
        EXPECT_EQ(length, static_cast<std::int32_t>(fs::file_size(upk)));

        std::vector<std::string> paths;
        if (c.pack2) {
            PackFolder::Unpack2(
                upk, Out(), nullptr,
                c.codec ? PackFolder::DeCompressFileFunc(
                              [](std::span<const std::uint8_t> d, const std::string& out) {
                                  LZMAHelper::DeCompress(d, out);
                              })
                        : nullptr,
                &paths, true);
        } else {
            PackFolder::Unpack(upk, Out(), nullptr,
                               c.codec ? Lz4Decompress : PackFolder::DeCompressFunc(), &paths, true,
                               false);
        }
        EXPECT_EQ(TempDir::Snapshot(Out()), expected);
        ASSERT_EQ(paths.size(), expected.size());
        // Sorting makes the check independent of the order in which the writer met the files.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths.front(), "/big/large.bin");  // the stored path keeps its leading separator
        EXPECT_EQ(Beside(), (std::vector<std::string>{"out", "packs", "src"}));
        // The next case must start without a target, or files left by this one could hide an entry
        // it failed to write.
        fs::remove_all(Out());
    }
}

// A folder without files and a folder whose one file is excluded both give 0 and leave no pack
// behind. A missing output folder is an error instead and raises an exception.
TEST_F(PackFolderTest, NothingToPackGivesZeroAndNoFile) {
    fs::create_directories(dir.Path() / "none");
    dir.Write("only/a.meta", std::string("x"));
    EXPECT_EQ(PackFolder::Pack((dir.Path() / "none").string(), dir.File("a.upk"), nullptr, nullptr),
              0);
    EXPECT_EQ(
        PackFolder::Pack2((dir.Path() / "only").string(), dir.File("b.upk"), &excludes, nullptr),
        0);
    EXPECT_FALSE(fs::exists(dir.Path() / "a.upk"));
    EXPECT_FALSE(fs::exists(dir.Path() / "b.upk"));
    EXPECT_THROW(PackFolder::Pack2(Src(), dir.File("missing/c.upk"), nullptr, nullptr),
                 std::exception);
}

// Before the end, progress counts stored data and ignores headers: entries of 10, 20 and 30 bytes
// report 0, 10 and 30, the data offset at which each begins. The last call jumps to the pack size,
// here 86: 5 bytes of flag and count, 60 of data, and 7 per entry for path and lengths.
TEST_F(PackFolderTest, ProgressReportsStoredOffsets) {
    dir.Write("p.upk",
              RawPack(false, {{"/a", Noise(10, 1)}, {"/b", Noise(20, 2)}, {"/c", Noise(30, 3)}}));
    std::int32_t total = static_cast<std::int32_t>(fs::file_size(dir.Path() / "p.upk"));
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    PackFolder::Unpack(
        dir.File("p.upk"), Out(), [&](std::int32_t d, std::int32_t t) { calls.emplace_back(d, t); },
        nullptr, nullptr, true, true);
    EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                         {0, total}, {10, total}, {30, total}, {total, total}}));

    dir.Write("empty.upk", RawPack(true, {}));
    calls.clear();
    PackFolder::Unpack2(
        dir.File("empty.upk"), Out(),
        [&](std::int32_t d, std::int32_t t) { calls.emplace_back(d, t); }, nullptr, nullptr, true);
    EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 5}}));
}

TEST_F(PackFolderTest, ProgressCanBePolledFromAnotherThread) {
    std::string upk = dir.File("p.upk");
    PackFolder::Pack(Src(), upk, nullptr,
                     [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); });
    // Atomics let another thread read the numbers while the unpack runs. The start value -1 cannot
    // pass for the pack size if no progress call ever comes.
    std::atomic<std::int32_t> done{-1}, total{-1};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        PackFolder::Unpack(
            upk, Out(),
            [&](std::int32_t d, std::int32_t t) {
                done = d;
                total = t;
            },
            Lz4Decompress, nullptr, false, true);
        finished = true;
    });
    while (!finished) std::this_thread::yield();
    worker.join();
    EXPECT_EQ(done.load(), total.load());
    EXPECT_EQ(total.load(), static_cast<std::int32_t>(fs::file_size(upk)));
}

// Cancelling is cooperative: Unpack notices the stop request and throws. The entry handled before
// that must not appear in the target either.
TEST_F(PackFolderTest, AStopOfTheWorkerEndsTheUnpackingBetweenEntriesAndLeavesTheTarget) {
    dir.Write("p.upk",
              RawPack(false, {{"/a", Noise(10, 1)}, {"/b", Noise(20, 2)}, {"/c", Noise(30, 3)}}));
    dir.Write("out/kept.txt", std::string("before"));
    std::atomic<bool> firstEntryDone{false};
    std::atomic<bool> finished{false};
    std::string failure;
    Core::Threader::RunFunc(Core::Threader::MakeJob([&] {
        try {
            PackFolder::Unpack(
                dir.File("p.upk"), Out(),
                [&](std::int32_t, std::int32_t) {
                    // Hold the job after its first entry until the stop request arrives.
                    firstEntryDone = true;
                    // Without this wait the tiny entries could be finished before Clear() is
                    // called, and the result would depend on timing.
                    while (!Core::Threader::IsStopRequested())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                },
                nullptr, nullptr, true, false);
            finished = true;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }));
    while (!firstEntryDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above has seen the job running, so this stops a running job and not one still
    // waiting to start. failure is a plain string, so it is read only after this call returns.
    Core::Threader::Clear();  // returns once the job has ended
    EXPECT_FALSE(finished);
    EXPECT_NE(failure.find("stopped"), std::string::npos) << failure;
    EXPECT_EQ(Beside(), (std::vector<std::string>{"out", "p.upk", "src"}));
    EXPECT_FALSE(fs::exists(dir.Path() / "out/a"));
    EXPECT_EQ(dir.Read("out/kept.txt"), "before");
}

// With overwriting off, the existing file stays and the absent one is still added. paths names
// both, in pack order, so it tells what the pack holds and not what was written.
TEST_F(PackFolderTest, KeepOrOverwriteExistingFiles) {
    dir.Write("p.upk", RawPack(false, {{"/lua/a.txt", {'n', 'e', 'w'}}, {"/b.txt", {'b'}}}));
    dir.Write("out/lua/a.txt", std::string("old"));
    std::vector<std::string> paths;
    PackFolder::Unpack(dir.File("p.upk"), Out(), nullptr, nullptr, &paths, false, false);
    EXPECT_EQ(dir.Read("out/lua/a.txt"), "old");
    EXPECT_EQ(dir.Read("out/b.txt"), "b");
    EXPECT_EQ(paths, (std::vector<std::string>{"/lua/a.txt", "/b.txt"}));
    PackFolder::Unpack(dir.File("p.upk"), Out(), nullptr, nullptr, nullptr, true, false);
    EXPECT_EQ(dir.Read("out/lua/a.txt"), "new");
}

// Unpack decodes only if the pack is marked compressed and a decompressor is given; with either
// absent it writes the stored bytes unchanged. Unpack2 goes by the callback alone.
TEST_F(PackFolderTest, CompressedFlagAndDecompressorCombinations) {
    std::vector<std::uint8_t> plain = Noise(500, 9);
    std::vector<std::uint8_t> block = LZ4Helper::Compress(plain);
    dir.Write("c.upk", RawPack(true, {{"/x", block, 500}}));
    PackFolder::Unpack(dir.File("c.upk"), Out(), nullptr, nullptr, nullptr, true, false);
    EXPECT_EQ(dir.ReadBytes("out/x"), block);  // no decompressor: stored bytes as they are

    dir.Write("r.upk", RawPack(false, {{"/y", plain}}));
    PackFolder::Unpack(dir.File("r.upk"), Out(), nullptr, Lz4Decompress, nullptr, true, false);
    EXPECT_EQ(dir.ReadBytes("out/y"), plain);  // not compressed: decompressor unused

    int calls = 0;
    PackFolder::Unpack2(
        dir.File("r.upk"), Out(), nullptr,
        [&](std::span<const std::uint8_t> d, const std::string& out) {
            // A file codec creates the output itself, at the path it is given. Writing d.size()
            // into the text proves that the callback received all 500 stored bytes.
            ++calls;
            std::ofstream(out, std::ios::binary) << "via codec " << d.size();
        },
        nullptr, true);
    EXPECT_EQ(calls, 1);  // Unpack2 always uses a given decompressor
    EXPECT_EQ(dir.Read("out/y"), "via codec 500");
}

// Backslashes count as folder separators even where the file system would allow them in a name,
// yet paths reports the spelling stored in the pack. The trailing slash on the target makes no
// difference.
TEST_F(PackFolderTest, BackslashPathsLandInSubfolders) {
    dir.Write("w.upk", RawPack(false, {{"\\lua\\main.bytes", {'m'}}}));
    std::vector<std::string> paths;
    PackFolder::Unpack(dir.File("w.upk"), Out() + "/", nullptr, nullptr, &paths, true, false);
    EXPECT_EQ(dir.Read("out/lua/main.bytes"), "m");
    EXPECT_EQ(paths, std::vector<std::string>{"\\lua\\main.bytes"});
}

TEST_F(PackFolderTest, HostileEntryPathsAreRefused) {
    dir.Write("out/keep.txt", std::string("keep"));
    // Some names climb out ("/a/../../evil.txt" goes down one level and up two), some are
    // absolute, share or drive paths, and some name no file, such as "", "/" and "/lua/..". The
    // NUL case needs its explicit length of 4, because a string built from the literal alone would
    // end after "/a", a valid name.
    const std::vector<std::string> hostile = {
        "/../evil.txt",
        "..\\evil.txt",
        "/a/../../evil.txt",
        "/lua/..",
        "//etc/evil.txt",
        "\\\\server\\share\\evil.txt",
        "C:\\evil.txt",
        "/C:/evil.txt",
        "c:evil.txt",
        "",
        "/",
        std::string("/a\0b", 4),
        "/a/./../../evil.txt",
    };
    for (const std::string& path : hostile) {
        SCOPED_TRACE(path);
        // A good entry first: it must not be written either.
        dir.Write("h.upk", RawPack(false, {{"/good.txt", {'g'}}, {path, {'e', 'v', 'i', 'l'}}}));
        // The message is checked as well as the type, since a truncated pack raises a
        // runtime_error too.
        try {
            PackFolder::Unpack(dir.File("h.upk"), Out(), nullptr, nullptr, nullptr, true, false);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("refused archive entry"), std::string::npos)
                << e.what();
        }
        EXPECT_THROW(PackFolder::Unpack2(dir.File("h.upk"), Out(), nullptr, nullptr, nullptr, true),
                     std::runtime_error);
        EXPECT_EQ(TempDir::Snapshot(Out()),
                  (std::vector<std::pair<std::string, std::string>>{{"keep.txt", "keep"}}));
        EXPECT_EQ(Beside(), (std::vector<std::string>{"h.upk", "out", "src"}));
    }
}

TEST_F(PackFolderTest, TruncatedPacksFailAndLeaveTargetAsItWas) {
    std::string upk = dir.File("p.upk");
    // The loop below unpacks once for each byte of the pack, which would take far too long with
    // the 6 MB file in it.
    fs::remove_all(dir.Path() / "src/big");
    PackFolder::Pack(Src(), upk, nullptr,
                     [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); });
    std::vector<std::uint8_t> whole = dir.ReadBytes("p.upk");
    ASSERT_FALSE(whole.empty());
    // The pack holds a readme.txt too, so a write made before the damage is found would change
    // this content.
    dir.Write("out/readme.txt", std::string("old content"));
    auto before = TempDir::Snapshot(Out());
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        dir.Write("p.upk", std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut));
        std::vector<std::string> paths;
        EXPECT_THROW(PackFolder::Unpack(upk, Out(), nullptr, Lz4Decompress, &paths, true, false),
                     std::runtime_error)
            << "cut at " << cut;
        ASSERT_EQ(TempDir::Snapshot(Out()), before) << "cut at " << cut;
        // The caller's list must also stay empty when the unpack fails.
        ASSERT_TRUE(paths.empty());
    }
    EXPECT_EQ(Beside(), (std::vector<std::string>{"out", "p.upk", "src"}));
}

TEST_F(PackFolderTest, CorruptPacksFailAndLeaveTargetAsItWas) {
    std::vector<std::uint8_t> plain = Noise(3000, 4);
    std::vector<std::uint8_t> block = LZ4Helper::Compress(plain);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pack;
    };
    // block decodes to 3000 bytes, so 3001 and 2999 are each wrong by one, and a length of 1 << 30
    // reaches far beyond the pack. The bad path length sets the continuation bit in five bytes in
    // a row, although a 32-bit number needs five bytes at most.
    const std::vector<Case> cases = {
        {"count above entries", RawPack(true, {{"/a", block, 3000}}, 2)},
        {"negative count", RawPack(true, {}, -1)},
        {"negative length", RawPack(true, {{"/a", block, 3000, -5}})},
        {"length beyond the pack", RawPack(true, {{"/a", block, 3000, 1 << 30}})},
        {"decompressed size too large", RawPack(true, {{"/a", block, 3001}})},
        {"decompressed size too small", RawPack(true, {{"/a", block, 2999}})},
        {"decompressed size huge", RawPack(true, {{"/a", block, 0x7FFFFFFF}})},
        {"negative decompressed size", RawPack(true, {{"/a", block, -1}})},
        {"garbage block", RawPack(true, {{"/a", std::vector<std::uint8_t>(40, 0xF0), 3000}})},
        {"bad path length", {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"empty file", {}},
    };
    dir.Write("out/a", std::string("previous"));
    auto before = TempDir::Snapshot(Out());
    for (const Case& c : cases) {
        dir.Write("c.upk", c.pack);
        EXPECT_THROW(PackFolder::Unpack(dir.File("c.upk"), Out(), nullptr, Lz4Decompress, nullptr,
                                        true, false),
                     std::runtime_error)
            << c.name;
        EXPECT_EQ(TempDir::Snapshot(Out()), before) << c.name;
    }
    EXPECT_THROW(
        PackFolder::Unpack(dir.File("missing.upk"), Out(), nullptr, nullptr, nullptr, true, false),
        std::runtime_error);
    EXPECT_EQ(Beside(), (std::vector<std::string>{"c.upk", "out", "src"}));
}

// Packs of a few bytes whose fields claim gigabytes: each is refused from what it holds,
// before memory is asked for the claim (the child running them may map only 256 MiB more).
TEST_F(PackFolderTest, TinyPacksClaimingGigabytesAreRefusedBeforeAllocating) {
    // An LZMA record: default properties but a 4 GiB dictionary, 16 bytes stated, 9 data bytes.
    const std::vector<std::uint8_t> lzma = {0x5D, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0,
                                            0,    0,    0,    0,    0,    0,    0, 0, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> pack;
        bool pack2;
        const char* error;
    };
    // The length bytes FF FF FF FF 07 hold 28 one bits plus 7 << 28, together 2147483647, with a
    // single path byte behind them. In the second case 1 << 30 is the 1073741824 quoted by its
    // message.
    const std::vector<Case> cases = {
        {"path length of 2 GiB",
         {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'a'},
         false,
         "ends inside the path of entry 0"},
        {"LZ4 entry claiming 1 GiB from one byte", RawPack(true, {{"/a", {0}, 1 << 30}}), false,
         "claims 1073741824 decompressed bytes from 1 stored bytes"},
        {"LZMA entry with a 4 GiB dictionary", RawPack(true, {{"/a", lzma, 16}}), true,
         "LZMAHelper"},
    };
    dir.Write("out/a", std::string("previous"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("t.upk", c.pack);
        // 256 << 20 is 256 MiB, below each claimed size, so a buffer sized from the claim could
        // not be had. The outcome is a text: "unpacked" on success, otherwise the message checked
        // below.
        auto outcome = kiln::test::RunUnderMemoryCeiling(256 << 20, [&]() -> std::string {
            if (c.pack2) {
                PackFolder::Unpack2(
                    dir.File("t.upk"), Out(), nullptr,
                    [](std::span<const std::uint8_t> d, const std::string& out) {
                        LZMAHelper::DeCompress(d, out);
                    },
                    nullptr, true);
            } else {
                PackFolder::Unpack(dir.File("t.upk"), Out(), nullptr, Lz4Decompress, nullptr, true,
                                   false);
            }
            return "unpacked";
        });
        // GTEST_SKIP leaves the whole test, not just this case.
        if (!outcome) GTEST_SKIP() << "no address-space limit under this sanitizer";
        EXPECT_NE(outcome->find(c.error), std::string::npos) << *outcome;
        // Hitting the ceiling is an error too, but it would mean that memory was requested before
        // the claim was checked.
        EXPECT_EQ(outcome->find("out of memory"), std::string::npos) << *outcome;
        EXPECT_EQ(dir.Read("out/a"), "previous");
    }
}

// The first record is intact and the second is cut in half, so one good entry precedes the
// failure. out/ did not exist before and must not remain, not even as an empty folder.
TEST_F(PackFolderTest, CorruptLzmaEntryFailsUnpack2) {
    std::vector<std::uint8_t> record = LZMAHelper::Compress(Noise(4000, 5));
    record.resize(record.size() / 2);
    dir.Write("l.upk", RawPack(true, {{"/ok", LZMAHelper::Compress(Noise(10, 1)), 10},
                                      {"/bad", record, 4000}}));
    EXPECT_THROW(PackFolder::Unpack2(
                     dir.File("l.upk"), Out(), nullptr,
                     [](std::span<const std::uint8_t> d, const std::string& out) {
                         LZMAHelper::DeCompress(d, out);
                     },
                     nullptr, true),
                 std::runtime_error);
    EXPECT_FALSE(fs::exists(dir.Path() / "out"));
    EXPECT_EQ(Beside(), (std::vector<std::string>{"l.upk", "src"}));
}

}  // namespace
