/*
 * Prints update states, versions and progress through a sink, and drops a report that repeats the
 * last one of its kind. A terminal bar stays on an unfinished line, so a state or version line, or
 * destruction, ends it first.
 */
#include "core/UpdateConsole.h"

#include <algorithm>
#include <cmath>

namespace Core {

std::string UpdateConsole::StateName(int state) {
    static const char* const kNames[] = {"none",         "check",          "load",
                                         "code",         "done",           "error",
                                         "preload",      "wait",           "deCodeApp",
                                         "loadAppSplit", "deCodeAppSplit", "checkServerDeliver",
                                         "preDownload",  "loadAppBreakUpk"};
    // The names start at value 1, so 2 gives "check"; values outside 1 to 14 are shown as numbers.
    if (state >= 1 && state <= 14) return kNames[state - 1];
    return std::to_string(state);
}

void UpdateConsole::State(int state, const std::string& text) {
    if (state == _lastState && text == _lastStateText) return;
    _lastState = state;
    _lastStateText = text;
    // Forgets the last progress, so the first report of the new state is printed even if it
    // repeats the old percent.
    _lastPercent = -1;
    _lastProgressText.clear();
    EndBar();
    _sink("[update] state " + StateName(state) + (text.empty() ? "" : ": " + text) + "\n");
}

void UpdateConsole::Version(const std::string& current, const std::string& newest) {
    if (current.empty() && newest.empty()) return;
    std::string line = "[update] version " + (current.empty() ? std::string("--") : current);
    if (!newest.empty() && newest != current) line += ", newest " + newest;
    line += "\n";
    if (line == _lastVersionLine) return;
    _lastVersionLine = line;
    EndBar();
    _sink(line);
}

void UpdateConsole::Progress(float ratio, const std::string& text) {
    // clamp would pass NaN through, and converting NaN to int is undefined. An infinite ratio also
    // becomes 0.
    if (!std::isfinite(ratio)) ratio = 0;
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    const int percent = static_cast<int>(std::floor(ratio * 100.0f));
    if (percent == _lastPercent && text == _lastProgressText) return;
    _lastPercent = percent;
    _lastProgressText = text;
    const std::string tail = text.empty() ? "" : " " + text;
    if (!_terminal) {
        _sink("[update] progress " + std::to_string(percent) + "%" + tail + "\n");
        return;
    }
    constexpr int kWidth = 20;
    // Integer division rounds down: 42 percent fills 8 of the 20 cells.
    const int filled = percent * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    std::string number = std::to_string(percent);
    // Pads to three characters, so the bracket and the text keep their columns from 0 to 100.
    number.insert(0, 3 - std::min<size_t>(3, number.size()), ' ');
    // Carriage return and erase-to-end-of-line redraw the bar in place.
    _sink("\r[update] [" + bar + "] " + number + "%" + tail + "\x1b[K");
    _barOpen = true;
}

void UpdateConsole::EndBar() {
    if (!_barOpen) return;
    _barOpen = false;
    _sink("\n");
}

}  // namespace Core
