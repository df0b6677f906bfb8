#pragma once

#include <string>

#include "engine/Component.h"

/// The demo component of the sample package: logs its greeting when it starts and a line on each
/// of its first `frames` frames.
class HelloComponent : public kiln::engine::Component {
public:
    std::string greeting = "hello";
    int frames = 3;

    /// Registers the class as "HelloComponent" with its fields "greeting" and "frames".
    static void Register();

protected:
    void Start() override;
    void Update() override;

private:
    int m_seen = 0;
};
