#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kiln::hostsdk {

class GameActivity;

// The channel publisher's SDK inside the game activity of a headless run: login with the
// settings' account, purchases that succeed or fail as the settings say, logout, account switch
// (to the next account of the settings), the exit dialog or none, and the role data it was
// given. Every outcome comes back as a platform message after the settings' delay:
//   login     "loginSuccess::{userId, userName, token}", "loginFail::<reason>", "loginCancel"
//   purchase  "mmaiSuccess::<order id>", "mmaiFail::<reason>"
//   logout    "logoutSuccess"
//   switch    "onSwitchAccount"
//   exit      "onSdkExit" when the player confirms; nothing when the dialog is cancelled
class ChannelSdk {
public:
    explicit ChannelSdk(GameActivity& activity);

    void DefineMethods();
    void Reset();

    bool LoggedIn() const { return m_loggedIn; }
    // The account logged in or to log in next.
    std::string UserId() const;
    // The role data received, oldest first: (type code, text).
    const std::vector<std::pair<int32_t, std::string>>& RoleData() const { return m_roleData; }
    // The orders received, oldest first.
    const std::vector<std::string>& Orders() const { return m_orders; }
    int32_t ExitDialogs() const { return m_exitDialogs; }
    int32_t AccountCentres() const { return m_accountCentres; }
    int32_t KickOffs() const { return m_kickOffs; }

private:
    GameActivity& m_activity;
    bool m_loggedIn = false;
    std::size_t m_account = 0;
    int m_orderCount = 0;
    std::vector<std::pair<int32_t, std::string>> m_roleData;
    std::vector<std::string> m_orders;
    int32_t m_exitDialogs = 0;
    int32_t m_accountCentres = 0;
    int32_t m_kickOffs = 0;
};

}  // namespace kiln::hostsdk
