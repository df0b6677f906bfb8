/*
 * Extracts RAR archives through RarCompress and through PackFolder::UnpackRAR. Rar4Writer produces
 * the archives on the spot, and one test reads such an archive with libarchive directly, so that a
 * faulty fixture is not mistaken for a faulty extractor. A RarCompress object serves one
 * successful extraction: isDone is then set and further calls do nothing, so the tests take a new
 * object per archive. The failure tests compare the target with its earlier content.
 */
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "support/Rar4Writer.h"
#include "support/TempDir.h"
#include "update/PackFolder.h"
#include "update/RarCompress.h"

namespace fs = std::filesystem;
using kiln::test::TempDir;

namespace {

using Files = TempDir::Files;
using Calls = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Other tests depend on the numbers here: four entries, counting the folder, but only three files.
std::vector<Rar4Writer::Entry> SampleEntries() {
    Rar4Writer::Entry folder{"lua", {}, true};
    return {folder, Rar4Writer::File("lua/main.bytes", "print('hi')"),
            Rar4Writer::File("readme.txt", "rar pack"), Rar4Writer::File("empty.bin", "")};
}

TEST(Rar4WriterTest, LibarchiveReadsTheFixture) {
    TempDir dir;
    Rar4Writer::Write(dir.File("a.rar"), SampleEntries());
    archive* a = archive_read_new();
    archive_read_support_format_rar(a);
    ASSERT_EQ(archive_read_open_filename(a, (dir.File("a.rar")).c_str(), 4096), ARCHIVE_OK);
    archive_entry* entry;
    std::vector<std::string> names;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        // The name belongs to the entry, which libarchive reuses for the next header, so it is
        // copied into a string now.
        names.push_back(archive_entry_pathname(entry));
        archive_read_data_skip(a);
    }
    // The format name is owned by the archive object and has to be read before archive_read_free.
    EXPECT_STREQ(archive_format_name(a), "RAR");
    archive_read_free(a);
    EXPECT_EQ(names,
              (std::vector<std::string>{"lua", "lua/main.bytes", "readme.txt", "empty.bin"}));
}

TEST(RarCompressTest, ExtractsWithProgressAndPaths) {
    TempDir dir;
    Rar4Writer::Write(dir.File("a.rar"), SampleEntries());
    std::int32_t size = static_cast<std::int32_t>(fs::file_size(dir.File("a.rar")));
    Calls calls;
    std::vector<std::string> paths;
    RarCompress rar;
    rar.DeCompress(
        dir.File("a.rar"), dir.File("out"),
        [&](std::int32_t d, std::int32_t t) { calls.emplace_back(d, t); }, 0, true, &paths);
    EXPECT_TRUE(rar.isDone);
    EXPECT_EQ(
        TempDir::Snapshot(dir.Path() / "out"),
        (Files{{"empty.bin", ""}, {"lua/main.bytes", "print('hi')"}, {"readme.txt", "rar pack"}}));
    // Files are listed in archive order; the folder entry is left out.
    EXPECT_EQ(paths, (std::vector<std::string>{"lua/main.bytes", "readme.txt", "empty.bin"}));
    ASSERT_EQ(calls.size(), 5u);  // one per entry, then the final one
    // Progress may stand still between calls but must not go back.
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_LE(calls[i - 1].first, calls[i].first);
    EXPECT_EQ(calls.back(), std::make_pair(size, size));

    // A completed instance refuses further work, without progress.
    calls.clear();
    // With the output gone, a second extraction would show as a new out/. The refusal is silent:
    // neither an exception nor a callback.
    fs::remove_all(dir.Path() / "out");
    rar.DeCompress(
        dir.File("a.rar"), dir.File("out"),
        [&](std::int32_t d, std::int32_t t) { calls.emplace_back(d, t); }, 0, true, nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(fs::exists(dir.Path() / "out"));
}

TEST(RarCompressTest, UnpackRarKeepsOrOverwrites) {
    TempDir dir;
    Rar4Writer::Write(dir.File("a.rar"), SampleEntries());
    dir.Write("out/readme.txt", std::string("mine"));
    std::vector<std::string> paths;
    PackFolder::UnpackRAR(dir.File("a.rar"), dir.File("out"), nullptr, &paths, false, true);
    EXPECT_EQ(dir.Read("out/readme.txt"), "mine");
    // The kept readme.txt is still listed, so there are three paths although one file was not
    // written.
    EXPECT_EQ(paths.size(), 3u);
    PackFolder::UnpackRAR(dir.File("a.rar"), dir.File("out"), nullptr, nullptr, true, false);
    EXPECT_EQ(dir.Read("out/readme.txt"), "rar pack");
}

// Stop() is called from inside the callback, while DeCompress is running on the same object. Of
// the five calls this archive would give, two arrive, yet all three files are written.
TEST(RarCompressTest, StopEndsProgressButNotExtraction) {
    TempDir dir;
    Rar4Writer::Write(dir.File("a.rar"), SampleEntries());
    Calls calls;
    RarCompress rar;
    rar.DeCompress(
        dir.File("a.rar"), dir.File("out"),
        [&](std::int32_t d, std::int32_t t) {
            calls.emplace_back(d, t);
            if (calls.size() == 2) rar.Stop();
        },
        0, true, nullptr);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(TempDir::Snapshot(dir.Path() / "out").size(), 3u);
}

TEST(RarCompressTest, HostileAndSpecialEntriesAreRefused) {
    struct Case {
        const char* name;
        Rar4Writer::Entry entry;
    };
    // Folder entries are checked like files, as "parent folder" shows. 0120777 is the POSIX mode
    // of a symbolic link with full permissions, and the data of that entry is the link's target.
    const std::vector<Case> cases = {
        {"parent", Rar4Writer::File("../evil.txt", "x")},
        {"nested parent", Rar4Writer::File("lua/../../evil.txt", "x")},
        {"absolute", Rar4Writer::File("/tmp/evil.txt", "x")},
        {"backslash parent", Rar4Writer::File("..\\evil.txt", "x")},
        {"drive letter", Rar4Writer::File("C:/evil.txt", "x")},
        {"parent folder", Rar4Writer::Entry{"../evil", {}, true}},
        {"symlink", Rar4Writer::Entry{"link", {'/', 'e', 't', 'c'}, false, 0120777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("out/keep.txt", std::string("keep"));
        // good.txt comes first, so the checks below also show that a valid entry is not written
        // ahead of a refused one.
        Rar4Writer::Write(dir.File("h.rar"), {Rar4Writer::File("good.txt", "g"), c.entry});
        RarCompress rar;
        EXPECT_THROW(rar.DeCompress(dir.File("h.rar"), dir.File("out"), nullptr, 0, true, nullptr),
                     std::runtime_error);
        EXPECT_FALSE(rar.isDone);
        EXPECT_EQ(TempDir::Snapshot(dir.Path() / "out"), (Files{{"keep.txt", "keep"}}));
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"h.rar", "out"}));
    }
}

