/*
 * Checks the static file helpers against real files: a test builds a small tree in a temporary
 * folder, calls the helpers, then compares the result, the contents left on disk and the captured
 * log. The number of log lines is checked along with the result, because it separates failures
 * that are reported from those that stay silent. Two tests install hooks that stand in for the
 * package and for URL reads; the hooks are shared by the whole class, so these tests clear them
 * before they end.
 */
#include "core/FileTool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/CapturedLog.h"
#include "support/TempDir.h"

using Core::FileTool;
using kiln::test::CapturedLog;
using kiln::test::TempDir;
using Type = Logger::LogType;
namespace fs = std::filesystem;

namespace {

// Copies the characters one by one, without adding a terminating zero.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Counts files and folders directly inside the folder, without descending. A temporary file left
// beside a target therefore shows up as one entry too many. A missing folder makes the iterator
// throw.
size_t EntryCount(const std::string& dir) {
    size_t n = 0;
    for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

}  // namespace

TEST(FileTool, ReadArgumentErrorsAndMissingFiles) {
    TempDir dir;
    CapturedLog log;
    EXPECT_FALSE(FileTool::ReadBytesFromFile(""));
    EXPECT_TRUE(log.Contains("FileTool.readBytesFromFile(),args Error"));
    EXPECT_FALSE(FileTool::ReadAllText(""));
    EXPECT_TRUE(log.Contains("FileTool.readAllText(),args Error"));
    // Drops the two argument errors, so the count below belongs to the missing files alone.
    log.Clear();
    EXPECT_FALSE(FileTool::ReadBytesFromFile(dir.File("missing")));
    EXPECT_FALSE(FileTool::ReadAllText(dir.File("missing")));
    // A missing file is an ordinary outcome for both reads: an empty result and no log line,
    // unlike an empty path.
    EXPECT_EQ(0u, log.Count());
}

TEST(FileTool, ReadAllTextHonoursByteOrderMarks) {
    TempDir dir;
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The explicit lengths keep the zero bytes of the UTF-16 cases, where a plain literal would
    // end at the first zero. In the last case the bytes AC 20, low byte first, make 0x20AC, which
    // takes the three UTF-8 bytes E2 82 AC. The mark itself is not part of the returned text.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xEF\xBB\xBFwith mark", "with mark"},
        {std::string("\xFF\xFE"
                     "h\0i\0",
                     6),
         "hi"},
        {std::string("\xFE\xFF\0h\0i", 6), "hi"},
        {std::string("\xFF\xFE\xAC\x20", 4), "\xE2\x82\xAC"},  // U+20AC in UTF-16LE
    };
    for (const Case& c : cases) {
        std::string p = dir.Write("t.txt", c.bytes);
        EXPECT_EQ(c.text, FileTool::ReadAllText(p).value());
    }
}

TEST(FileTool, WriteAllTextEmptyContentsLogsTwoLinesAndEmptiesTheFile) {
    TempDir dir;
    std::string p = dir.Write("a/file.txt", "old content");
    CapturedLog log;
    // Empty contents are complained about but still written, so the call returns true despite two
    // error lines. A caller cannot take the log as a sign of failure here.
    EXPECT_TRUE(FileTool::WriteAllText(p, ""));
    EXPECT_EQ(2u, log.Count(Type::Error));
    EXPECT_TRUE(log.Contains("FileTool.WriteAllText(),args Error path:" + p + ",contents:"));
    EXPECT_TRUE(log.Contains("FileTool.WriteAllText(),args Error (contents.Length < 1)"));
    EXPECT_EQ("", TempDir::ReadFile(p));
}

TEST(FileTool, BareFileNamesAreRefused) {
    CapturedLog log;
    // A name without a folder part is refused by both writes, but the text write does so silently
    // while the byte write logs one error.
    EXPECT_FALSE(FileTool::WriteAllText("bare_name.txt", "x"));
    EXPECT_EQ(0u, log.Count());
    EXPECT_FALSE(FileTool::WriteBytesToFile("bare_name.bin", Bytes("x"), false));
    EXPECT_EQ(1u, log.Count(Type::Error));
    // A bare name would land in the working directory, outside any temporary folder, so that is
    // where to look for it.
    EXPECT_FALSE(fs::exists("bare_name.txt"));
    EXPECT_FALSE(fs::exists("bare_name.bin"));
}

