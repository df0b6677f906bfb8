#pragma once

#include "engine/Component.h"

// Replays and tidies up a skill effect (least form: the component the resource facade adds to
// every delivered skill effect; its behaviour comes with the presentation subsystem).
class EffectNodeControl : public kiln::engine::Component {
public:
    std::string TypeName() const override { return "EffectNodeControl"; }
};
