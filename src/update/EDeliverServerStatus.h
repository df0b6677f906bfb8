#pragma once

#include <cstdint>

// The delivery status that the game's web host answers to the status query: Normal runs the hot
// update, Check skips the version check and the patches. UnInit until a reply has told.
enum class EDeliverServerStatus : std::int32_t {
    EDeliverServerStatus_UnInit = -1,
    EDeliverServerStatus_Normal = 0,
    EDeliverServerStatus_Check = 1,
};
