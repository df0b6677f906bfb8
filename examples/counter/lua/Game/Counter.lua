-- A counter kept in the preferences: it survives the end of the game and the next start reads
-- it back. The engine writes the preferences file when the game quits.
local Counter = {}

function Counter.Bump(key)
  local value = Preferences.GetInt(key, 0) + 1
  Preferences.SetInt(key, value)
  return value
end

return Counter
