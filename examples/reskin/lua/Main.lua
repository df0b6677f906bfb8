-- The re-skinned sample: its bundles are installed disguised (random flat names, a header of
-- random length, masked bytes); the shell found and undisguised this script bundle and the
-- configuration bundle before Main ran. It quits after one frame of game time.
function Main(debug)
  Say("Main: scripts read from the disguised Lua bundle")
  Engine.instance:DoAfter(0.05, function()
    Say("quitting")
    Application.Quit()
  end)
end

function OnLevelWasLoaded(level) end

function DisposeGame() end
