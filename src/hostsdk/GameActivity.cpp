#include "hostsdk/GameActivity.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "hostsdk/AssetPackDelivery.h"
#include "hostsdk/ChannelSdk.h"
#include "hostsdk/MessageReceiver.h"

namespace kiln::hostsdk {

namespace {

using Args = std::vector<JavaValue>;
constexpr ResultType kNone = ResultType::None;
constexpr ResultType kInt = ResultType::Int;
constexpr ResultType kFloat = ResultType::Float;
constexpr ResultType kText = ResultType::Text;
constexpr ResultType kObject = ResultType::Object;

// The application context the activity hands out: it answers its package name.
class ApplicationContext : public JavaObject {
public:
    explicit ApplicationContext(std::string packageName) : m_package(std::move(packageName)) {}
    JavaValue Call(const std::string& method, const Args& args, ResultType result) override {
        GameActivity::Current().RecordCall("context." + method + "/" + std::to_string(args.size()));
        if (method != "getPackageName")
            throw JavaError("java.lang.NoSuchMethodError: no method " + method + " in " +
                            ClassName());
        if (result != ResultType::Text && result != ResultType::None)
            throw JavaError("java.lang.NoSuchMethodError: getPackageName returns String, not " +
                            std::string(ResultTypeName(result)));
        return m_package;
    }
    std::string ClassName() const override { return "android.app.Application"; }

private:
    std::string m_package;
};

}  // namespace

GameActivity& GameActivity::Current() {
    return *CurrentShared();
}

std::shared_ptr<GameActivity> GameActivity::CurrentShared() {
    static const std::shared_ptr<GameActivity> activity(new GameActivity());
    return activity;
}

GameActivity::GameActivity() {
    m_channel = std::make_unique<ChannelSdk>(*this);
    m_packs = std::make_unique<AssetPackDelivery>(*this);
    DefineDeviceMethods();
    m_channel->DefineMethods();
    m_packs->DefineMethods();
}

GameActivity::~GameActivity() = default;

void GameActivity::Configure(ActivitySettings settings) {
    m_settings = std::move(settings);
    m_queue.clear();
    m_pumpPosted = false;
    m_callbackObject.clear();
    m_callbackMethod.clear();
    m_calls.clear();
    m_clipboard.clear();
    m_channelVersion.clear();
    m_privacy = false;
    m_restarts = 0;
    m_channel->Reset();
    m_packs->Reset();
}

void GameActivity::Define(const std::string& name, std::vector<ResultType> results, Method method) {
    m_methods[name] = Entry{std::move(results), std::move(method)};
}

std::map<std::string, std::vector<ResultType>> GameActivity::Methods() const {
    std::map<std::string, std::vector<ResultType>> out;
    for (const auto& [name, entry] : m_methods) out[name] = entry.results;
    return out;
}

JavaValue GameActivity::Call(const std::string& method, const Args& args, ResultType result) {
    RecordCall(method + "/" + std::to_string(args.size()));
    const auto it = m_methods.find(method);
    if (it == m_methods.end())
        throw JavaError("java.lang.NoSuchMethodError: no method " + method + " in " + CLASS_NAME);
    const Entry& entry = it->second;
    bool declared = result == ResultType::None;  // a call without a result drops any result
    for (ResultType r : entry.results) declared = declared || r == result;
    if (!declared) {
        std::string types;
        for (ResultType r : entry.results)
            types += (types.empty() ? "" : " or ") + std::string(ResultTypeName(r));
        throw JavaError("java.lang.NoSuchMethodError: " + method + " returns " + types + ", not " +
                        ResultTypeName(result));
    }
    JavaValue value = entry.method(args);
    if (result == ResultType::None) return std::monostate{};
    // Methods declaring more than one result type answer in the one asked for.
    if (result == ResultType::Int) {
        if (const std::string* s = std::get_if<std::string>(&value)) {
            try {
                return static_cast<int32_t>(std::stol(*s));
            } catch (const std::exception&) {
                throw JavaError("java.lang.NumberFormatException: " + method + " gave " + *s);
            }
        }
    }
    return value;
}

void GameActivity::Post(std::string message, double delaySeconds) {
    m_queue.push_back(Pending{kiln::engine::Time::UnscaledTime() + delaySeconds,
                              kiln::engine::Time::FrameCount(), std::move(message)});
    SchedulePump();
}

void GameActivity::SchedulePump() {
    // A new player drops what was posted to the dispatcher; a pump that never ran is posted
    // again.
    const int frame = kiln::engine::Time::FrameCount();
    const kiln::engine::Player* player = kiln::engine::Player::Current();
    if (m_pumpPosted && player == m_pumpPlayer && frame >= m_pumpFrame && frame <= m_pumpFrame + 1)
        return;
    m_pumpPosted = true;
    m_pumpFrame = frame;
    m_pumpPlayer = player;
    kiln::engine::MainThreadDispatcher::Post([] { GameActivity::Current().Pump(); });
}

void GameActivity::Pump() {
    m_pumpPosted = false;
    m_packs->Advance();
    const double now = kiln::engine::Time::UnscaledTime();
    const int frame = kiln::engine::Time::FrameCount();
    std::vector<std::string> due;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->due <= now && it->postedFrame < frame) {
            due.push_back(std::move(it->message));
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& message : due) Deliver(message);
    if (!m_queue.empty() || m_packs->Busy()) SchedulePump();
}

