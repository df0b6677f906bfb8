#pragma once

#include "engine/Application.h"

namespace kiln::test {

// Keeps the engine's platform and network reachability as they were when it was made, and puts
// them back when it goes away: a fixture member for tests that change either.
class SavedAppFacts {
public:
    SavedAppFacts()
        : m_platform(kiln::engine::Application::Platform()),
          m_reachability(kiln::engine::Application::InternetReachability()) {}
    ~SavedAppFacts() {
        kiln::engine::Application::SetPlatform(m_platform);
        kiln::engine::Application::SetInternetReachability(m_reachability);
    }
    SavedAppFacts(const SavedAppFacts&) = delete;
    SavedAppFacts& operator=(const SavedAppFacts&) = delete;

private:
    kiln::engine::RuntimePlatform m_platform;
    kiln::engine::NetworkReachability m_reachability;
};

}  // namespace kiln::test