TEST(FileTool, WritesCreateFoldersAppendAndReplaceWithoutStaleTail) {
    TempDir dir;
    std::string p = dir.File("deep/er/data.bin");
    EXPECT_TRUE(FileTool::WriteBytesToFile(p, Bytes("abc"), true));  // append creates
    EXPECT_TRUE(FileTool::WriteBytesToFile(p, Bytes("def"), true));
    EXPECT_EQ("abcdef", TempDir::ReadFile(p));
    // The new content is shorter on purpose: overwriting in place without cutting the file would
    // leave "xycdef".
    EXPECT_TRUE(FileTool::WriteBytesToFile(p, Bytes("xy"), false));  // replace: no old tail
    EXPECT_EQ("xy", TempDir::ReadFile(p));

    std::string t = dir.File("text/file.txt");
    EXPECT_TRUE(FileTool::WriteAllText(t, "a long first text"));
    EXPECT_TRUE(FileTool::WriteAllText(t, "short"));
    EXPECT_EQ("short", TempDir::ReadFile(t));
    // Appending adds to the current "short" instead of replacing it; the encoding has to be named
    // to reach the append flag.
    EXPECT_TRUE(FileTool::WriteAllText(t, "+more", FileTool::utf8, true));
    EXPECT_EQ("short+more", TempDir::ReadFile(t));
    // No byte-order mark, and no temporary files left beside the targets.
    EXPECT_EQ(1u, EntryCount(dir.File("text")));
    EXPECT_EQ(1u, EntryCount(dir.File("deep/er")));
}

TEST(FileTool, FailedReplaceKeepsTargetAndLeavesNoTemporaryFile) {
    TempDir dir;
    // A file cannot take the place of a folder, so the write fails at its target. The file inside
    // shows whether the folder was emptied or removed on the way.
    fs::create_directories(dir.File("out/target"));  // a folder where the file should go
    dir.Write("out/target/keep", "kept");
    CapturedLog log;
    EXPECT_FALSE(FileTool::WriteBytesToFile(dir.File("out/target"), Bytes("new"), false));
    EXPECT_EQ(1u, log.Count(Type::Error));
    EXPECT_EQ("kept", TempDir::ReadFile(dir.File("out/target/keep")));
    // The one entry is the target folder itself.
    EXPECT_EQ(1u, EntryCount(dir.File("out")));
}

TEST(FileTool, ExistenceSizeAndInfo) {
    TempDir dir;
    std::string p = dir.Write("f.bin", "12345");
    EXPECT_TRUE(FileTool::IsExistFile(p));
    // The two existence checks exclude each other: a folder is not a file, and a file is not a
    // folder.
    EXPECT_FALSE(FileTool::IsExistFile(dir.Path()));
    EXPECT_TRUE(FileTool::IsExistDirectory(dir.Path()));
    EXPECT_FALSE(FileTool::IsExistDirectory(p));
    EXPECT_EQ(5, FileTool::GetFileSize(p));
    // Size 0 stands for a missing file as well as an empty one, so the size alone does not prove
    // that a file exists.
    EXPECT_EQ(0, FileTool::GetFileSize(dir.File("missing")));
    auto info = FileTool::GetFileInfo(p);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->exists);
    EXPECT_EQ(5, info->length);
    // A missing file still yields an info object, with exists set to false. An empty path yields
    // none and logs an error, so a caller must test the result before reading it.
    EXPECT_FALSE(FileTool::GetFileInfo(dir.File("missing"))->exists);
    CapturedLog log;
    EXPECT_FALSE(FileTool::GetFileInfo(""));
    EXPECT_EQ(1u, log.Count(Type::Error));
    EXPECT_TRUE(FileTool::IsAbsolutePath("file:///a"));
    EXPECT_FALSE(FileTool::IsAbsolutePath("/a/b"));
}

