-- The sample game's entry: logs through Logger and reads the edition's platform row.
function Main(debug)
  Say("Main(" .. tostring(debug) .. ") started from the Lua bundle")
  local config = GameConfig.instance
  if config then
    local row = config.platformData
    Say("platform row " .. tostring(row.id) .. ": web " .. row.webUrl .. ", host " .. row.host)
  end
  local beats = 0
  UpdateBeat:Add(function()
    beats = beats + 1
    if beats <= 2 then Say("UpdateBeat " .. beats) end
    if beats == 2 then
      local scene = Core.Scene.instance
      Say("UI layer " .. scene.uiLayer2D.sceneObject.name .. ", UI camera " ..
          scene.uiCamera2D.sceneObject.name .. ", main camera " .. scene.mainCamera.sceneObject.name)
    end
  end)
end

function DisposeGame() Say("DisposeGame") end
