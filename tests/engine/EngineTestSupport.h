#pragma once

// Small fixtures shared by the engine tests: a recording component (the log catcher lives in
// support/LogCatcher.h).

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "support/LogCatcher.h"

namespace enginetest {

/// Every callback appends "<label>:<Callback>" to a shared journal.
class Recorder : public kiln::engine::Component {
public:
    explicit Recorder(std::string label = "r") : label(std::move(label)) {}
    std::string label;
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> j;
        return j;
    }

protected:
    void Note(const char* what) { Journal().push_back(label + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

}  // namespace enginetest
