#include "update/UpdateLua.h"

namespace Core {

void UpdateLua::RegisterUpdateLua(kiln::lua::Registry& registry) {
    RegisterHttpLoaderLua(registry);
    RegisterVersionMgrLua(registry);
}

}  // namespace Core
