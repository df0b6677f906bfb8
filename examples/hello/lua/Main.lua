-- The sample game's entry: says where it runs from and counts two frame beats.
function Main(debug)
  local config = GameConfig.instance
  Say("Main(" .. tostring(debug) .. "): scripts loaded from the Lua bundle, game server "
      .. config.platformData.host)
  local beats = 0
  UpdateBeat:Add(function()
    beats = beats + 1
    if beats <= 2 then Say("UpdateBeat " .. beats .. " at frame " .. Time.frameCount) end
    if beats == 2 then
      local scene = Core.Scene.instance
      Say("UI layer " .. scene.uiLayer2D.sceneObject.name .. ", UI camera " ..
          scene.uiCamera2D.sceneObject.name .. ", main camera " .. scene.mainCamera.sceneObject.name)
    end
  end)
  ShowMap()
end

function OnLevelWasLoaded(index) Say("scene " .. index .. " loaded") end

function DisposeGame() Say("DisposeGame: the game ends") end

GameSceneManager = {}
function GameSceneManager.IReqGotoScene(id, ln, tf)
  Say("map change to " .. id .. " requested (no game server in the sample)")
end

-- The sample map's terrain (built by `make demo`): a route through the gate, then none once
-- the gate is closed.
function ShowMap()
  local terrain = Tovi.Scene.MapTerrain.GetInstance()
  terrain:InitTerrain("m1001")
  if terrain.grid == nil then return end
  -- The obstacles follow the map the scene change names; the sample has no server to answer.
  Tovi.Scene.SceneManager.GetIns():GotoScene("1001", 0, "m1001", nil, nil, nil, 0)
  terrain:InitObstacle()
  local from, to = Vector3.New(1.0, 0, 1.0), Vector3.New(8.0, 0, 3.0)
  Say("map m1001 route " .. terrain:FindPath(from, to))
  terrain:ChangeObstacleState(7, false)
  Say("map m1001 gate closed, route \"" .. terrain:FindPath(from, to) .. "\"")
  -- The scene's ground (a height field on the layer "Phy") under the route's end.
  local ground = Tovi.Scene.MapTerrain.SampleTerrainPosition(Vector3.New(8.0, 0, 3.0))
  Say(string.format("map m1001 ground height at the route's end %.2f", ground.y))
end
