#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/ValueJson.h"

namespace kiln::engine {

/// The process-wide table of component classes by name.
///
/// Each entry has a factory and a list of named fields that can be set from JSON values (scene
/// descriptions and templates use them) and read back as JSON. Registration is explicit: each
/// library offers a function (`RegisterBuiltinComponents`, later the shell's own) that the
/// program calls at start-up, so nothing depends on static initialisers surviving the linker.
///
///     ComponentRegistry::Register<Greeter>("Greeter")
///         .Field("text", &Greeter::text)        // any type with a JSON conversion
///         .Field("count", &Greeter::count);
///
/// Registering a name again replaces the earlier entry.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Setter = std::function<void(Component&, const nlohmann::json&)>;
    using Getter = std::function<nlohmann::json(const Component&)>;

    struct FieldInfo {
        std::string name;
        Setter set;
        Getter get;
    };
    struct ClassInfo {
        std::string name;
        std::type_index type = typeid(void);
        Factory factory;
        std::vector<FieldInfo> fields;  // in declaration order

        const FieldInfo* FindField(std::string_view field) const;
    };

    /// Declares the fields of a class being registered.
    template <class T>
    class ClassBuilder {
    public:
        explicit ClassBuilder(ClassInfo* info) : m_info(info) {}
        /// A field backed by a data member with a JSON conversion.
        template <class V>
        ClassBuilder& Field(std::string name, V T::*member) {
            return Field(
                std::move(name),
                [member](T& c, const nlohmann::json& j) { c.*member = j.template get<V>(); },
                [member](const T& c) { return nlohmann::json(c.*member); });
        }
        /// A field with its own setter and getter (the setter may throw on a bad value).
        ClassBuilder& Field(std::string name, std::function<void(T&, const nlohmann::json&)> set,
                            std::function<nlohmann::json(const T&)> get) {
            m_info->fields.push_back(
                {std::move(name),
                 [set = std::move(set)](Component& c, const nlohmann::json& j) {
                     set(static_cast<T&>(c), j);
                 },
                 [get = std::move(get)](const Component& c) {
                     return get ? get(static_cast<const T&>(c)) : nlohmann::json();
                 }});
            return *this;
        }

    private:
        ClassInfo* m_info;
    };

    /// Registers `T` (default-constructible) under `name`.
    template <class T>
    static ClassBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ClassInfo* info = Add(std::move(name), typeid(T), [] { return std::make_unique<T>(); });
        return ClassBuilder<T>(info);
    }

    static const ClassInfo* Find(std::string_view name);
    static const ClassInfo* Find(std::type_index type);
    /// A new, unattached component of the named class, or nullptr when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    /// Sets each field of the JSON object `fields` on `component`. Unknown fields and values that
    /// do not convert are logged as errors naming the class and field, and skipped.
    static void SetFields(Component& component, const nlohmann::json& fields);
    /// The registered fields of `component` with their current values (empty object when the
    /// class is not registered).
    static nlohmann::json GetFields(const Component& component);
    /// Every registered class name, sorted.
    static std::vector<std::string> Names();

private:
    static ClassInfo* Add(std::string name, std::type_index type, Factory factory);
};

}  // namespace kiln::engine
