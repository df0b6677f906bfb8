// Lua table "LuaPhalanxItem": `_data` is the raw slot, `data` the logged write.
#include "luabridge/LuaPhalanxItem.h"
#include "luavm/Lua.h"

void LuaPhalanxItem::RegisterLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<LuaPhalanxItem>(registry, "LuaPhalanxItem")
        .base<kiln::engine::Component>()
        .var("_data", &LuaPhalanxItem::_data)
        .prop("data", &LuaPhalanxItem::data, &LuaPhalanxItem::setData);
}