void GameActivity::Deliver(const std::string& message) {
    if (m_callbackObject.empty()) {
        kiln::engine::Log::Warning(
            "GameActivity: a message was dropped, no object registered with "
            "initCallBackGameObject");
        return;
    }
    kiln::engine::SceneObject* target = kiln::engine::SceneObject::Find(m_callbackObject);
    if (!target) {
        kiln::engine::Log::Warning("GameActivity: a message was dropped, no active object " +
                                   m_callbackObject);
        return;
    }
    bool received = false;
    for (kiln::engine::Component* c : target->GetAllComponents()) {
        auto* receiver = dynamic_cast<MessageReceiver*>(c);
        if (!receiver) continue;
        try {
            received = receiver->ReceiveActivityMessage(m_callbackMethod, message) || received;
        } catch (const std::exception& e) {
            received = true;
            kiln::engine::Log::Exception(e.what(), "GameActivity message " + m_callbackMethod);
        }
    }
    if (!received)
        kiln::engine::Log::Warning("GameActivity: a message was dropped, " + m_callbackObject +
                                   " has no method " + m_callbackMethod);
}

void GameActivity::DefineDeviceMethods() {
    Define("initCallBackGameObject", {kNone}, [this](const Args& a) -> JavaValue {
        m_callbackObject = TextArg("initCallBackGameObject", a, 0);
        m_callbackMethod = TextArg("initCallBackGameObject", a, 1);
        return {};
    });
    Define("getApplicationContext", {kObject}, [this](const Args&) -> JavaValue {
        return std::static_pointer_cast<JavaObject>(
            std::make_shared<ApplicationContext>(m_settings.packageName));
    });
    Define("GetPlatformId", {kInt},
           [this](const Args&) -> JavaValue { return m_settings.platformId; });
    Define("GetUseSdk", {kInt}, [this](const Args&) -> JavaValue { return m_settings.useSdk; });
    Define("GetHostUrl", {kText}, [this](const Args&) -> JavaValue { return m_settings.hostUrl; });
    Define("GetWebUrl", {kText}, [this](const Args&) -> JavaValue { return m_settings.webUrl; });
    Define("GetVersionUrl", {kText},
           [this](const Args&) -> JavaValue { return m_settings.versionUrl; });
    Define("SetChannelVersion", {kNone}, [this](const Args& a) -> JavaValue {
        m_channelVersion = TextArg("SetChannelVersion", a, 0);
        return {};
    });
    Define("isSupportFunc", {kInt}, [this](const Args& a) -> JavaValue {
        const std::string& name = TextArg("isSupportFunc", a, 0);
        for (const std::string& f : m_settings.functions)
            if (f == name) return int32_t{1};
        return int32_t{0};
    });
    // A headless machine: no mobile signal, no cut-out, a plain processor line.
    Define("GetSignalStrength", {kFloat}, [](const Args&) -> JavaValue { return 0.0f; });
    Define("GetCpuInfo", {kText}, [](const Args&) -> JavaValue { return std::string("headless"); });
    Define("GetNotchInfoStr", {kText},
           [](const Args&) -> JavaValue { return std::string("0|0|0|0"); });
    Define("callStringMethod", {kText}, [](const Args& a) -> JavaValue {
        TextArg("callStringMethod", a, 2);
        return std::string("{\"exits\":\"false\"}");
    });
    Define("CopyTextToClipboard", {kNone}, [this](const Args& a) -> JavaValue {
        m_clipboard = TextArg("CopyTextToClipboard", a, 0);
        return {};
    });
    Define("reqCommonMsg", {kText}, [this](const Args& a) -> JavaValue {
        const auto it = m_settings.commonMsg.find(TextArg("reqCommonMsg", a, 0));
        return it == m_settings.commonMsg.end() ? std::string() : it->second;
    });
    Define("SetPrivaryStatu", {kNone}, [this](const Args& a) -> JavaValue {
        m_privacy = BoolArg("SetPrivaryStatu", a, 0);
        return {};
    });
    Define("GetDevicesInfo", {kText}, [this](const Args&) -> JavaValue {
        nlohmann::json info = {{"os_name", "linux"},
                               {"os_ver", ""},
                               {"device_model", "headless"},
                               {"device_id", "headless-0"},
                               {"package_name", m_settings.packageName}};
        return info.dump();
    });
    Define("GetNetworkState", {kText},
           [](const Args&) -> JavaValue { return std::string("WIFI"); });
    Define("doRestart", {kNone}, [this](const Args& a) -> JavaValue {
        IntArg("doRestart", a, 0);
        ++m_restarts;
        return {};
    });
}

}  // namespace kiln::hostsdk
