-- The game connection as the road uses it: requests with JSON bodies, their answers by
-- command, and the connection's status names in the order they came.
local Net = {statuses = {}, answers = {}, status = nil}

local link

SocketClientLua = {}

function SocketClientLua.DataIn(cmd, body)
  local ok, value = pcall(cjson.decode, body or "{}")
  if not ok then value = {ok = false, error = "not JSON: " .. tostring(body)} end
  Net.answers[cmd] = value
  Say("received " .. cmd .. " " .. (body or "nil"))
end

function SocketClientLua.NetStatuHandler(name, err)
  Net.statuses[#Net.statuses + 1] = name
  Net.status = name
  Say("net status " .. name)
end

function Net.Connect(ip, port)
  link = TcpGameClientForLua.New()
  -- A beat every half second, so a lost server is found quickly.
  TcpGameClientForLua.SetHeartbeatDelay(500)
  link:Connect(ip, port)
end

-- `shown` is what the log shows of the body (the body itself when nil): a login's token
-- stays out of the log.
function Net.Send(cmd, body, shown)
  local text = cjson.encode(body)
  Net.answers[cmd] = nil
  Say("send " .. cmd .. " " .. (shown and cjson.encode(shown) or text))
  link:SendStrMessage(cmd, text)
end

-- Runs inside a coroutine: sends a request and waits for the answer of command `reply`
-- (the request's own by default), or for the link to fail (nil, status).
function Net.Ask(cmd, body, reply, shown)
  reply = reply or cmd
  local seen = #Net.statuses
  Net.Send(cmd, body, shown)
  return WaitFor(function()
    if Net.answers[reply] then return Net.answers[reply] end
    for i = seen + 1, #Net.statuses do
      local s = Net.statuses[i]
      if s == "event_connection_fail" or s == "event_connection_timeout" then return false end
    end
  end) or nil, Net.status
end

function Net.Close()
  if link then link:Close() end
end

return Net
