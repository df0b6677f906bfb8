-- The login, behind one call: Login.Start(done) logs the player in through the channel's SDK
-- (on this build the game activity's channel login) and hands (user id, token, user name) to
-- done, or (nil, reason) when the channel refuses. The answer comes on a later frame.
local Login = {}

function Login.Start(done)
  local sdk = SDKHelper.instance
  sdk:SetLoginHandler(
    function() done(sdk:GetUserId(), sdk:GetSDKToken(), sdk:GetSdkUserName()) end,
    function() done(nil, "the channel refused the login") end)
  sdk:AutoLogin()
end

return Login