TEST(RarCompressTest, TruncatedAndCorruptArchivesFail) {
    TempDir dir;
    std::vector<std::uint8_t> whole = Rar4Writer::Build(SampleEntries());
    // The archive has a readme.txt too, so output written before the damage is found would replace
    // this text.
    dir.Write("out/readme.txt", std::string("old"));
    std::vector<std::vector<std::uint8_t>> bad;
    // Cuts at 5, 12 and 30 fall inside the 7-byte marker, the 13-byte archive header behind it and
    // the first file header, which starts at 20. The last one drops 20 bytes from the end.
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{5}, std::size_t{12}, std::size_t{30}, whole.size() - 20}) {
        bad.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    std::vector<std::uint8_t> headFlip = whole;
    headFlip[7 + 13 + 10] ^= 0x01;  // inside the first file header: header CRC no longer matches
    bad.push_back(headFlip);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        dir.Write("b.rar", bad[i]);
        RarCompress rar;
        EXPECT_THROW(rar.DeCompress(dir.File("b.rar"), dir.File("out"), nullptr, 0, true, nullptr),
                     std::runtime_error)
            << "case " << i;
        EXPECT_EQ(TempDir::Snapshot(dir.Path() / "out"), (Files{{"readme.txt", "old"}}))
            << "case " << i;
    }
}

TEST(RarCompressTest, IsFileDeCompressingFollowsTheFileBeingWritten) {
    TempDir dir;
    std::string cache = (dir.Path() / "cache").string() + "/";
    // The cache URI and the name of the file being written are static, so they are shared by all
    // RarCompress objects in the process.
    RarCompress::SetLocalCacheURI(cache);
    EXPECT_FALSE(RarCompress::IsFileDeCompressing("ui/login"));
    Rar4Writer::Write(dir.File("a.rar"), {Rar4Writer::File("ui/login.kiln3d", "bundle"),
                                          Rar4Writer::File("ui/other.kiln3d", "other")});
    RarCompress rar;
    rar.DeCompress(dir.File("a.rar"), cache, nullptr, 0, true, nullptr);
    EXPECT_EQ(dir.Read("cache/ui/login.kiln3d"), "bundle");
    // Once extraction has ended, neither query may still report the last file written.
    EXPECT_FALSE(RarCompress::IsFileDeCompressing("ui/login"));
    EXPECT_EQ(RarCompress::CurCompressFile(), "");
    // The static URI outlives this test, so it is reset here and does not keep pointing at this
    // test's folder.
    RarCompress::SetLocalCacheURI("");
}

}  // namespace
