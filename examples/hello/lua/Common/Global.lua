-- Loaded first: helpers every later script uses.
function Say(text) Logger.LogWarning("[hello] " .. text) end
