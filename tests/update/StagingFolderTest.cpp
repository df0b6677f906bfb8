/*
 * Checks how unpacked files enter a target that already has content, with the same expectations
 * for upk, zip and rar. WriteArchive turns a list of entries into the chosen format and Unpack
 * calls the matching extractor, so each test body is written once and runs per format. One test
 * blocks a destination and expects the target unchanged; the other lets a file take the place of a
 * link.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Rar4Writer.h"
#include "support/TempDir.h"
#include "update/PackFolder.h"
#include "update/ZIPHelper.h"

namespace fs = std::filesystem;
using kiln::test::TempDir;

namespace {

enum class Format { Upk, Zip, Rar };

// The text becomes part of a GoogleTest test name, which may contain only letters, digits and
// underscores.
const char* Name(Format format) {
    switch (format) {
        case Format::Upk:
            return "Upk";
        case Format::Zip:
            return "Zip";
        case Format::Rar:
            return "Rar";
    }
    return "Unknown";
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Format. Failure messages then show Zip and not a raw value.
void PrintTo(Format format, std::ostream* out) {
    *out << Name(format);
}

struct Entry {
    // Relative, with forward slashes and no leading one; WriteArchive adds the slash that a upk
    // path starts with.
    std::string path;
    std::string data;
};

// Writes `entries`, in order, as an archive of `format` with the project's writers; returns
// its path.
std::string WriteArchive(const TempDir& dir, Format format, const std::vector<Entry>& entries) {
    switch (format) {
        case Format::Upk: {
            // An uncompressed upk: flag, count, then path, length and bytes per entry.
            std::vector<std::uint8_t> out = {0, static_cast<std::uint8_t>(entries.size()), 0, 0, 0};
            for (const Entry& e : entries) {
                const std::string path = "/" + e.path;
                // One byte holds the length only while the path is shorter than 128 bytes, since
                // the high bit means that another byte follows. The count above likewise fits up
                // to 255 entries.
                out.push_back(static_cast<std::uint8_t>(path.size()));
                out.insert(out.end(), path.begin(), path.end());
                for (int i = 0; i < 4; ++i)
                    out.push_back(static_cast<std::uint8_t>(e.data.size() >> (8 * i)));
                out.insert(out.end(), e.data.begin(), e.data.end());
            }
            return dir.Write("archive.upk", out).string();
        }
        case Format::Zip: {
            std::vector<std::string> files;
            // ZipCompress works from files on disk, so the entries are first written below
            // zipsrc/.
            for (const Entry& e : entries) files.push_back(dir.Write("zipsrc/" + e.path, e.data));
            const std::string zip = dir.File("archive.zip").string();
            ZIPHelper::ZipCompress(dir.File("zipsrc").string(), files, zip, 1);
            // Left in place, the folder would show up in Beside().
            fs::remove_all(dir.File("zipsrc"));
            return zip;
        }
        case Format::Rar: {
            std::vector<Rar4Writer::Entry> rar;
            for (const Entry& e : entries) rar.push_back(Rar4Writer::File(e.path, e.data));
            const std::string path = dir.File("archive.rar").string();
            Rar4Writer::Write(path, rar);
            return path;
        }
    }
    return {};
}

void Unpack(Format format, const std::string& archive, const std::string& target) {
    switch (format) {
        case Format::Upk:
            // Overwriting is on (the sixth argument), because one test replaces an existing link.
            PackFolder::Unpack(archive, target, nullptr, nullptr, nullptr, true, false);
            break;
        case Format::Zip:
            ZIPHelper::ZipDecompress(archive, target);
            break;
        case Format::Rar:
            PackFolder::UnpackRAR(archive, target, nullptr, nullptr, true, false);
            break;
    }
}

class StagingFolderCommit : public ::testing::TestWithParam<Format> {
protected:
    std::string Out() const { return dir.File("out").string(); }
    // Names beside the target: nothing staged or moved aside may be left there.
    std::vector<std::string> Beside() const { return dir.Names(); }
    TempDir dir;
};

// Each archive first holds a file that could go in, then one whose destination is blocked by
// what the target holds: the unpack fails and the target is as it was, the first file absent.
TEST_P(StagingFolderCommit, BlockedDestinationLeavesTheTargetAsItWas) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    };
    // Each second entry collides with the tree made below: pre/file.txt is a file and cannot be a
    // folder, dir is a folder that holds kept.txt, and the last two lead through a link.
    const std::vector<Case> cases = {
        {"file where a folder is needed", {{"a.txt", "new"}, {"pre/file.txt/x", "x"}}},
        {"folder where a file goes", {{"a.txt", "new"}, {"dir", "x"}}},
        {"symbolic link to a folder outside", {{"a.txt", "new"}, {"link/x", "x"}}},
        {"symbolic link deeper down", {{"a.txt", "new"}, {"pre/link/y/x", "x"}}},
    };
    dir.Write("out/pre/file.txt", std::string("old"));
    dir.Write("out/dir/kept.txt", std::string("kept"));
    // If an unpack followed either link, x would land in this folder, so it has to stay empty.
    fs::create_directories(dir.File("outside"));
    fs::create_symlink(dir.File("outside"), dir.File("out/link"));
    fs::create_symlink(dir.File("outside"), dir.File("out/pre/link"));
    // One snapshot serves all cases, since each must leave exactly this state for the next.
    const TempDir::Files before = TempDir::Snapshot(Out());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = WriteArchive(dir, GetParam(), c.entries);
        EXPECT_THROW(Unpack(GetParam(), archive, Out()), std::runtime_error);
        EXPECT_EQ(TempDir::Snapshot(Out()), before);
        EXPECT_FALSE(fs::exists(dir.File("out/a.txt")));
        EXPECT_TRUE(fs::is_empty(dir.File("outside")));
        // The link must not have been exchanged for a real folder.
        EXPECT_TRUE(fs::is_symlink(dir.File("out/link")));
        // The archive lies beside out/ as well and has to go before the names are compared.
        fs::remove(archive);
        EXPECT_EQ(Beside(), (std::vector<std::string>{"out", "outside"}));
    }
}

// A file entry over a symbolic link replaces the link; the file it pointed to stays as it was.
TEST_P(StagingFolderCommit, FileOverASymbolicLinkReplacesTheLink) {
    dir.Write("outside/real.txt", std::string("real"));
    fs::create_directories(dir.File("out"));
    fs::create_symlink(dir.File("outside/real.txt"), dir.File("out/cfg.txt"));
    const std::string archive = WriteArchive(dir, GetParam(), {{"cfg.txt", "new"}});
    Unpack(GetParam(), archive, Out());
    // Read() on a link would return the content of its destination, so the text alone cannot show
    // that the link was replaced.
    EXPECT_FALSE(fs::is_symlink(dir.File("out/cfg.txt")));
    EXPECT_EQ(dir.Read("out/cfg.txt"), "new");
    // This would be "new" if the entry had been written through the link.
    EXPECT_EQ(dir.Read("outside/real.txt"), "real");
}

// Each TEST_P above runs three times, under names that end in /Upk, /Zip and /Rar.
INSTANTIATE_TEST_SUITE_P(Formats, StagingFolderCommit,
                         ::testing::Values(Format::Upk, Format::Zip, Format::Rar),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string(Name(info.param));
                         });

}  // namespace
