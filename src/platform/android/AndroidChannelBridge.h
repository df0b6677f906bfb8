#pragma once

#include <string>

#include "platform/android/AndroidSDKParent.h"

// What the Android channel bridges share: login, logout, account switch and centre, payment,
// role data, exit and the channel's identifiers, each through the game activity's method that
// wraps the publisher's SDK. Each channel's class derives from it, gives its warning name and
// changes only what its channel does differently. Everything else, the asset packs included,
// comes from the Android base.
class AndroidChannelBridge : public AndroidSDKParent {
public:
    explicit AndroidChannelBridge(std::string warningName);
    ~AndroidChannelBridge() override;

    void ShowLoginView() override {}
    void LogOutCallback() override {}
    // Activity "login"; the outcome comes back as a login message.
    void AutoLogin() override;
    void LoginOut() override;
    // The channel's exit dialog when the activity offers one ("isSupportExit" 1), else the
    // shell's own quit panel (the interface's toggle, never this bridge's GetExitPanel).
    void DoExit() override;
    void GetExitPanel() override;
    std::string GetSDKVersionCode() override;
    std::string GetSDKToken() override;
    std::string GetUserId() override;
    std::string GetSdkUserName() override;
    int32_t IsSupportSwitchLogin() override;
    void SubmitExtraData(const std::string& data, int32_t type) override;
    // Activity "Mmai" with the order; the outcome comes back as a pay message.
    void Mmai(const std::string& mmaiData) override;
    // The stored pay callbacks are not run by these bridges.
    void MmaiSuccess(const std::string& /*data*/) override {}
    // "switchLogin" when offered, else "logout", else the front end's own account switch.
    void SwitchAccount() override;
    void ShowAccountCenter() override;
    std::string GetSdkExtension() override;
    // The platform row's channel id when above 0, else the activity's "GetSubChannelID".
    int32_t GetSubChannelId() override;
    std::string GetCurChannelSubName() override;
    void CopyTextToClipboard(const std::string& str) override;
    int32_t GetGameId() override;
    void KickOff() override;
    std::string GetDeviceId() override;
    std::string GetIdentifyId() override;
    std::string GetMeta(const std::string& key) override;

    const std::string& WarningName() const { return m_warningName; }

protected:
    // Whether GetExitPanel and DoExit write their warning line.
    virtual bool WarnOnGetExitPanel() const { return true; }
    virtual bool WarnOnDoExit() const { return true; }
    // Whether the account-switch fallback's line is written at the information level (else as
    // a warning).
    virtual bool SwitchLineIsInfo() const { return false; }
    // The heartbeat pause of the game connections (the facade's dotCutNet).
    static void SetHeartbeatPause(bool on);
    // A payment that holds the heartbeat pause itself: the pause on, the order read as JSON,
    // then the activity's "Mmai". When the order is no JSON or the call fails, no pay message
    // will come, so the pause is taken off again before the error goes on.
    void MmaiWithPause(const std::string& mmaiData);
    // Reads the text with the JSON reader; throws when it is not JSON (the value is not used).
    static void RequireJson(const std::string& text);
    void Warn(const std::string& line) const;

private:
    std::string m_warningName;
};
