-- Runs first, before Main.lua: helpers for every later script.
function Say(text) Log.Info("[reskin] " .. text) end
