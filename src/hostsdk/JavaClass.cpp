/*
 * Serves static calls and fields of the two known classes through counted handles. Open checks the
 * name before a handle exists, and the constructor and destructor keep one count for the whole
 * process. Static values live outside the handles, keyed by class name, so a value outlasts the
 * handle that set it and is seen by the next one until ResetStatics. The current activity is kept
 * out of that store and fetched at the time of reading.
 */
#include "hostsdk/JavaClass.h"

#include "hostsdk/GameActivity.h"

namespace kiln::hostsdk {

namespace {

int& OpenCount() {
    static int open = 0;
    return open;
}

// Static fields set by callers, per class.
std::map<std::string, std::map<std::string, JavaValue>>& Statics() {
    static std::map<std::string, std::map<std::string, JavaValue>> statics;
    return statics;
}

bool Known(const std::string& name) {
    return name == JavaClass::PLAYER_CLASS || name == GameActivity::CLASS_NAME;
}

}  // namespace

std::unique_ptr<JavaClass> JavaClass::Open(const std::string& fullName) {
    if (!Known(fullName)) throw JavaError("java.lang.ClassNotFoundException: " + fullName);
    return std::unique_ptr<JavaClass>(new JavaClass(fullName));
}

JavaClass::JavaClass(std::string name) : m_name(std::move(name)) {
    ++OpenCount();
}

JavaClass::~JavaClass() {
    --OpenCount();
}

int JavaClass::OpenHandles() {
    return OpenCount();
}

void JavaClass::ResetStatics() {
    Statics().clear();
}

JavaValue JavaClass::CallStatic(const std::string& method, const std::vector<JavaValue>& args,
                                ResultType /*result*/) {
    GameActivity::Current().RecordCall("static " + m_name + "." + method + "/" +
                                       std::to_string(args.size()));
    throw JavaError("java.lang.NoSuchMethodError: no static method " + method + " in " + m_name);
}

JavaValue JavaClass::GetStatic(const std::string& field) const {
    if (m_name == PLAYER_CLASS && field == CURRENT_ACTIVITY)
        return std::static_pointer_cast<JavaObject>(GameActivity::CurrentShared());
    // Looks up with find, not operator[], so a failed read adds no empty entry for the class.
    const auto cls = Statics().find(m_name);
    if (cls != Statics().end()) {
        const auto it = cls->second.find(field);
        if (it != cls->second.end()) return it->second;
    }
    throw JavaError("java.lang.NoSuchFieldError: no static field " + field + " in " + m_name);
}

void JavaClass::SetStatic(const std::string& field, const JavaValue& value) {
    // A stored value here would never be read, since GetStatic answers this field before it looks
    // in the map.
    if (m_name == PLAYER_CLASS && field == CURRENT_ACTIVITY)
        throw JavaError("java.lang.IllegalAccessError: " + field + " of " + m_name +
                        " is read-only");
    Statics()[m_name][field] = value;
}

}  // namespace kiln::hostsdk
