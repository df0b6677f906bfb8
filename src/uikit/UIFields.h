#pragma once

namespace kiln::uikit {

/// A base class's data member as a member of the derived class `T`, for registering inherited
/// fields with `ComponentRegistry::ClassBuilder<T>::Field`.
template <class T, class B, class V>
constexpr V T::*Inherited(V B::*member) {
    return static_cast<V T::*>(member);
}

}  // namespace kiln::uikit
