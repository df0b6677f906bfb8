// The map tool: a text description (or a PNG mask) becomes the three map files the terrain
// grid reads.
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include <gtest/gtest.h>
#include <png.h>

#include "support/TempDir.h"
#include "support/TerrainMaps.h"
#include "world/terrain/Grid.h"
#include "world/terrain/MapObstacle.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int RunMapTool(const std::string& args, const kiln::test::TempDir& dir) {
    const std::string cmd = std::string(KILN_BINARY_DIR "/apps/kiln-map/kiln-map ") + args + " >" +
                            dir.File("out.txt").string() + " 2>" + dir.File("err.txt").string();
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(KilnMapTest, WritesTheThreeFilesOfADrawnMap) {
    kiln::test::TempDir dir("kiln-map-");
    {
        std::ofstream d(dir.File("m7.txt"));
        d << "# a gate between two rooms\nname m7\nside 0.5\noffset -1 2.5\n"
             "obstacle g 7\nmap\n..1..\n.#G#.\n..g2.\nend\n";
    }
    ASSERT_EQ(
        RunMapTool("build " + dir.File("m7.txt").string() + " " + dir.File("out").string(), dir), 0)
        << kiln::test::TempDir::ReadFile(dir.File("err.txt"));
    kiln::test::TerrainMap expected{{"..1..", ".#G#.", "..g2."}};
    expected.offsetXHundredths = -100;
    expected.offsetYHundredths = 250;
    expected.obstacleIds['g'] = 7;
    const auto terrain = ReadBytes(dir.File("out/m7"));
    const auto area = ReadBytes(dir.File("out/m7_areaid"));
    const auto obstacles = ReadBytes(dir.File("out/m7_obstacle"));
    EXPECT_EQ(terrain, expected.TerrainBytes());
    EXPECT_EQ(area, *expected.AreaBytes());
    EXPECT_EQ(obstacles, expected.ObstacleBytes().value());

    Tovi::Scene::Grid grid{std::span<const uint8_t>(terrain), std::span<const uint8_t>(area)};
    EXPECT_EQ(grid.getNodeBy(0, 2)->areaid(), 1);
    EXPECT_EQ(grid.getNodeBy(2, 3)->areaid(), 2);
    EXPECT_EQ(grid.getNodeBy(1, 2), nullptr);
    Tovi::Scene::MapObstacle table;
    table.Init(grid, obstacles);
    EXPECT_EQ(table.ToString(), "[ObstacleInfo:id=7,num=2,isOpen=True],");
}

TEST(KilnMapTest, ReadsAPngMaskAndRefusesBadDescriptions) {
    kiln::test::TempDir dir("kiln-map-");
    // A grey mask whose brightness rises along x: walkable from column 8 on (8 * 16 = 128).
    std::vector<uint8_t> grey(30);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            grey[static_cast<size_t>(y * 10 + x)] = static_cast<uint8_t>(x * 16);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 10;
    image.height = 3;
    image.format = PNG_FORMAT_GRAY;
    ASSERT_TRUE(png_image_write_to_file(&image, dir.File("mask.png").string().c_str(), 0,
                                        grey.data(), 0, nullptr));
    std::ofstream(dir.File("m1.txt")) << "name m1\narea 4\nmask mask.png\n";
    ASSERT_EQ(
        RunMapTool("build " + dir.File("m1.txt").string() + " " + dir.File("o").string(), dir), 0)
        << kiln::test::TempDir::ReadFile(dir.File("err.txt"));
    const auto terrain = ReadBytes(dir.File("o/m1"));
    const auto area = ReadBytes(dir.File("o/m1_areaid"));
    Tovi::Scene::Grid grid{std::span<const uint8_t>(terrain), std::span<const uint8_t>(area)};
    EXPECT_EQ(grid.gridWidth(), 3);
    EXPECT_EQ(grid.gridHeight(), 10);
    EXPECT_FALSE(std::filesystem::exists(dir.File("o/m1_obstacle")));
    for (int c = 0; c < 10; ++c) EXPECT_EQ(grid.getNodeBy(1, c) != nullptr, c >= 8) << c;
    EXPECT_EQ(grid.getNodeBy(0, 9)->areaid(), 4);

    std::ofstream(dir.File("bad.txt")) << "name b\nmap\n..x?\nend\n";
    EXPECT_EQ(
        RunMapTool("build " + dir.File("bad.txt").string() + " " + dir.File("b").string(), dir), 1);
    EXPECT_NE(kiln::test::TempDir::ReadFile(dir.File("err.txt")).find("bad.txt:3"),
              std::string::npos);
    EXPECT_EQ(RunMapTool("frobnicate", dir), 2);
}
