-- The road sample's entry: the shell has brought the content up to date and starts the game;
-- the road (Game/Road.lua) takes it from the server list to the quit.
local Road = require "Game.Road"
local Content = require "Game.RoadContent"

function Main(debug)
  local versions = Core.VersionMgr.instance
  Say("Main: scripts of content version " .. Content.version .. ", resource version " ..
      versions.localUpdateVer .. ", shown version " .. versions._currentShowVersion)
  coroutine.start(Road.Run)
end

-- The shell reports each scene the map change loads.
function OnLevelWasLoaded(index) end

function DisposeGame() Say("DisposeGame: the road ends") end
