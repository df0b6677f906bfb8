// kiln-pack as the build runs it: a folder in, a content pack out that the update's reader
// unpacks to the same files; refusals leave no pack behind.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "update/LZ4Helper.h"
#include "update/PackFolder.h"

namespace {

using kiln::test::ChildProcess;
using kiln::test::TempDir;

const std::string kPack = std::string(KILN_BINARY_DIR) + "/apps/kiln-pack/kiln-pack";

TEST(KilnPack, PacksAFolderThatTheUpdatesReaderUnpacksToTheSameFiles) {
    TempDir src, out, unpacked;
    src.Write("lua/lua.kiln3d", std::string(5000, 'a') + "tail");
    src.Write("terrains/m1002.kiln3d", "terrain");
    src.Write("scenes/m1002_com/m1002_com.kiln3d", std::string("\0\1\2", 3));
    const std::string pack = out.File("update.upk6").string();
    auto [code, output] = ChildProcess::Run({kPack, src.Path().string(), pack});
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("kiln-pack: 3 files from "), std::string::npos) << output;
    EXPECT_EQ(out.Names(), std::vector<std::string>{"update.upk6"});

    std::vector<std::string> entries;
    PackFolder::Unpack(
        pack, unpacked.Path().string() + "/", nullptr,
        [](std::span<const std::uint8_t> bytes, std::int32_t size, std::span<std::uint8_t> buffer) {
            LZ4Helper::DeCompress(bytes, size, buffer);
        },
        &entries, true, false);
    EXPECT_EQ(TempDir::Snapshot(unpacked.Path()), TempDir::Snapshot(src.Path()));
    EXPECT_EQ(entries.size(), 3u);
}

TEST(KilnPack, RefusesAMissingOrEmptyFolderAndABadCommandLine) {
    TempDir empty, out;
    const std::string pack = out.File("p.upk").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{kPack, out.File("none").string(), pack}, 1, "no folder"},
        {{kPack, empty.Path().string(), pack}, 1, "holds no file to pack"},
        {{kPack, empty.Path().string()}, 2, "Usage: kiln-pack FOLDER OUT"},
        {{kPack, "", pack}, 2, "Usage: kiln-pack FOLDER OUT"},
    };
    for (const Case& c : cases) {
        auto [code, output] = ChildProcess::Run(c.args);
        EXPECT_EQ(code, c.code) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
    EXPECT_TRUE(out.Names().empty());
}

}  // namespace
