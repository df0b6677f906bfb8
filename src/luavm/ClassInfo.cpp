#include "luavm/ClassInfo.h"

namespace kiln::lua {

const MemberInfo* ClassInfo::Find(std::string_view memberName) const {
    for (const auto& m : members)
        if (m->name == memberName) return m.get();
    return nullptr;
}

MemberInfo& ClassInfo::Member(const std::string& memberName, MemberKind kind, bool isStatic) {
    for (auto& m : members)
        if (m->name == memberName) return *m;
    auto m = std::make_unique<MemberInfo>();
    m->name = memberName;
    m->kind = kind;
    m->isStatic = isStatic;
    members.push_back(std::move(m));
    return *members.back();
}

}  // namespace kiln::lua
