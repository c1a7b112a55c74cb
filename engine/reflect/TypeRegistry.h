// Reflection: one field table per component, asset or record type, written once in its .cpp:
//
//   GH_REFLECT(Door)
//   {
//       t.Field("openAngle", &Door::openAngle);
//       t.Field("hinge", &Door::hinge);
//       t.Method("Open", &Door::Open);          // callable from event lists wired in data
//   }
//   GH_REFLECT_DERIVED(SlidingDoor, Door) { ... }   // inherits Door's fields
//
// From the table the engine reads and writes JSON and copies components when a template is copied.
// The table is added when the folder's list of types is registered at start-up (see GH_REFLECT_IMPL).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <nlohmann/json.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace gh {

class Component;
class LoadContext;
class SaveContext;
class CopyContext;
using Json = nlohmann::json;

class FieldBase {
public:
    explicit FieldBase(std::string n) : name(std::move(n)) {}
    virtual ~FieldBase() = default;
    std::string name;
    // `object` points at the owning type: an Object* for objects, the record itself for records.
    virtual void Read(void* object, const Json& value, LoadContext& ctx) const = 0;
    virtual Json Write(const void* object, SaveContext& ctx) const = 0;
    virtual void Copy(void* dst, const void* src, CopyContext& ctx) const = 0;
};

enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    TypeKind kind = TypeKind::Record;
    std::string baseName;
    std::vector<std::unique_ptr<FieldBase>> fields;
    std::map<std::string, std::function<void(Object&, const Json& arg)>, std::less<>> methods;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Object>()> createAsset;

    const TypeInfo* base() const;
    // Fields of the base types first.
    void ForEachField(const std::function<void(const FieldBase&)>& fn) const;
    const FieldBase* FindField(std::string_view fieldName) const;
    const std::function<void(Object&, const Json&)>* FindMethod(std::string_view methodName) const;
    bool IsA(std::string_view typeName) const;
};

class TypeRegistry {
public:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    static const TypeInfo* Find(std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    // The registered type of what `object` is (its most derived type).
    static const TypeInfo* Of(const Object& object) { return Find(std::type_index(typeid(object))); }
    static std::vector<const TypeInfo*> All();
};

// How one field type is read, written and copied. Specialised in Codecs.h.
template <class T, class Enable = void>
struct Codec;

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class T>
    TypeBuilder& Field(std::string name, T C::*member);
    // A method callable from data-wired event lists, with no argument or one JSON-read argument.
    template <class R>
    TypeBuilder& Method(std::string name, R (C::*method)())
    {
        info_.methods[std::move(name)] = [method](Object& o, const Json&) { (static_cast<C&>(o).*method)(); };
        return *this;
    }
    template <class R, class A>
    TypeBuilder& Method(std::string name, R (C::*method)(A));

private:
    TypeInfo& info_;
};

namespace detail {
// Adds C's table once: registering a type again (a second program start-up step, a test) changes nothing.
template <class C>
void RegisterType(const char* name, const char* baseName, void (*reflect)(TypeBuilder<C>&))
{
    if (TypeRegistry::Find(std::type_index(typeid(C)))) return;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(C));
    info->baseName = baseName ? baseName : "";
    if constexpr (std::is_base_of_v<Component, C>) {
        info->kind = TypeKind::Component;
        if constexpr (!std::is_abstract_v<C>) info->createComponent = [] { return std::unique_ptr<Component>(MakeComponent<C>()); };
    } else if constexpr (std::is_base_of_v<Object, C>) {
        info->kind = TypeKind::Asset;
        if constexpr (!std::is_abstract_v<C>) info->createAsset = [] { return std::unique_ptr<Object>(new C()); };
    } else {
        info->kind = TypeKind::Record;
    }
    TypeInfo& ref = TypeRegistry::Add(std::move(info));
    TypeBuilder<C> builder(ref);
    reflect(builder);
}
} // namespace detail

} // namespace gh

// GH_REFLECT(Door) defines `RegisterDoorType()`, which adds the table. Nothing runs by itself: each
// folder lists its types (declared with GH_DECLARE_TYPE) in one function that the program calls at
// start-up (RegisterEngineTypes, RegisterGameTypes).
#define GH_REFLECT_IMPL(C, BaseName)                                                          \
    static void ghReflect_##C(::gh::TypeBuilder<C>& t);                                       \
    void Register##C##Type();                                                                 \
    void Register##C##Type() { ::gh::detail::RegisterType<C>(#C, BaseName, &ghReflect_##C); } \
    static void ghReflect_##C([[maybe_unused]] ::gh::TypeBuilder<C>& t)

#define GH_REFLECT(C) GH_REFLECT_IMPL(C, nullptr)
#define GH_REFLECT_DERIVED(C, Base) GH_REFLECT_IMPL(C, #Base)
// In a folder's list of types, in the namespace the type is reflected in: declares RegisterCType().
#define GH_DECLARE_TYPE(C) void Register##C##Type();

#include "engine/reflect/Codecs.h"
