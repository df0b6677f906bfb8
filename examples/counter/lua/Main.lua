-- The counter sample: counts its starts in the preferences, counts frames on the frame beat,
-- waits on a timer and on a coroutine, then quits the way a game does.
local Counter = require "Game.Counter"  -- found by its file name, Counter.lua

local frames = 0

local function CountFrame()
  frames = frames + 1
end

function Main(debug)
  Say("start number " .. Counter.Bump("starts") .. " with this data folder")
  UpdateBeat:Add(CountFrame)
  -- The timer runs on game time: 0.2 seconds after now, whatever the frame rate.
  Engine.instance:DoAfter(0.2, function()
    Say("timer: 0.2 s of game time have passed")
    coroutine.start(function()
      coroutine.wait(0.1)
      UpdateBeat:Remove(CountFrame)
      Say("coroutine: 0.1 s later, quitting after " .. (frames > 0 and "some" or "no") .. " frames")
      Application.Quit()
    end)
  end)
end

-- The shell calls it after each scene load; the first scene loaded before the scripts ran.
function OnLevelWasLoaded(level) end

function DisposeGame()
  Say("DisposeGame: the counter stays at " .. Preferences.GetInt("starts", 0))
end
