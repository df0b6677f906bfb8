#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

// The telemetry component of the first scene. Every telemetry call is a form post to the game
// host + "log/log" carrying the device and edition fields; for now each post is recorded here
// (Posts()) instead of being sent. Fire and forget: nothing is reported to the caller.
//
// Main thread only.
class LogHelp : public kiln::engine::Component {
public:
    // One telemetry post as it would be sent.
    struct Post {
        std::string type;                         // "activation", "updata", "decode3", ...
        std::map<std::string, std::string> data;  // the extra fields of the post
    };

    LogHelp();
    ~LogHelp() override;

    // The first telemetry component; null until one wakes and after it is destroyed.
    static LogHelp* instance();

    // Registers "LogHelp" in the component registry.
    static void Register();

    void SetAppVer(const std::string& ver) { m_appVer = ver; }
    void SetAppVersionTime(const std::string& time) { m_appVersionTime = time; }
    const std::string& appVer() const { return m_appVer; }
    const std::string& appVersionTime() const { return m_appVersionTime; }
    int32_t channelId() const { return m_channelId; }

    void ActiveGameHttpRequest();
    void UpdateVersionHttpRequest(int64_t reachUpdateTimeStamp, int32_t updateStatus,
                                  int32_t useTime);
    void DecodeGameStartHttp();
    void DecodeGameFinishHttpRequest();
    void DecodeGameFinishHttp(int32_t step);
    // A post of any type with its extra fields (the platform messages' telemetry).
    void SendLogToServer(const std::string& type, const std::map<std::string, std::string>& data);

    // The network state text of the platform's log helper; "no network" means offline. The
    // headless build has no platform helper, so it is "" unless set.
    std::string GetNetworkState() const { return m_networkState; }
    void SetNetworkState(std::string state) { m_networkState = std::move(state); }

    // The posts asked for so far, oldest first.
    const std::vector<Post>& Posts() const { return m_posts; }
    void ClearPosts() { m_posts.clear(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Record(std::string type, std::map<std::string, std::string> data = {});

    std::string m_appVer;
    std::string m_appVersionTime;
    std::string m_networkState;
    int32_t m_channelId = 0;
    std::vector<Post> m_posts;
};
