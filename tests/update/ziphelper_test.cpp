/*
 * Tests ZIPHelper's single-entry compression (bytes, files, streams) and its folder packing and
 * unpacking. Helpers use libarchive directly to build and list zips, so ZIPHelper's output and its
 * handling of odd input are checked independently of its own code. The folder tests compare whole
 * directory trees and count what lies beside the target, which shows that a failed unpack leaves
 * neither partial files nor extra folders.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "update/ZIPHelper.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
std::string ToText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One entry for MakeZip. The defaults let a regular file be written as just a name and its data.
struct RawEntry {
    std::string name;
    std::string data;
    unsigned type = AE_IFREG;
    // Read only when the type is AE_IFLNK.
    std::string linkTarget{};
};

// A zip written entry by entry with libarchive, names taken as they are (hostile ones too).
std::string MakeZip(const std::vector<RawEntry>& entries) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // Zero turns off output blocking, so bytes go to the memory buffer without being gathered into
    // fixed blocks.
    archive_write_set_bytes_per_block(a, 0);
    // Fixed capacity of 1 MiB for the whole archive; libarchive does not grow this buffer.
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    // The helper returns a value, so it uses EXPECT_EQ: the ASSERT_ macros can only be used in
    // functions returning void.
    EXPECT_EQ(archive_write_open_memory(a, buffer.data(), buffer.size(), &used), ARCHIVE_OK);
    for (const RawEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.linkTarget.c_str());
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        EXPECT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << e.name;
        if (!e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory and so still advances the used count; the result
    // may be cut from the buffer only afterwards.
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

// Entry names of a zip in memory, in order.
std::vector<std::string> EntryNames(const Bytes& zip) {
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    EXPECT_EQ(archive_read_open_memory(a, zip.data(), zip.size()), ARCHIVE_OK);
    std::vector<std::string> names;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        // The entry belongs to the reader and is reused by the next header call, so the name is
        // copied here.
        names.emplace_back(archive_entry_pathname(entry));
    }
    archive_read_free(a);
    return names;
}

// Every file below `root` as relative path -> content.
std::vector<std::pair<std::string, std::string>> Tree(const fs::path& root) {
    std::vector<std::pair<std::string, std::string>> files;
    // A missing root counts as an empty tree; the directory iterator would throw on it.
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Folders are left out, so an empty folder does not show in a comparison.
        if (e.is_regular_file()) {
            files.emplace_back(fs::relative(e.path(), root).generic_string(),
                               kiln::test::TempDir::ReadFile(e.path()));
        }
    }
    // Directory iteration has no fixed order; sorting makes two trees comparable with ==.
    std::sort(files.begin(), files.end());
    return files;
}

// Counts direct children only, files and folders alike, without descending.
std::size_t CountEntries(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ZIPHelperTest, BytesRoundTripHoldsOneEntryAndKeepsTheExactSize) {
    std::string text;
    // Highly repetitive text, 44480 bytes in all, so the zip must come out below 11120 bytes to
    // pass the quarter-size check.
    for (int i = 0; i < 5000; ++i) text += "entry " + std::to_string(i % 97) + ";";
    const Bytes zip = ZIPHelper::Compress(ToBytes(text));
    EXPECT_EQ(EntryNames(zip), std::vector<std::string>{"___"});
    EXPECT_LT(zip.size(), text.size() / 4);

    EXPECT_EQ(ToText(ZIPHelper::DeCompress(zip, static_cast<std::int32_t>(text.size()))), text);
    // A larger size leaves zeros after the data; a smaller one is an error.
    const Bytes padded = ZIPHelper::DeCompress(zip, static_cast<std::int32_t>(text.size() + 3));
    EXPECT_EQ(ToText(Bytes(padded.begin(), padded.end() - 3)), text);
    EXPECT_EQ(Bytes(padded.end() - 3, padded.end()), Bytes(3, 0));
    EXPECT_THROW(ZIPHelper::DeCompress(zip, static_cast<std::int32_t>(text.size() - 1)),
                 std::runtime_error);

    // Empty input still produces an archive with its one entry, which unpacks to no bytes at size
    // 0.
    const Bytes empty = ZIPHelper::Compress(Bytes{});
    EXPECT_EQ(EntryNames(empty), std::vector<std::string>{"___"});
    EXPECT_TRUE(ZIPHelper::DeCompress(empty, 0).empty());
}

TEST(ZIPHelperTest, FileFormsAndFirstEntryOnly) {
    kiln::test::TempDir dir;
    const std::string data(70000, 'q');
    const fs::path in = dir.Write("in.bin", data);
    // The return value is the number of input bytes, not the size of the zip.
    EXPECT_EQ(ZIPHelper::Compress(in.string(), dir.File("out.zip").string()), 70000);
    ZIPHelper::DeCompress(dir.File("out.zip").string(), dir.File("back.bin").string());
    EXPECT_EQ(dir.Read("back.bin"), data);
    EXPECT_EQ(ToText(ZIPHelper::DeCompress(ZIPHelper::Compress(in.string()), 70000)), data);

    // With two entries in the archive, both the file form and the stream form must stop after
    // "one".
    const std::string two = MakeZip({{"first", "one"}, {"second", "two"}});
    ZIPHelper::DeCompress(ToBytes(two), dir.File("first.bin").string());
    EXPECT_EQ(dir.Read("first.bin"), "one");
    std::istringstream input(two);
    std::ostringstream output;
    ZIPHelper::DeCompress(input, output);
    EXPECT_EQ(output.str(), "one");

    // An archive with no entries at all is an error, not an empty result.
    EXPECT_THROW(ZIPHelper::DeCompress(ToBytes(MakeZip({})), 4), std::runtime_error);
    EXPECT_THROW(
        ZIPHelper::DeCompress(dir.File("missing.zip").string(), dir.File("x.bin").string()),
        std::runtime_error);
}

TEST(ZIPHelperTest, FolderRoundTripWithPattern) {
    kiln::test::TempDir dir;
    dir.Write("src/a.txt", "alpha");
    dir.Write("src/sub/b.txt", std::string(10000, 'b'));
    dir.Write("src/sub/deep/c.bin", "gamma");
    const std::string src = dir.File("src").string();
    const std::string zip = dir.File("all.zip").string();

    ZIPHelper::ZipCompress(src, zip, "*", ZIPHelper::CompressionLevel);
    EXPECT_EQ(EntryNames(ToBytes(dir.Read("all.zip"))),
              (std::vector<std::string>{"a.txt", "sub/b.txt", "sub/deep/c.bin"}));
    ZIPHelper::ZipDecompress(zip, dir.File("out").string());
    EXPECT_EQ(Tree(dir.File("out")), Tree(dir.File("src")));

    // The trailing slash must not alter the relative names. The pattern is matched at every depth:
    // sub/b.txt stays in, sub/deep/c.bin drops out.
    ZIPHelper::ZipCompress(src + "/", dir.File("txt.zip").string(), "*.txt", 1);
    EXPECT_EQ(EntryNames(ToBytes(dir.Read("txt.zip"))),
              (std::vector<std::string>{"a.txt", "sub/b.txt"}));

    // Unpacking into a folder that holds files replaces the archive's ones and keeps the rest.
    dir.Write("out2/a.txt", "old");
    dir.Write("out2/keep.txt", "kept");
    ZIPHelper::ZipDecompress(zip, dir.File("out2").string());
    EXPECT_EQ(dir.Read("out2/a.txt"), "alpha");
    EXPECT_EQ(dir.Read("out2/keep.txt"), "kept");
    EXPECT_EQ(dir.Read("out2/sub/deep/c.bin"), "gamma");
}

TEST(ZIPHelperTest, HostileEntriesAreRefusedAndTheTargetStaysAsItWas) {
    struct Case {
        RawEntry entry;
        const char* why;
    };
    const Case cases[] = {
        {{"../evil.txt", "x"}, "parent"},
        {{"sub/../../evil.txt", "x"}, "nested parent"},
        {{"/tmp/evil.txt", "x"}, "absolute"},
        {{"..\\evil.txt", "x"}, "backslash parent"},
        {{"\\evil.txt", "x"}, "backslash absolute"},
        {{"C:/evil.txt", "x"}, "drive letter"},
        {{"c:evil.txt", "x"}, "drive-relative"},
        {{"link", "", AE_IFLNK, "/etc/passwd"}, "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        kiln::test::TempDir dir;
        dir.Write("target/existing.txt", "before");
        // The refused entry sits between two harmless ones. Unpacking straight into the target
        // would already have left good.txt there when the error came, and the tree check below
        // would show it.
        const fs::path zip =
            dir.Write("bad.zip", MakeZip({{"good.txt", "fine"}, c.entry, {"late.txt", "late"}}));
        // A try block rather than EXPECT_THROW, because the message is checked too.
        try {
            ZIPHelper::ZipDecompress(zip.string(), dir.File("target").string());
            ADD_FAILURE() << "no error for " << c.entry.name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("refused archive entry"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Tree(dir.File("target")),
                  (std::vector<std::pair<std::string, std::string>>{{"existing.txt", "before"}}));
        // The place where "../evil.txt" would land when resolved against the target folder.
        EXPECT_FALSE(fs::exists(dir.File("evil.txt")));
        // The two entries are target and bad.zip.
        EXPECT_EQ(CountEntries(dir.Path()), 2u);  // no staging folder left behind
    }
}

TEST(ZIPHelperTest, TruncatedArchiveFailsWithoutTouchingTheTarget) {
    kiln::test::TempDir dir;
    std::string noise;
    std::mt19937 rng(7);
    // Characters 32 to 95 at random carry 6 bits each, so 40000 of them cannot shrink much below
    // 30000 bytes. That keeps the archive large enough for the half-size cut to fall within file
    // data. The fixed seed repeats the same input on each run.
    for (int i = 0; i < 40000; ++i) noise += static_cast<char>(rng() % 64 + 32);
    dir.Write("src/a.bin", noise);
    dir.Write("src/b.bin", noise + noise);
    ZIPHelper::ZipCompress(dir.File("src").string(), dir.File("full.zip").string(), "*", 9);
    const std::string full = dir.Read("full.zip");
    // Three kinds of damage: an incomplete end record, a cut in the middle of the data, and no
    // more than the fixed part of the first local header.
    for (const std::size_t keep : {full.size() - 10, full.size() / 2, std::size_t{30}}) {
        SCOPED_TRACE(keep);
        const fs::path cut = dir.Write("cut.zip", full.substr(0, keep));
        EXPECT_THROW(ZIPHelper::ZipDecompress(cut.string(), dir.File("target").string()),
                     std::runtime_error);
        // The target did not exist before, and a failed unpack must not create even an empty
        // folder.
        EXPECT_FALSE(fs::exists(dir.File("target")));
        EXPECT_EQ(CountEntries(dir.Path()), 3u);  // src, full.zip, cut.zip
    }
    // The in-memory form gets the correct full size, so the error can come only from the missing
    // half of the zip.
    const Bytes bytes = ZIPHelper::Compress(ToBytes(noise));
    EXPECT_THROW(ZIPHelper::DeCompress(Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2),
                                       static_cast<std::int32_t>(noise.size())),
                 std::runtime_error);
}

}  // namespace
