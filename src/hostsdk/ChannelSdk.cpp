#include "hostsdk/ChannelSdk.h"

#include <nlohmann/json.hpp>

#include "hostsdk/GameActivity.h"

namespace kiln::hostsdk {

namespace {
using Args = std::vector<JavaValue>;
constexpr ResultType kNone = ResultType::None;
constexpr ResultType kInt = ResultType::Int;
constexpr ResultType kText = ResultType::Text;
}  // namespace

ChannelSdk::ChannelSdk(GameActivity& activity) : m_activity(activity) {}

void ChannelSdk::Reset() {
    m_loggedIn = false;
    m_account = 0;
    m_orderCount = 0;
    m_roleData.clear();
    m_orders.clear();
    m_exitDialogs = 0;
    m_accountCentres = 0;
    m_kickOffs = 0;
}

std::string ChannelSdk::UserId() const {
    const auto& accounts = m_activity.Settings().accounts;
    return accounts.empty() ? std::string() : accounts[m_account % accounts.size()].userId;
}

void ChannelSdk::DefineMethods() {
    GameActivity& a = m_activity;
    const auto account = [this]() -> const ActivitySettings::Account* {
        const auto& accounts = m_activity.Settings().accounts;
        if (!m_loggedIn || accounts.empty()) return nullptr;
        return &accounts[m_account % accounts.size()];
    };

    a.Define("login", {kNone}, [this](const Args&) -> JavaValue {
        const ActivitySettings& s = m_activity.Settings();
        using O = ActivitySettings::Outcome;
        const O outcome = s.login ? *s.login : (s.accounts.empty() ? O::Fail : O::Success);
        if (outcome == O::Success && s.accounts.empty()) {
            m_activity.Post("loginFail::no account", s.delayLogin);
        } else if (outcome == O::Success) {
            m_loggedIn = true;
            const auto& acc = s.accounts[m_account % s.accounts.size()];
            const nlohmann::json reply = {
                {"userId", acc.userId}, {"userName", acc.userName}, {"token", acc.token}};
            m_activity.Post("loginSuccess::" + reply.dump(), s.delayLogin);
        } else if (outcome == O::Cancel) {
            m_activity.Post("loginCancel", s.delayLogin);
        } else {
            m_activity.Post("loginFail::login refused", s.delayLogin);
        }
        return {};
    });
    a.Define("logout", {kNone}, [this](const Args&) -> JavaValue {
        m_loggedIn = false;
        m_activity.Post("logoutSuccess", m_activity.Settings().delayLogout);
        return {};
    });
    a.Define("switchLogin", {kNone}, [this](const Args&) -> JavaValue {
        m_loggedIn = false;
        ++m_account;
        m_activity.Post("onSwitchAccount", m_activity.Settings().delaySwitch);
        return {};
    });
    a.Define("isSupportExit", {kInt}, [this](const Args&) -> JavaValue {
        return int32_t{m_activity.Settings().exitDialog == ActivitySettings::ExitDialog::None ? 0
                                                                                              : 1};
    });
    a.Define("exit", {kNone}, [this](const Args&) -> JavaValue {
        ++m_exitDialogs;
        const ActivitySettings& s = m_activity.Settings();
        if (s.exitDialog == ActivitySettings::ExitDialog::Confirm)
            m_activity.Post("onSdkExit", s.delayExit);
        return {};
    });
    a.Define("Mmai", {kNone}, [this](const Args& args) -> JavaValue {
        const std::string& order = TextArg("Mmai", args, 0);
        m_orders.push_back(order);
        const ActivitySettings& s = m_activity.Settings();
        if (!m_loggedIn) {
            m_activity.Post("mmaiFail::not logged in", s.delayPurchase);
        } else if (s.purchase == ActivitySettings::Outcome::Success) {
            m_activity.Post("mmaiSuccess::order-" + std::to_string(++m_orderCount),
                            s.delayPurchase);
        } else {
            m_activity.Post("mmaiFail::payment declined", s.delayPurchase);
        }
        return {};
    });
    a.Define("SubmitExtraData", {kNone}, [this](const Args& args) -> JavaValue {
        const std::string& data = TextArg("SubmitExtraData", args, 0);
        m_roleData.emplace_back(IntArg("SubmitExtraData", args, 1), data);
        return {};
    });
    a.Define("ShowAccountCenter", {kNone}, [this](const Args&) -> JavaValue {
        ++m_accountCentres;
        return {};
    });
    a.Define("kickOff", {kNone}, [this](const Args&) -> JavaValue {
        ++m_kickOffs;
        m_loggedIn = false;
        return {};
    });
    a.Define("IsSupportSwitchLogin", {kInt},
             [this](const Args&) -> JavaValue { return m_activity.Settings().switchLogin; });
    a.Define("GetGameId", {kInt},
             [this](const Args&) -> JavaValue { return m_activity.Settings().gameId; });
    a.Define("GetSubChannelID", {kInt},
             [this](const Args&) -> JavaValue { return m_activity.Settings().subChannelId; });
    a.Define("GetSDKVersionCode", {kText},
             [](const Args&) -> JavaValue { return std::string("1.0.0"); });
    a.Define("GetSDKToken", {kText}, [account](const Args&) -> JavaValue {
        const auto* acc = account();
        return acc ? acc->token : std::string();
    });
    // A numeric user id also answers as an int.
    a.Define("GetUserId", {kText, kInt}, [account](const Args&) -> JavaValue {
        const auto* acc = account();
        return acc ? acc->userId : std::string("0");
    });
    a.Define("GetUserName", {kText}, [account](const Args&) -> JavaValue {
        const auto* acc = account();
        return acc ? acc->userName : std::string();
    });
    a.Define("GetSdkExtension", {kText},
             [](const Args&) -> JavaValue { return std::string("{}"); });
    a.Define("GetSubChannelSubName", {kText},
             [this](const Args&) -> JavaValue { return m_activity.Settings().subChannelName; });
    a.Define("GetDeviceId", {kText},
             [](const Args&) -> JavaValue { return std::string("headless-0"); });
    a.Define("GetIdentifyId", {kText}, [](const Args&) -> JavaValue { return std::string(); });
    a.Define("GetMetaString", {kText}, [this](const Args& args) -> JavaValue {
        const auto& meta = m_activity.Settings().meta;
        const auto it = meta.find(TextArg("GetMetaString", args, 0));
        return it == meta.end() ? std::string() : it->second;
    });
}

}  // namespace kiln::hostsdk
