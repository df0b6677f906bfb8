#pragma once

#include <functional>
#include <string>

namespace Core {

// The loading panel's texts as a headless run shows them on its terminal: one line for each new
// state of the update and its progress, printed only when they change. On a terminal the
// progress is a bar redrawn in place; otherwise it is a plain line whenever the whole percent or
// the progress text changes. The lines:
//
//   [update] version 1.2.5, newest 1.2.7        (the installed content's shown version, and
//                                                 the newest the server has once it is known)
//   [update] state check: <state text>          (": <state text>" only when it has one)
//   [update] progress 42% <progress text>       (plain; on a terminal a bar
//                                                 "[update] [#####...............]  42% <text>")
class UpdateConsole {
public:
    using Sink = std::function<void(const std::string&)>;

    UpdateConsole(Sink sink, bool terminal) : _sink(std::move(sink)), _terminal(terminal) {}
    ~UpdateConsole() { EndBar(); }

    // The name of an update state value ("check", "load", ...), or its number.
    static std::string StateName(int state);

    void State(int state, const std::string& text);
    // The versions the loading panel shows: a line when what it says changes, none while both
    // are empty.
    void Version(const std::string& current, const std::string& newest);
    // `ratio` is clamped to 0..1.
    void Progress(float ratio, const std::string& text);
    // Ends a bar line being redrawn, so that what follows starts on a line of its own.
    void EndBar();

private:
    Sink _sink;
    bool _terminal;
    bool _barOpen = false;
    int _lastState = 0;
    std::string _lastStateText;
    std::string _lastVersionLine;
    int _lastPercent = -1;
    std::string _lastProgressText;
};

}  // namespace Core
