-- Loaded first: helpers every later script uses.
function Say(text) Log.Info("[hello] " .. text) end
