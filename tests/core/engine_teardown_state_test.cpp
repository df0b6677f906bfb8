// Engine state set at start-up (scene fog) and dropped at tear-down (the UI toolkit's global
// input handlers).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/RenderSettings.h"
#include "uikit/UICamera.h"

#include "engine_fixture.h"

namespace {

using enginetest::EngineFixture;
using kiln::engine::FogMode;
using kiln::engine::RenderSettings;
using kiln::uikit::UICamera;

// The mode is checked before StartUp, so the later Linear can be put down to StartUp. The start
// distance gets a value of its own to show that it is left alone.
TEST_F(EngineFixture, StartUpSetsLinearFogAndLeavesTheRestOfTheFog) {
    ASSERT_EQ(RenderSettings::GetFogMode(), FogMode::ExponentialSquared);
    RenderSettings::SetFogStartDistance(5.0f);
    engine->StartUp();
    EXPECT_EQ(RenderSettings::GetFogMode(), FogMode::Linear);
    // Only the mode is the shell's; fog stays as the scene has it.
    EXPECT_FALSE(RenderSettings::Fog());
    EXPECT_FLOAT_EQ(RenderSettings::FogStartDistance(), 5.0f);
}

// Each slot with a name, a setter and an "is set" test.
struct Slot {
    const char* name;
    // The handlers have different signatures; two plain functions for each let them share one
    // list.
    std::function<void()> set;
    std::function<bool()> isSet;
};

// Both lambdas refer to the static handler itself, not to a copy, so isSet sees what the engine
// clears later. The generic lambda takes any arguments and so fits each signature.
template <class F>
Slot MakeSlot(const char* name, F& slot) {
    return {name, [&slot] { slot = [](auto&&...) {}; },
            [&slot] { return static_cast<bool>(slot); }};
}

std::vector<Slot> AllSlots() {
    return {
        MakeSlot("click", UICamera::onClick),
        MakeSlot("double click", UICamera::onDoubleClick),
        MakeSlot("hover", UICamera::onHover),
        MakeSlot("press", UICamera::onPress),
        MakeSlot("select", UICamera::onSelect),
        MakeSlot("scroll", UICamera::onScroll),
        MakeSlot("drag", UICamera::onDrag),
        MakeSlot("drag start", UICamera::onDragStart),
        MakeSlot("drag over", UICamera::onDragOver),
        MakeSlot("drag out", UICamera::onDragOut),
        MakeSlot("drag end", UICamera::onDragEnd),
        MakeSlot("drop", UICamera::onDrop),
        MakeSlot("key", UICamera::onKey),
        MakeSlot("navigate", UICamera::onNavigate),
        MakeSlot("pan", UICamera::onPan),
        MakeSlot("tooltip", UICamera::onTooltip),
        MakeSlot("mouse move", UICamera::onMouseMove),
    };
}

TEST_F(EngineFixture, ClearGameEmptiesAllSeventeenGlobalUiHandlers) {
    const std::vector<Slot> slots = AllSlots();
    // This counts the list above, not the members of UICamera: a handler added there is covered
    // once it is also added to AllSlots and to this number.
    ASSERT_EQ(slots.size(), 17u);
    engine->StartUp();
    for (const Slot& slot : slots) {
        slot.set();
        // Without this check a setter that did nothing would let the test pass, since an empty
        // handler is what the end expects.
        ASSERT_TRUE(slot.isSet()) << slot.name;
    }
    engine->ClearGame();
    for (const Slot& slot : slots) EXPECT_FALSE(slot.isSet()) << slot.name;
}

TEST_F(EngineFixture, RestartDropsHandlersSetWhileTheGameRan) {
    engine->StartUp();
    UICamera::onClick = [](kiln::engine::SceneObject*) {};
    UICamera::onKey = [](kiln::engine::SceneObject*, kiln::engine::KeyCode) {};
    // The restart is spread over frames: the first one clears the old game, the second starts the
    // new one.
    engine->ReStartGame(false);
    Frames(1);  // the clear step
    EXPECT_FALSE(UICamera::onClick);
    EXPECT_FALSE(UICamera::onKey);
    Frames(1);  // the new game starts without them
    // A current Lua client proves that the new game has begun, so the empty handler below was not
    // set again by the start.
    EXPECT_NE(LuaClientTovi::Current(), nullptr);
    EXPECT_FALSE(UICamera::onClick);
}

}  // namespace
