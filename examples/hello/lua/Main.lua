-- The sample game's entry: says where it runs from and counts two frame beats.
function Main(debug)
  local config = GameConfig.instance
  Say("Main(" .. tostring(debug) .. "): scripts loaded from the Lua bundle, game server "
      .. config.platformData.host)
  local beats = 0
  UpdateBeat:Add(function()
    beats = beats + 1
    if beats <= 2 then Say("UpdateBeat " .. beats .. " at frame " .. Time.frameCount) end
  end)
end

function OnLevelWasLoaded(index) Say("scene " .. index .. " loaded") end

function DisposeGame() Say("DisposeGame: the game ends") end
