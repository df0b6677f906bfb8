/*
 * Constructs a Player and expects its first step to return true.
 */
#include <gtest/gtest.h>
#include "engine/Player.h"
TEST(Smoke, Builds) { kiln::engine::Player p; EXPECT_TRUE(p.Step(0.1f)); }
