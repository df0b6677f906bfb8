#pragma once

// Helpers that the legs of the update machine share (the VersionMgr*.cpp files); nothing else
// uses them.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/IPreferenceStore.h"
#include "update/VersionMgr.h"

class SDKParent;

namespace Core {

namespace VersionMgrDetail {

std::string Trim(const std::string& text);

std::string Bool(bool b);

std::shared_ptr<Core::IPreferenceStore> Prefs();

// The neighbours, each through its service hook when one is set, else through the running
// configuration component and SDK front end.
bool UsePCAssets();

bool IsLoadAppBreakUpk();

void SubmitExtraData(const std::string& data, int type);

int SubChannelId();

SDKParent* Bridge();

std::string BridgeWebUrl();

std::string BridgeVersionUrl();

int BridgeUseSdk();

// Settles one base address from its override file in the download cache: an existing file wins
// over the row; otherwise the row's address is written there for the next run.
void SettleOverride(const std::string& fileName, std::string& address, const char* existsLog);

std::vector<std::string> Split(const std::string& text, char separator);

}  // namespace VersionMgrDetail

// Counts a queued unpacking job of one machine until it has run or was dropped unrun.
class VersionMgr::JobTicket {
public:
    explicit JobTicket(VersionMgr& owner) : _owner(owner) {
        std::lock_guard<std::mutex> lock(_owner._jobMutex);
        ++_owner._jobsRunning;
    }
    ~JobTicket() { Finish(); }
    JobTicket(const JobTicket&) = delete;
    JobTicket& operator=(const JobTicket&) = delete;

    void Finish() {
        if (_finished.exchange(true)) return;
        std::lock_guard<std::mutex> lock(_owner._jobMutex);
        --_owner._jobsRunning;
        _owner._jobCv.notify_all();
    }

private:
    VersionMgr& _owner;
    std::atomic<bool> _finished{false};
};

}  // namespace Core
