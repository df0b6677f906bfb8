-- The road from the server list to the quit: the game server's address from the web host,
-- the connection, the login, a few requests, the split pack, a screen clicked through, a map change with a
-- route on the new map, a little play with heartbeats, then the quit. A lost game server ends
-- the road with the connection's statuses.
local Content = require "Game.RoadContent"
local Login = require "Game.Login"
local Map = require "Game.Map"
local Net = require "Game.Net"
local Screen = require "Game.Screen"

local Road = {}

-- How long the road plays on the new map before it leaves: ROAD_PLAY_SECONDS sets it (a run
-- that stops the game server during play gives the link all the time it needs to go), 1.5 s
-- by default.
local playSeconds = tonumber(os.getenv("ROAD_PLAY_SECONDS") or "") or 1.5

local function Quit(why)
  Say("quit: " .. why)
  Net.Close()
  Application.Quit()
end

-- The player's way out: the back key asks the channel to exit; without a dialog of its own the
-- channel opens the shell's quit panel, whose OK button is then pressed. Falls back to a plain
-- quit when no panel comes.
local function LeaveByTheBackKey(why)
  Say("quit: " .. why)
  Net.Close()
  Input.InjectKey(KeyCode.Escape, true)
  coroutine.step()
  Input.InjectKey(KeyCode.Escape, false)
  local panel = nil
  for _ = 1, 30 do
    panel = SDKHelper.exitPanel
    if panel ~= nil and not IsNull(panel) then break end
    coroutine.step()
  end
  if panel == nil or IsNull(panel) then
    Say("no quit panel came; quitting")
    return Application.Quit()
  end
  Say("quit panel open: " .. panel.transform:Find("trsContent/txt_label").sceneObject
      :GetComponent("UILabel").text)
  Say("quit panel: OK")
  Screen.Press(panel.transform:Find("trsContent/btnOk").sceneObject)
end

-- The back key reaches the running game here (the shell calls it by name).
PanelManager = {}
function PanelManager.ReturnPanel()
  Say("back key: asking the channel to exit")
  SDKHelper.instance:DoExit()
end

local function Failed(status)
  return status == "event_connection_fail" or status == "event_connection_timeout"
end

-- The link failed: once the automatic reconnect has failed, one more request tries again and
-- ends in the failure status.
local function Lost()
  if Net.status == "event_connection_timeout" then
    Say("the reconnect failed, one more request")
    Net.Send(1003, {text = "still there?"})
    WaitFor(function() if Net.status == "event_connection_fail" then return true end end)
  end
  Say("the game server is gone after " .. table.concat(Net.statuses, ", "))
  Quit("game server lost")
end

local function ServerList()
  local list = nil
  local url = GameConfig.instance.serverlistUrl
  HttpLoader.New(Engine.instance):Loader(url, function(www)
    if not www.isSuccess then
      list = {error = www.error}
      return
    end
    local ok, value = pcall(cjson.decode, www.text)
    list = ok and value or {error = "not JSON"}
  end)
  return WaitFor(function() return list end)
end

-- The split pack of the application's content, downloaded and unpacked on the scripts' request;
-- returns "done" or what failed.
local function SplitPack()
  local versions = Core.VersionMgr.instance
  if versions:AppSplitLoaded() then
    Say("split packs already in")
    return "done"
  end
  local result = nil
  versions:AppSplitLoad(
    function() result = result or "done" end,
    function(n) Say("split pack " .. n .. " unpacked") end,
    nil, nil,
    function(kind, text) result = "failed: " .. tostring(text) end,
    0, false, 1, 4096)
  return WaitFor(function() return result end)
end

local function Ask(cmd, body, reply, shown)
  local answer = Net.Ask(cmd, body, reply, shown)
  if answer == nil then Lost() end
  return answer
end

function Road.Run()
  local list = ServerList()
  if list.error then return Quit("no server list: " .. list.error) end
  Say("server list: game server " .. list.name .. " at " .. list.ip .. ":" .. list.port)

  Net.Connect(list.ip, list.port)
  WaitFor(function() return Net.status end)
  if Net.status ~= "event_connection_succeed" then return Quit("cannot reach the game server") end

  local account, token, name
  Login.Start(function(a, t, n) account, token, name = a or false, t, n end)
  WaitFor(function() return account end)
  if not account then return Quit("login failed: " .. tostring(token)) end
  Say("logged in through the channel as " .. name .. " (user id " .. account .. ")")
  local login = Ask(1001, {account = account, token = token}, nil,
                    {account = account, token = "(hidden)"})
  if not login then return end
  if not login.ok then return Quit("login refused: " .. login.error) end
  Say("logged in as " .. login.role)

  local role = Ask(1002, {})
  if not role then return end
  Say(string.format("role %s, level %d, gold %d, on map %s", role.name, role.level, role.gold,
                    role.map))
  local heard = Ask(1003, {text = "hello from the road"})
  if not heard then return end
  Say("the server says \"" .. heard.text .. "\"")

  local split = SplitPack()
  if split ~= "done" then return Quit("split pack " .. split) end
  -- The split packs' flags are preferences, which the engine writes at the quit: written now,
  -- they hold even when this run is cut off.
  Preferences.Save()
  local function Text(name)
    return ((Core.Utilities.Resourcer.GetBytes("roles", name) or "(missing)"):gsub("%s+$", ""))
  end
  Say("from the split packs: " .. Text("wanderer") .. " " .. Text("guard"))

  local pressed = Screen.ClickThrough()
  Say("clicked through " .. table.concat(pressed, ", "))

  local route, why = Map.Change(Content.map, Content.from, Content.to)
  if route == nil then
    if Failed(Net.status) then return Lost() end
    return Quit("map change failed: " .. tostring(why))
  end
  Say("route on map m" .. Content.map .. ": " .. route)

  Say("in play")
  for _ = 1, math.max(1, math.ceil(playSeconds / 0.1)) do
    coroutine.wait(0.1)
    if Failed(Net.status) then return Lost() end
  end
  LeaveByTheBackKey("the road is done")
end

return Road
