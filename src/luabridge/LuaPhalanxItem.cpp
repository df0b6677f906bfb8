/*
 * Keeps a reference to the Lua table a script hands over until OnDestroy releases it.
 */
#include "luabridge/LuaPhalanxItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"

LuaPhalanxItem::LuaPhalanxItem() = default;
LuaPhalanxItem::~LuaPhalanxItem() = default;

void LuaPhalanxItem::Register() {
    kiln::engine::ComponentRegistry::Register<LuaPhalanxItem>("LuaPhalanxItem");
}

void LuaPhalanxItem::setData(kiln::lua::LuaTable table) {
    // Passing the same table again skips the assignment but still logs.
    if (!(table == _data)) _data = std::move(table);
    if (_data)
        kiln::engine::Log::Info(GetName() + "luaTable" + _data.GetString("name").value_or(""));
}

void LuaPhalanxItem::OnDestroy() {
    _data.Release();
}
