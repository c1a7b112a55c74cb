/*
 * Holds the one table of reflected types for the whole process, found by C++ type or by name, and
 * answers queries that climb from a type to its bases. A base is stored as a name and looked up on
 * each call, so a derived type can be registered before it. Entries are never removed or moved, so
 * pointers to them can be kept.
 */
#include "engine/reflect/TypeRegistry.h"
#include "engine/core/Log.h"

namespace gh {
namespace {
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::type_index, TypeInfo*> byType;
    // std::less<> lets Find search with a string_view without making a string.
    std::map<std::string, TypeInfo*, std::less<>> byName;
};
Registry& Reg()
{
    static Registry r;
    return r;
}
} // namespace

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info)
{
    Registry& r = Reg();
    TypeInfo& ref = *info;
    // A later entry with the same type or name takes over the lookup; the earlier one stays in the
    // list.
    r.byType[ref.type] = &ref;
    r.byName[ref.name] = &ref;
    r.types.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::type_index type)
{
    auto& m = Reg().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name)
{
    auto& m = Reg().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All()
{
    std::vector<const TypeInfo*> out;
    for (auto& t : Reg().types) out.push_back(t.get());
    return out;
}

const TypeInfo* TypeInfo::base() const { return baseName.empty() ? nullptr : TypeRegistry::Find(baseName); }

void TypeInfo::ForEachField(const std::function<void(const FieldBase&)>& fn) const
{
    if (const TypeInfo* b = base()) b->ForEachField(fn);
    for (auto& f : fields) fn(*f);
}

const FieldBase* TypeInfo::FindField(std::string_view fieldName) const
{
    // Own fields come before the base's, so a derived field hides one of the same name.
    for (auto& f : fields)
        if (f->name == fieldName) return f.get();
    if (const TypeInfo* b = base()) return b->FindField(fieldName);
    return nullptr;
}

const std::function<void(Object&, const Json&)>* TypeInfo::FindMethod(std::string_view methodName) const
{
    if (auto it = methods.find(methodName); it != methods.end()) return &it->second;
    if (const TypeInfo* b = base()) return b->FindMethod(methodName);
    return nullptr;
}

// A type counts as its own kind.
bool TypeInfo::IsA(std::string_view typeName) const
{
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name == typeName) return true;
    return false;
}

} // namespace gh
