#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostsdk/ActivitySettings.h"
#include "hostsdk/JavaValue.h"

namespace kiln::engine {
class Player;
}

namespace kiln::hostsdk {

class AssetPackDelivery;
class ChannelSdk;

// The game activity of a headless Android run: what stands in for the Android activity that
// hosts the channel publisher's SDK, the platform's asset-pack delivery and the device queries.
// The shell reaches it only through the Android bridges, by method name (Call), and hears from
// it only through the platform messages it sends back.
//
// Messages are never delivered inside the call that causes them: they queue with their delay
// and a pump delivers the due ones at the start of a later frame (the engine's main-thread
// dispatcher runs the pump; it posts itself again while anything is queued or transferring), to
// the scene object and method named by "initCallBackGameObject". Each message goes to every
// component of that object that is a MessageReceiver.
//
// One activity per process (Current); Configure gives it new settings and forgets every state
// (login, role data, transfers, queued messages). Main thread only.
class GameActivity : public JavaObject {
public:
    static constexpr const char* CLASS_NAME = "com.kiln.shell.GameActivity";

    using Method = std::function<JavaValue(const std::vector<JavaValue>& args)>;

    static GameActivity& Current();
    static std::shared_ptr<GameActivity> CurrentShared();

    ~GameActivity() override;

    void Configure(ActivitySettings settings);
    const ActivitySettings& Settings() const { return m_settings; }

    // JavaObject: the method of that name with the declared result types; throws JavaError for
    // a missing method or a result type it does not declare.
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args,
                   ResultType result) override;
    std::string ClassName() const override { return CLASS_NAME; }
    bool HasMethod(const std::string& method) const { return m_methods.count(method) > 0; }
    // Every method's name with its declared result types.
    std::map<std::string, std::vector<ResultType>> Methods() const;

    // Queues a platform message for delivery after `delaySeconds` of unscaled time (and never
    // before the next frame).
    void Post(std::string message, double delaySeconds = 0);
    // Delivers the due messages and moves the transfers on; the dispatcher runs it each frame
    // while there is work.
    void Pump();
    // Makes sure the pump runs on the next frame.
    void SchedulePump();
    std::size_t QueuedMessages() const { return m_queue.size(); }

    // Where messages go ("initCallBackGameObject"); empty until registered.
    const std::string& CallbackObject() const { return m_callbackObject; }
    const std::string& CallbackMethod() const { return m_callbackMethod; }

    ChannelSdk& Channel() { return *m_channel; }
    AssetPackDelivery& Packs() { return *m_packs; }

    // The calls made so far, oldest first, as "method/argument count" (also the static calls
    // made through JavaClass, as "static Class.method/count").
    const std::vector<std::string>& Calls() const { return m_calls; }
    void RecordCall(std::string call) { m_calls.push_back(std::move(call)); }
    void ClearCalls() { m_calls.clear(); }

    // Device state the shell sets.
    const std::string& Clipboard() const { return m_clipboard; }
    bool PrivacyAccepted() const { return m_privacy; }
    const std::string& ChannelVersion() const { return m_channelVersion; }
    int32_t RestartRequests() const { return m_restarts; }

    // For the parts of the activity: adds a method with its declared result types.
    void Define(const std::string& name, std::vector<ResultType> results, Method method);

private:
    GameActivity();
    void DefineDeviceMethods();
    void Deliver(const std::string& message);

    struct Pending {
        double due = 0;
        int postedFrame = 0;
        std::string message;
    };
    struct Entry {
        std::vector<ResultType> results;
        Method method;
    };

    ActivitySettings m_settings;
    std::map<std::string, Entry> m_methods;
    std::vector<Pending> m_queue;
    bool m_pumpPosted = false;
    int m_pumpFrame = 0;
    const kiln::engine::Player* m_pumpPlayer = nullptr;
    std::string m_callbackObject;
    std::string m_callbackMethod;
    std::unique_ptr<ChannelSdk> m_channel;
    std::unique_ptr<AssetPackDelivery> m_packs;
    std::vector<std::string> m_calls;
    std::string m_clipboard;
    std::string m_channelVersion;
    bool m_privacy = false;
    int32_t m_restarts = 0;
};

}  // namespace kiln::hostsdk
