-- The map change through the game server, then a route on the new map's terrain.
local Net = require "Game.Net"

local Map = {}

GameSceneManager = {}
-- The shell asks for a map change here; the server's answer (0x0302) switches the map.
function GameSceneManager.IReqGotoScene(id, ln, tf)
  Net.Send(0x0301, {map = id})
end

-- Runs inside a coroutine: changes to map `id` and returns the route between two points of
-- its ground, or nil and the reason.
function Map.Change(id, from, to)
  local manager = Tovi.Scene.SceneManager.GetIns()
  local arrived = nil
  manager:GotoScene(id, 0, "m" .. id, nil, function(mapId) arrived = mapId end, nil, 0)
  local answer = WaitFor(function()
    if Net.answers[0x0302] then return Net.answers[0x0302] end
    if Net.status == "event_connection_fail" or Net.status == "event_connection_timeout" then
      return false
    end
  end)
  if not answer then return nil, "no answer to the map change" end
  if not answer.ok then return nil, answer.error end
  manager:LuaOnRsp0x0302(answer.tsi, answer.map)
  WaitFor(function() return arrived end)
  Say("map " .. answer.map .. " loaded, map id " .. arrived)
  local terrain = Tovi.Scene.MapTerrain.GetInstance()
  return terrain:FindPath(from, to)
end

return Map
