#pragma once

#include "engine/Component.h"
#include "luavm/LuaTable.h"

namespace kiln::lua {
class Registry;
}

// A plain component that holds a Lua table as the data of one grid item. Every write that
// leaves a table in place logs the object's name, "luaTable" and the table's field "name".
class LuaPhalanxItem : public kiln::engine::Component {
public:
    LuaPhalanxItem();
    ~LuaPhalanxItem() override;

    kiln::lua::LuaTable _data;

    const kiln::lua::LuaTable& data() const { return _data; }
    void setData(kiln::lua::LuaTable table);

    static void Register();
    static void RegisterLua(kiln::lua::Registry& registry);

protected:
    void OnDestroy() override;
};
