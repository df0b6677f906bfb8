/*
 * Checks that constructing a Player puts the static fog settings back to their defaults. The
 * values are changed while a first player lives, and a second player must not see them.
 */
#include <gtest/gtest.h>

#include "engine/Player.h"
#include "engine/RenderSettings.h"

namespace {

using kiln::engine::FogMode;
using kiln::engine::RenderSettings;

TEST(RenderSettingsTest, ANewPlayerStartsFromTheDefaults) {
    {
        // Destroyed at the end of this block, before the second player is constructed.
        kiln::engine::Player player;
        RenderSettings::SetFog(true);
        RenderSettings::SetFogMode(FogMode::Exponential);
        RenderSettings::SetFogColor({1, 0, 0, 1});
        RenderSettings::SetFogEndDistance(40.0f);
    }
    kiln::engine::Player player;
    EXPECT_FALSE(RenderSettings::Fog());
    EXPECT_EQ(RenderSettings::GetFogMode(), FogMode::ExponentialSquared);
    EXPECT_EQ(RenderSettings::FogColor(), (kiln::engine::Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(RenderSettings::FogStartDistance(), 0.0f);
    EXPECT_FLOAT_EQ(RenderSettings::FogEndDistance(), 300.0f);
}

}  // namespace
