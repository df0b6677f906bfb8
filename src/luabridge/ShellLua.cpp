/*
 * Passes one registry to the registration functions of the shell classes, one after the other.
 * Some of these functions are ShellLua's own statics, for classes without a registration of their
 * own; the rest belong to the classes themselves.
 */
#include "luabridge/ShellLua.h"

#include "luabridge/LuaBehaviour.h"
#include "luabridge/LuaCallShellUtil.h"
#include "luabridge/LuaGlide.h"
#include "luabridge/LuaPanel.h"
#include "luabridge/LuaPhalanxItem.h"
#include "luabridge/LuaStringBuffer.h"
#include "luabridge/LuaUIEventListener.h"
#include "luabridge/OtherUtil.h"
#include "luabridge/StringBuilder.h"
#include "net/ByteBuffer.h"
#include "net/SocketManager.h"
#include "net/TcpGameClientForLua.h"
#include "presentation/PresentationServices.h"
#include "update/UpdateLua.h"

// Including a class's header registers nothing: its entry takes effect through its call in this
// list.
void ShellLua::RegisterAll(kiln::lua::Registry& registry) {
    RegisterEventManagerLua(registry);
    RegisterResourcerLua(registry);
    RegisterSceneLoaderLua(registry);
    RegisterAssetsBehaviourLua(registry);
    RegisterMapTerrainLua(registry);
    RegisterSceneManagerLua(registry);
    Core::UpdateLua::RegisterUpdateLua(registry);
    RegisterTcpGameClientForLua(registry);
    Core::Net::ByteBuffer::RegisterLua(registry);
    Core::Manager::SocketManager::RegisterLua(registry);
    LuaStringBuffer::RegisterLua(registry);
    Assets::Scripts::Basic::OtherUtil::RegisterLua(registry);
    LuaGlide::RegisterLua(registry);
    Assets::Scripts::Basic::LuaCallShellUtil::RegisterLua(registry);
    Std::StringBuilder::RegisterLua(registry);
    RegisterAssetMgrReflection(registry);
    RegisterTcpGameClientReflection(registry);
    RegisterVersionDataReflection(registry);
    // LuaBehaviour goes ahead of LuaUIEventListener, whose registration names it as base. Keep
    // that order when moving lines.
    Core::Common::LuaBehaviour::RegisterLua(registry);
    Core::Common::LuaPanel::RegisterLua(registry);
    Core::Common::LuaUIEventListener::RegisterLua(registry);
    LuaPhalanxItem::RegisterLua(registry);
    Core::PresentationServices::RegisterLua(registry);
}
