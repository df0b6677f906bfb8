// The game camera zoom: ranges in the direction of movement, defaults taken at start, the
// stored values under their keys and the scripts told of every change.
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/Preferences.h"
#include "presentation/scene/CameraZoom.h"
#include "support/LogCatcher.h"

namespace {

using kiln::engine::Preferences;
using presentationtest::PresentationFixture;

// The zoom works directly on the camera fields of GameConfig. The values 35, 12 and -45 set below
// are the ones a reset has to bring back.
class CameraZoomTest : public PresentationFixture {
protected:
    // Notes the argument and the distance read at the time of the call. "update nil 13.3" thus
    // shows a call without an argument, made after the configuration was changed.
    std::string MainLua() override {
        return "function Main() end\n"
               "function UpdateCameraConfig(a) Note('update ' .. tostring(a) .. ' ' .. "
               "string.format('%.1f', GameConfig.instance.cameraDistance)) end";
    }
    void SetUp() override {
        // Has to run first: it creates config and writes the script returned by MainLua(), which
        // StartLua() needs.
        PresentationFixture::SetUp();
        // These three have to be set before the Frame() below, because the zoom takes its defaults
        // from them there.
        config->cameraAngle = 35;
        config->cameraDistance = 12;
        config->cameraLensRotation = -45;
        StartLua();
        zoom = kiln::engine::SceneObject::Create("Zoom")->AddComponent<CameraZoom>();
        Frame();  // start: defaults copied
    }
    CameraZoom* zoom = nullptr;
};

struct PinchCase {
    const char* name;
    float distance, angle;  // before
    float mag;              // the pinch measure (from 0)
    float wantDistance, wantAngle;
};
// Tests show the case by its name.
void PrintTo(const PinchCase& c, std::ostream* os) {
    *os << c.name;
}

// CameraZoomTest derives from the plain Test class, so the parameter access is added through the
// separate interface.
class CameraZoomPinch : public CameraZoomTest, public ::testing::WithParamInterface<PinchCase> {};

// A step of 10 moves both values by 1.3. Going up, 13.5 would become 14.8 and is held at 14. Going
// down, 8.5 would become 7.2 and is held at 8, while 20 becomes 18.7 and is not pulled to the
// upper bound of 14.
TEST_P(CameraZoomPinch, BoundsOnlyInTheDirectionOfMovement) {
    const PinchCase c = GetParam();
    config->cameraDistance = c.distance;
    config->cameraAngle = c.angle;
    // Each case has a fresh zoom whose last measure is 0, so the measure passed here is the whole
    // change.
    zoom->UpdateZoom(c.mag);
    EXPECT_NEAR(config->cameraDistance, c.wantDistance, 1e-4);
    EXPECT_NEAR(config->cameraAngle, c.wantAngle, 1e-4);
    // The stored values must equal the bounded ones in the configuration, not the raw sums.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("CAMERQ_ZOOM_DISTANCE"), config->cameraDistance);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("CAMERQ_ZOOM_ANGLE"), config->cameraAngle);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraZoomPinch,
                         ::testing::Values(
                             // Shrinking by 10 raises both by 1.3.
                             PinchCase{"ShrinkRaises", 10, 34, -10, 11.3f, 35.3f},
                             PinchCase{"ShrinkCapsAtMaxima", 13.5f, 37.5f, -10, 14, 38},
                             // Growing lowers, floored at the minima.
                             PinchCase{"GrowLowers", 12, 36, 10, 10.7f, 34.7f},
                             PinchCase{"GrowFloorsAtMinima", 8.5f, 32.5f, 10, 8, 32},
                             // Growing leaves values above the maximum above it.
                             PinchCase{"GrowLeavesAboveMaximum", 20, 50, 10, 18.7f, 48.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading the journal also empties it, so each check covers only the calls since the last one, and
// an empty text proves that the scripts were not told.
TEST_F(CameraZoomTest, EveryChangeTellsTheScripts) {
    zoom->UpdateZoom(-10);
    EXPECT_EQ(Journal(), "update nil 13.3");
    zoom->UpdateRotation(100);  // the first step after a reset only takes the position
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -45);
    EXPECT_EQ(Journal(), "");
    zoom->UpdateRotation(110);
    // Moving from 100 to 110 turns the lens by 2, from -45 to -43. The distance in the note stays
    // at 13.3, since rotation leaves it alone.
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -43);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("CAMERQ_ZOOM_ANGLE_Y"), -43);
    EXPECT_EQ(Journal(), "update nil 13.3");
}

TEST_F(CameraZoomTest, ResetRestoresTheStartValuesAndStoresAllThree) {
    zoom->UpdateZoom(-10);
    // Two calls are needed: the first only takes the position, the second changes the rotation, so
    // the reset has something to restore.
    zoom->UpdateRotation(0);
    zoom->UpdateRotation(50);
    Journal();
    // With the store emptied, the keys found below can only have been written by the reset.
    Preferences::DeleteAll();
    CameraZoom::CameraResetDefault();
    EXPECT_FLOAT_EQ(config->cameraAngle, 35);
    EXPECT_FLOAT_EQ(config->cameraDistance, 12);
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -45);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("CAMERQ_ZOOM_ANGLE"), 35);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("CAMERQ_ZOOM_DISTANCE"), 12);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("CAMERQ_ZOOM_ANGLE_Y"), -45);
    EXPECT_EQ(Journal(), "");  // a reset is not announced
    // Unchanged values are stored again.
    Preferences::DeleteAll();
    CameraZoom::CameraResetDefault();
    EXPECT_TRUE(Preferences::HasKey("CAMERQ_ZOOM_ANGLE_Y"));
}

// The static calls act on the registered zoom alone. A second one is reported as an error and does
// not take over, so Enable(false) leaves it enabled.
TEST_F(CameraZoomTest, OneZoomPerApplicationAndStaticsWithoutOne) {
    EXPECT_EQ(CameraZoom::instance(), zoom);
    EXPECT_TRUE(kiln::engine::Input::MultiTouchEnabled());
    kiln::test::LogCatcher log;
    auto* second = kiln::engine::SceneObject::Create("Zoom2")->AddComponent<CameraZoom>();
    EXPECT_TRUE(log.Has(kiln::engine::LogType::Error, "CameraZoom"));
    EXPECT_EQ(CameraZoom::instance(), zoom);
    CameraZoom::Enable(false);
    EXPECT_FALSE(zoom->IsEnabled());
    EXPECT_TRUE(second->IsEnabled());
    CameraZoom::Enable(true);
    EXPECT_TRUE(zoom->IsEnabled());
    // Destroyed at once, so instance() is empty without a frame step.
    kiln::engine::Object::DestroyImmediate(zoom->GetSceneObject());
    EXPECT_EQ(CameraZoom::instance(), nullptr);
    CameraZoom::Enable(false);  // nothing to switch
    config->cameraAngle = 33;
    CameraZoom::CameraResetDefault();
    // The angle stays at 33 instead of going back to 35, since there is no zoom whose defaults
    // could be applied.
    EXPECT_FLOAT_EQ(config->cameraAngle, 33);
}

}  // namespace
