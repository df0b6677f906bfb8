// The update's lines on a headless run's terminal: printed when they change, plain lines off a
// terminal, a bar redrawn in place on one.
#include <gtest/gtest.h>

#include <string>

#include "core/UpdateConsole.h"

namespace {

using Core::UpdateConsole;

TEST(UpdateConsoleTest, PlainLinesComeOnlyWhenTheyChange) {
    std::string out;
    UpdateConsole console([&out](const std::string& s) { out += s; }, false);
    console.State(2, "Checking");
    console.State(2, "Checking");  // unchanged: nothing
    console.State(3, "Downloading ");
    console.Progress(0.421f, "Downloading 1.05/2.50MB");
    console.Progress(0.429f, "Downloading 1.05/2.50MB");  // same whole percent and text
    console.Progress(0.43f, "Downloading 1.07/2.50MB");
    console.Progress(2.0f, "");  // clamped
    console.State(5, "");
    EXPECT_EQ(out,
              "[update] state check: Checking\n"
              "[update] state load: Downloading \n"
              "[update] progress 42% Downloading 1.05/2.50MB\n"
              "[update] progress 43% Downloading 1.07/2.50MB\n"
              "[update] progress 100%\n"
              "[update] state done\n");
}

TEST(UpdateConsoleTest, VersionLinesSayWhatThePanelShowsWhenItChanges) {
    std::string out;
    UpdateConsole console([&out](const std::string& s) { out += s; }, true);
    console.Version("", "");  // nothing known yet
    console.Version("1.2.5", "");
    console.Version("1.2.5", "1.2.7");
    console.Progress(0.5f, "Downloading");
    console.Version("1.2.5", "1.2.7");  // unchanged: nothing, and the bar stays open
    console.Version("1.2.6", "1.2.7");  // ends the bar's line first
    console.Version("1.2.7", "1.2.7");
    console.Version("1.2.7", "");  // says the same
    console.Version("", "1.2.7");
    EXPECT_EQ(out,
              "[update] version 1.2.5\n"
              "[update] version 1.2.5, newest 1.2.7\n"
              "\r[update] [##########..........]  50% Downloading\x1b[K"
              "\n[update] version 1.2.6, newest 1.2.7\n"
              "[update] version 1.2.7\n"
              "[update] version --, newest 1.2.7\n");
}

TEST(UpdateConsoleTest, OnATerminalTheBarIsRedrawnInPlaceAndEndsItsLine) {
    std::string out;
    {
        UpdateConsole console([&out](const std::string& s) { out += s; }, true);
        console.State(7, "Loading ");
        console.Progress(0.05f, "Loading 1/20");
        console.Progress(0.5f, "Loading 10/20");
        console.State(5, "Up to date");
        console.Progress(1.0f, "");
    }  // the bar's line ends with the console
    EXPECT_EQ(out,
              "[update] state preload: Loading \n"
              "\r[update] [#...................]   5% Loading 1/20\x1b[K"
              "\r[update] [##########..........]  50% Loading 10/20\x1b[K\n"
              "[update] state done: Up to date\n"
              "\r[update] [####################] 100%\x1b[K\n");
}

TEST(UpdateConsoleTest, StateNamesFollowTheUpdateStates) {
    EXPECT_EQ(UpdateConsole::StateName(1), "none");
    EXPECT_EQ(UpdateConsole::StateName(12), "checkServerDeliver");
    EXPECT_EQ(UpdateConsole::StateName(14), "loadAppBreakUpk");
    EXPECT_EQ(UpdateConsole::StateName(15), "15");
}

}  // namespace
