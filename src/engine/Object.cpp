/*
 * Gives each object an instance id and a shared liveness record, and runs destruction in a fixed
 * order: refuse repeats, ask AllowsDestroy, run DoDestroy, then mark the object destroyed. Destroy
 * hands the request to the current Player if there is one; otherwise it does the work at once, as
 * DestroyImmediate does.
 */
#include "engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Player.h"

namespace kiln::engine {

namespace {
// A plain int without a lock, so two threads must not construct objects at the same time.
int g_nextInstanceId = 1;
}

Object::Object(std::string name)
    : m_instanceId(g_nextInstanceId++),
      m_name(std::move(name)),
      m_life(std::make_shared<ObjectLife>()) {}

Object::~Object() {
    m_life->destroyed = true;
}

std::string Object::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Keeps what follows the last "::", so kiln::engine::Material becomes Material.
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

std::string Object::ToString() const {
    return GetName() + " (" + TypeName() + ")";
}

bool Object::BeginDestroy() {
    if (m_life->destroyed || m_destroying) return false;
    m_destroying = true;
    return true;
}

void Object::DestroyNow() {
    // A destroy callback that destroys its own object again returns here, so DoDestroy is not
    // entered twice.
    if (m_life->destroyed || m_destroying) return;
    if (!AllowsDestroy()) {
        Log::Error("Object:Destroy() " + ToString() + " cannot be destroyed on its own");
        return;
    }
    BeginDestroy();
    DoDestroy();
    MarkDestroyed();
}

void Object::Destroy(Object* object, float delaySeconds) {
    KILN_ASSERT_MAIN_THREAD();
    if (!object || object->IsDestroyed()) return;
    if (Player* player = Player::Current()) {
        player->QueueDestroy(object, delaySeconds);
    } else {
        object->DestroyNow();
    }
}

void Object::DestroyImmediate(Object* object) {
    KILN_ASSERT_MAIN_THREAD();
    if (object) object->DestroyNow();
}

}  // namespace kiln::engine
