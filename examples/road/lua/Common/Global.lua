-- Loaded first: helpers every later script uses.
cjson = require "cjson"

function Say(text) Log.Info("[road] " .. text) end

-- Runs inside a coroutine: steps frames until check() gives a value, then returns it.
function WaitFor(check)
  while true do
    local value = check()
    if value ~= nil then return value end
    coroutine.step()
  end
end
