-- The login, behind one call: Login.Start(account, done) gets the player a token and hands
-- (account, token) to done, or (nil, reason) when there is none. On this build the account
-- logs in without a channel, so the token is made here; an edition with a channel SDK gets it
-- from the channel's login instead, and only this file changes.
local Login = {}

function Login.Start(account, done)
  done(account, "local-" .. account .. "-" .. tostring(os.time()))
end

return Login
