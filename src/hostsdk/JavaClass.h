#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostsdk/JavaValue.h"

namespace kiln::hostsdk {

// A handle to a class of the Android side, for its static methods and fields. The known classes
// are the engine's player class (PLAYER_CLASS, whose static field "currentActivity" holds the
// game activity) and the activity's own class (GameActivity::CLASS_NAME); any other name raises
// a JavaError, as a missing class does on a device. Handles are counted while open.
class JavaClass {
public:
    static constexpr const char* PLAYER_CLASS = "com.kiln.player.KilnPlayerActivity";
    static constexpr const char* CURRENT_ACTIVITY = "currentActivity";

    // Opens a handle to the class of that full name; throws JavaError when there is none.
    static std::unique_ptr<JavaClass> Open(const std::string& fullName);
    ~JavaClass();
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    const std::string& Name() const { return m_name; }
    // Calls a static method; the known classes have none, so this raises the missing-method
    // error (after the call is recorded in the activity's call list).
    JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args,
                         ResultType result);
    JavaValue GetStatic(const std::string& field) const;
    void SetStatic(const std::string& field, const JavaValue& value);

    // Handles open now (a caller that forgets to release one shows here).
    static int OpenHandles();
    // Forgets the static fields set through SetStatic (a new run).
    static void ResetStatics();

private:
    explicit JavaClass(std::string name);
    std::string m_name;
};

}  // namespace kiln::hostsdk
