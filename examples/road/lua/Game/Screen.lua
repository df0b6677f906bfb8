-- A screen of three buttons, opened and clicked through by the road with injected input: each
-- click is a press and a release at the button's place on the screen, a frame each, as a
-- player's touch would come.
local Screen = {}

local function ButtonAt(screen, name)
  return screen.transform:Find(name).sceneObject
end

-- Runs inside a coroutine: a press and a release at the button's place on the screen.
function Screen.Press(button)
  local at = Core.Scene.instance.uiCamera2D:WorldToScreenPoint(button.transform.position)
  Input.InjectMousePosition(Vector2.New(at.x, at.y))
  Input.InjectMouseButton(0, true)
  coroutine.step()
  Input.InjectMouseButton(0, false)
  coroutine.step()
end

-- Runs inside a coroutine; returns the names of the buttons that answered, in order.
function Screen.ClickThrough()
  local screen = SceneObject.Find("UIRootPrefab").transform:Find("RoadScreen").sceneObject
  screen:SetActive(true)
  Say("screen RoadScreen open")
  local pressed = {}
  for _, name in ipairs({"BagButton", "QuestButton", "CloseButton"}) do
    Util.AddClick(ButtonAt(screen, name), function()
      pressed[#pressed + 1] = name
      Say("screen: " .. name .. " clicked")
      if name == "CloseButton" then screen:SetActive(false) end
    end)
  end
  for _, name in ipairs({"BagButton", "QuestButton", "CloseButton"}) do
    Screen.Press(ButtonAt(screen, name))
  end
  coroutine.step()
  Say("screen RoadScreen " .. (screen.activeSelf and "still open" or "closed"))
  return pressed
end

return Screen