TEST(FileTool, PackageCheckOnlyWithPackagePath) {
    TempDir dir;
    std::string p = dir.Write("x", "1");
    std::string asked;
    FileTool::Hooks hooks;
    // Answers no to every query and records the path, which shows both whether the package was
    // asked and for what.
    hooks.isAssetExists = [&](const std::string& pkg) {
        asked = pkg;
        return false;
    };
    FileTool::SetHooks(hooks);
    // With an empty package path the file on disk decides and the hook is not called.
    EXPECT_TRUE(FileTool::IsExistFile(p, ""));
    EXPECT_TRUE(asked.empty());
    // The same file is still on disk, yet the package's answer decides once a package path is
    // given.
    EXPECT_FALSE(FileTool::IsExistFile(p, "and/x.kiln3d"));
    EXPECT_EQ("and/x.kiln3d", asked);
    // The hook refers to the local string, so it must be gone before the test returns.
    FileTool::SetHooks({});
}

TEST(FileTool, CreateDirectoryReturnsOnlyWhatItCreated) {
    TempDir dir;
    auto made = FileTool::CreateDirectory(dir.File("n1/n2/file.txt"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(FileTool::IsExistDirectory(*made));
    // An empty result here means that there was nothing to create, not that something went wrong;
    // a bare name, without a folder part, gives the same result.
    EXPECT_FALSE(FileTool::CreateDirectory(dir.File("n1/n2/other.txt")));
    EXPECT_FALSE(FileTool::CreateDirectory("bare.txt"));
}

TEST(FileTool, DeleteFileAndDirectory) {
    TempDir dir;
    CapturedLog log;
    // Deleting what is not there is silent for both calls, though the folder version still returns
    // false.
    EXPECT_FALSE(FileTool::DeleteDirectory(dir.File("missing"), true));
    FileTool::DeleteFile(dir.File("missing"));
    EXPECT_EQ(0u, log.Count());

    dir.Write("tree/a.txt", "a");
    dir.Write("tree/sub/b.txt", "b");
    // Not recursive with a subfolder: refused before anything is deleted.
    EXPECT_FALSE(FileTool::DeleteDirectory(dir.File("tree"), false));
    EXPECT_EQ(1u, log.Count(Type::Error));
    EXPECT_TRUE(FileTool::IsExistFile(dir.File("tree/a.txt")));
    EXPECT_TRUE(FileTool::DeleteDirectory(dir.File("tree"), true));
    EXPECT_FALSE(FileTool::IsExistDirectory(dir.File("tree")));

    dir.Write("flat/a.txt", "a");
    // Files directly inside do not stop a non-recursive delete; the subfolder did in the case
    // before.
    EXPECT_TRUE(FileTool::DeleteDirectory(dir.File("flat"), false));
    EXPECT_FALSE(FileTool::IsExistDirectory(dir.File("flat")));
    std::string f = dir.Write("gone.txt", "x");
    FileTool::DeleteFile(f);
    EXPECT_FALSE(FileTool::IsExistFile(f));
}

TEST(FileTool, CopyReportsMissingSourceAndRespectsOverwrite) {
    TempDir dir;
    std::string src = dir.Write("src.txt", "new");
    std::string dst = dir.Write("dst.txt", "old");
    CapturedLog log;
    // A missing source copies nothing and says so.
    EXPECT_FALSE(FileTool::Copy(dir.File("missing"), dir.File("x/y.txt"), true));
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains("FileTool:Copy() soucrePath Is not ExistFile soucrePath:" +
                             dir.File("missing").string()));
    log.Clear();
    // Without the overwrite flag an existing target is a logged failure, and its old content
    // stays.
    EXPECT_FALSE(FileTool::Copy(src, dst, false));
    EXPECT_TRUE(log.Contains("FileTool: Copy() e:"));
    EXPECT_EQ("old", TempDir::ReadFile(dst));
    EXPECT_TRUE(FileTool::Copy(src, dst, true));
    EXPECT_EQ("new", TempDir::ReadFile(dst));
    // The folder "made" does not exist beforehand, so the copy has to create it.
    EXPECT_TRUE(FileTool::Copy(src, dir.File("made/copy.txt"), false));
    EXPECT_EQ("new", TempDir::ReadFile(dir.File("made/copy.txt")));
    log.Clear();
    // Unlike Copy, this variant does not log a missing source.
    EXPECT_FALSE(FileTool::CopyFullPath(dir.File("missing"), dst, true));
    EXPECT_EQ(0u, log.Count());
    EXPECT_TRUE(FileTool::CopyFullPath(src, dir.File("full.txt"), false));
}

TEST(FileTool, MoveFilesAndFolders) {
    TempDir dir;
    std::string f = dir.Write("a.txt", "a");
    EXPECT_TRUE(FileTool::Move(f, dir.File("b.txt")));
    EXPECT_EQ("a", TempDir::ReadFile(dir.File("b.txt")));
    dir.Write("folder/in.txt", "i");
    EXPECT_TRUE(FileTool::Move(dir.File("folder"), dir.File("moved")));
    EXPECT_EQ("i", TempDir::ReadFile(dir.File("moved/in.txt")));
    // A source that does not exist counts as success, so true does not prove that the target is
    // there.
    EXPECT_TRUE(FileTool::Move(dir.File("nothing"), dir.File("n2")));
    dir.Write("c.txt", "c");
    CapturedLog log;
    // Move has no overwrite flag: an existing target is refused with one error and keeps its
    // content.
    EXPECT_FALSE(FileTool::Move(dir.File("c.txt"), dir.File("b.txt")));  // existing target
    EXPECT_EQ(1u, log.Count(Type::Error));
    EXPECT_EQ("a", TempDir::ReadFile(dir.File("b.txt")));
}

TEST(FileTool, GetAllFilePaths) {
    TempDir dir;
    std::string root = dir.Path();
    dir.Write("a.lua", "");
    dir.Write("b.txt", "");
    dir.Write("sub/c.lua", "");
    dir.Write("sub/d.txt", "");
    dir.Write("sub/e.bin", "");
    // The last argument 1 includes subfolders, 0 stays at the top level. Results follow the order
    // of the patterns, so both .txt files come before the .lua files although a.lua sorts first;
    // within a pattern the root's file precedes the one in sub. The .bin file fits neither
    // pattern.
    auto all = FileTool::GetAllFilePaths(root, "*.txt|*.lua", 1);
    std::vector<std::string> expected = {dir.File("b.txt"), dir.File("sub/d.txt"),
                                         dir.File("a.lua"), dir.File("sub/c.lua")};
    EXPECT_EQ(expected, all);
    EXPECT_EQ(std::vector<std::string>{dir.File("a.lua")},
              FileTool::GetAllFilePaths(root, "?.lua", 0));
    // A path that names a file gives that file itself if the pattern fits. Here ".lua" fits
    // without a wildcard, and "zzz" gives an empty list.
    EXPECT_EQ(std::vector<std::string>{dir.File("a.lua")},
              FileTool::GetAllFilePaths(dir.File("a.lua"), "*", 0));
    EXPECT_EQ(std::vector<std::string>{dir.File("a.lua")},
              FileTool::GetAllFilePaths(dir.File("a.lua"), ".lua", 0));
    EXPECT_TRUE(FileTool::GetAllFilePaths(dir.File("a.lua"), "zzz", 0).empty());
    EXPECT_TRUE(FileTool::GetAllFilePaths(dir.File("missing"), "*", 1).empty());
    auto two = FileTool::GetAllFilePaths(
        std::vector<std::string>{dir.File("sub"), dir.File("a.lua")}, "*", 0);
    // Three files from sub and the single file make four, in the order the roots were given, so
    // a.lua comes last.
    EXPECT_EQ(4u, two.size());
    EXPECT_EQ(dir.File("a.lua").string(), two.back());
}

TEST(FileTool, MoveFolderToKeepsReplacedFilesAsBak) {
    TempDir dir;
    dir.Write("src/x.txt", "new x");
    dir.Write("src/inner/y.txt", "new y");
    dir.Write("dst/x.txt", "old x");
    // A backup is already in the way. It is replaced, so one generation is kept: "old x" survives
    // and "older x" is lost.
    dir.Write("dst/x.txt.bak", "older x");
    FileTool::MoveFolderTo(dir.File("src"), dir.File("dst"));
    EXPECT_EQ("new x", TempDir::ReadFile(dir.File("dst/x.txt")));
    EXPECT_EQ("old x", TempDir::ReadFile(dir.File("dst/x.txt.bak")));
    EXPECT_EQ("new y", TempDir::ReadFile(dir.File("dst/inner/y.txt")));
    // The source goes with its subfolder once the files have moved.
    EXPECT_FALSE(FileTool::IsExistDirectory(dir.File("src")));
}

TEST(FileTool, CopyFolderToFailsOnExistingFile) {
    TempDir dir;
    dir.Write("src/a.txt", "a");
    dir.Write("src/s/b.txt", "b");
    FileTool::CopyFolderTo(dir.File("src"), dir.File("dst"));
    EXPECT_EQ("b", TempDir::ReadFile(dir.File("dst/s/b.txt")));
    // The second run meets the files of the first. This call reports the clash by throwing, where
    // Copy returns false.
    EXPECT_ANY_THROW(FileTool::CopyFolderTo(dir.File("src"), dir.File("dst")));
}

TEST(FileTool, ReplaceExtRenamesInWholeTree) {
    TempDir dir;
    dir.Write("r/a.bytes", "1");
    dir.Write("r/s/b.bytes", "2");
    // Sits where b.bytes will be renamed to, so the rename has to replace it; the content "2"
    // below proves that it did.
    dir.Write("r/s/b.lua", "stale");
    dir.Write("r/c.txt", "3");
    // The extensions are given without their dot.
    FileTool::ReplaceExt(dir.File("r"), "bytes", "lua");
    EXPECT_EQ("1", TempDir::ReadFile(dir.File("r/a.lua")));
    EXPECT_EQ("2", TempDir::ReadFile(dir.File("r/s/b.lua")));
    EXPECT_FALSE(FileTool::IsExistFile(dir.File("r/a.bytes")));
    EXPECT_TRUE(FileTool::IsExistFile(dir.File("r/c.txt")));
    EXPECT_ANY_THROW(FileTool::ReplaceExt(dir.File("missing"), "a", "b"));
}

TEST(FileTool, GetFileContent) {
    TempDir dir;
    std::string p = dir.Write("c.txt", "content");
    CapturedLog log;
    EXPECT_EQ("content", FileTool::GetFileContent("file://" + p, "dflt"));
    EXPECT_TRUE(log.Contains("FileTool:GetFileContent() IsExistFile  str_path:file://" + p +
                             " str_file_content:content"));
    log.Clear();
    // A file that is not there gives the caller's default and two log lines.
    EXPECT_EQ("dflt", FileTool::GetFileContent("file://" + dir.File("none").string(), "dflt"));
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.Contains("FileTool:GetFileContent() IsExistFile No str_path:"));

    FileTool::Hooks hooks;
    // A failed read is told by the empty result, with the reason in error. GetFileContent turns it
    // into the default, as the w.txt request shows.
    hooks.readUrl = [](const std::string& url, std::string* error) -> std::optional<std::string> {
        if (url == "jar:file:///app.apk!/assets/v.txt") return std::string("in package");
        *error = "not found";
        return std::nullopt;
    };
    FileTool::SetHooks(hooks);
    EXPECT_EQ("in package", FileTool::GetFileContent("jar:file:///app.apk!/assets/v.txt", "d"));
    EXPECT_EQ("d", FileTool::GetFileContent("jar:file:///app.apk!/assets/w.txt", "d"));
    FileTool::SetHooks({});
}
