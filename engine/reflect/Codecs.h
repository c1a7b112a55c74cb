// Field codecs: how each field type reads from JSON, writes to JSON and copies.
#pragma once
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/reflect/Context.h"
#include "engine/reflect/TypeRegistry.h"
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace gh {

// Names are enough here, but code that instantiates Codec<Ref<T>> needs the full definition of T,
// because the codec uses dynamic_cast and is_base_of on it.
class GameObject;
class Component;
class Asset;
struct WorldSetup;

// ---- enums ------------------------------------------------------------------------------------
// Declare names once:  GH_ENUM_NAMES(State, {{State::Start, "Start"}, {State::Playing, "Playing"}});
template <class E>
struct EnumNames {
    // The default for an enum without a name table; its codec then reads and writes plain numbers.
    static constexpr bool defined = false;
};

// The table is variadic because the commas inside its braces would otherwise split it into several
// macro arguments. Use the macro at global scope or in gh, and before anything instantiates the
// enum's codec, since a specialisation must be declared before its first use.
#define GH_ENUM_NAMES(E, ...)                                                                   \
    template <>                                                                                 \
    struct gh::EnumNames<E> {                                                                   \
        static constexpr bool defined = true;                                                   \
        static const std::vector<std::pair<E, const char*>>& names()                            \
        {                                                                                       \
            static const std::vector<std::pair<E, const char*>> n = __VA_ARGS__;                \
            return n;                                                                           \
        }                                                                                       \
    }

// Searches the table in order, so if a value is listed twice its first name wins. Gives "" for a
// value not in the table or an enum without one. The pointer comes from the static table and need
// not be freed.
template <class E>
const char* EnumToString(E value)
{
    if constexpr (EnumNames<E>::defined)
        for (auto& [v, n] : EnumNames<E>::names())
            if (v == value) return n;
    return "";
}

// ---- helpers ----------------------------------------------------------------------------------
namespace detail {
// These three return false after reporting to ctx. The codecs below store a result only on true,
// so a bad value leaves the field with what it held before.
bool ReadFloat(const Json& j, float& out, LoadContext& ctx);
bool ReadInt(const Json& j, int64_t& out, LoadContext& ctx);
bool ReadFloats(const Json& j, float* out, int count, LoadContext& ctx, const char* what);
// Reference resolution (implemented in References.cpp).
Object* ResolveReference(const std::string& text, const std::type_info& wanted, bool wantGameObject,
                         bool wantComponent, LoadContext& ctx, GameObject* root);
std::string ReferenceText(const Object* target, const SaveContext& ctx);
void ReadWiredCalls(EventListBase& list, const Json& j, LoadContext& ctx);
Json WriteWiredCalls(const EventListBase& list, const SaveContext& ctx);
void CopyWiredCalls(EventListBase& dst, const EventListBase& src, const CopyContext& ctx);
// The record functions take void pointers with a TypeInfo, so one compiled body serves every
// record type. The pointer must be to the exact struct that `info` describes, since nothing here
// can check it.
void ReadRecord(const TypeInfo& info, void* record, const Json& j, LoadContext& ctx);
Json WriteRecord(const TypeInfo& info, const void* record, SaveContext& ctx);
void CopyRecord(const TypeInfo& info, void* dst, const void* src, CopyContext& ctx);
// Lets the event lists of worlds made with `setup` call the operations wired to them in data (by name,
// through the type registry).
void InstallWiredCalls(WorldSetup& setup);
} // namespace detail

// ---- scalars ----------------------------------------------------------------------------------
template <>
struct Codec<bool> {
    // Besides true and false, the integers 0 and 1 are accepted. 2 is refused, and so is 1.0,
    // which JSON holds as a float.
    static void Read(const Json& j, bool& v, LoadContext& ctx)
    {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) v = j.get<int64_t>() == 1;
        else ctx.Expected("true or false", j);
    }
    static Json Write(const bool& v, SaveContext&) { return v; }
    static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

// Covers every integer type except bool, which has its own codec above. All widths are read
// through int64_t and then checked against T.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx)
    {
        int64_t x;
        if (!detail::ReadInt(j, x, ctx)) return;
        // The upper bound is compared as unsigned because the maximum of uint64_t would turn into
        // -1 as int64_t and refuse every positive value. For uint8_t, 255 passes, 256 fails the
        // upper test and -1 fails the lower one.
        if (x < int64_t(std::numeric_limits<T>::min()) || (x > 0 && uint64_t(x) > uint64_t(std::numeric_limits<T>::max()))) {
            ctx.Error("value " + std::to_string(x) + " is out of range");
            return;
        }
        v = T(x);
    }
    static Json Write(const T& v, SaveContext&) { return v; }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    // Every floating type is read through float, so a double field also gets float precision and
    // the range limit of ReadFloat.
    static void Read(const Json& j, T& v, LoadContext& ctx)
    {
        float f;
        if (detail::ReadFloat(j, f, ctx)) v = T(f);
    }
    static Json Write(const T& v, SaveContext&) { return v; }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& ctx)
    {
        if (j.is_string()) v = j.get<std::string>();
        else ctx.Expected("a string", j);
    }
    static Json Write(const std::string& v, SaveContext&) { return v; }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, LoadContext& ctx)
    {
        // The branch must be `if constexpr`: names() does not exist for an enum without a table,
        // so a plain `if` would not compile.
        if constexpr (EnumNames<E>::defined) {
            if (j.is_string()) {
                // Names must match exactly, including case. An unknown name falls through to the
                // error, which lists the accepted ones, and the field keeps its value.
                for (auto& [val, n] : EnumNames<E>::names())
                    if (j.get<std::string>() == n) { v = val; return; }
                std::string names;
                for (auto& [val, n] : EnumNames<E>::names()) names += std::string(names.empty() ? "" : ", ") + n;
                ctx.Error("unknown value \"" + j.get<std::string>() + "\" (one of: " + names + ")");
                return;
            }
        }
        // Reached by every value that is not a name, so an enum with a table can also be given as
        // a number.
        int64_t x;
        if (detail::ReadInt(j, x, ctx)) v = E(x);
    }
    static Json Write(const E& v, SaveContext&)
    {
        // An enum with a table is saved by name, so its values can be renumbered without changing
        // what saved files mean; one without a table is saved as its number.
        if constexpr (EnumNames<E>::defined) return EnumToString(v);
        else return int64_t(v);
    }
    static void Copy(E& d, const E& s, CopyContext&) { d = s; }
};

// ---- vectors, quaternions, colours ------------------------------------------------------------
template <int N>
struct VecCodec {
    template <class V>
    static void Read(const Json& j, V& v, LoadContext& ctx)
    {
        // Scratch space for up to four numbers, so N must not exceed 4. The vector is assigned
        // only once all N have been read, so [1, "x", 3] changes none of it.
        float f[4];
        if (detail::ReadFloats(j, f, N, ctx, N == 2 ? "an array of 2 numbers" : N == 3 ? "an array of 3 numbers" : "an array of 4 numbers"))
            for (int i = 0; i < N; ++i) v[i] = f[i];
    }
    template <class V>
    static Json Write(const V& v, SaveContext&)
    {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    template <class V>
    static void Copy(V& d, const V& s, CopyContext&) { d = s; }
};
template <> struct Codec<Vector2> : VecCodec<2> {};
template <> struct Codec<Vector3> : VecCodec<3> {};
// Vector4 doubles as Color: also accepts "#RRGGBB" / "#RRGGBBAA" and [r, g, b] (alpha 1).
template <>
struct Codec<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext& ctx);
    // Writes four numbers whichever form was read: "#FF0000" comes back as [1, 0, 0, 1].
    static Json Write(const Vector4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Copy(Vector4& d, const Vector4& s, CopyContext&) { d = s; }
};
// Rotations are written as Euler angles in degrees [x, y, z]; [x, y, z, w] is read as a quaternion.
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& v, LoadContext& ctx);
    static Json Write(const Quaternion& v, SaveContext&);
    static void Copy(Quaternion& d, const Quaternion& s, CopyContext&) { d = s; }
};

// ---- lists ------------------------------------------------------------------------------------
template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx)
    {
        if (!j.is_array()) { ctx.Expected("an array", j); return; }
        // Checked before anything is cleared or allocated, so an oversized array costs no memory
        // and the old elements stay.
        if (!ctx.WithinLimit(j.size(), ContentLimits::kMaxListLength, "elements")) return;
        // Clearing first makes every element start from its default. Without it, a record element
        // that omits a field would keep the value of the old element at that index.
        v.clear();
        // The list gets its full size before any element is read. Reference and event codecs keep
        // the address of the element they read until the fixups run, so growing the vector step by
        // step would leave those addresses dangling.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope s(ctx, i);
            // A bad element reports its error and keeps its default, and the rest are still read,
            // so one load can report several faults. The element is passed by reference, which
            // rules out std::vector<bool>.
            Codec<T>::Read(j[i], v[i], ctx);
        }
    }
    static Json Write(const std::vector<T>& v, SaveContext& ctx)
    {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e, ctx));
        return a;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& ctx)
    {
        // `d` and `s` must be different lists, because clearing first would empty the source as
        // well.
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(d[i], s[i], ctx);
    }
};

// ---- references -------------------------------------------------------------------------------
// "#Path/To/Child" (inside the tree being loaded; "#" alone is its root), "@templates/name" (a template's
// root or its component of the field's type), "@skins/name" (a data asset), or null.
template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx)
    {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) { ctx.Expected("a reference string (\"#path\" or \"@name\")", j); return; }
        std::string text = j.get<std::string>();
        // The resolver writes through this address, perhaps only after the whole tree has been
        // read, so the field must not move or be destroyed before then.
        Ref<T>* target = &v;
        auto resolve = [target, text](LoadContext& c) {
            // Passes the wanted type, and whether it is GameObject or a component, because a path
            // names an object while the field may want a component on it. The root is taken from
            // the context when the resolver runs, not when it is made.
            Object* o = detail::ResolveReference(text, typeid(T), std::is_same_v<T, GameObject>,
                                                 std::is_base_of_v<Component, T>, c, c.treeRoot);
            if (o) {
                // Checks the object's real type before storing it. A mismatch is an error and
                // leaves the reference unchanged.
                T* typed = dynamic_cast<T*>(o);
                if (typed) *target = Ref<T>(typed);
                else c.Error("\"" + text + "\" is not of the expected type");
            }
        };
        if (!text.empty() && text[0] == '#') ctx.AddFixup(resolve);
        else resolve(ctx);
    }
    static Json Write(const Ref<T>& v, SaveContext& ctx)
    {
        // An empty reference is written as null, which Read turns back into an empty one.
        if (!v) return nullptr;
        return detail::ReferenceText(v.get(), ctx);
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx)
    {
        // Remap gives the object the copy should refer to in place of the source's target. The
        // static_cast is unchecked, so Remap must return an object that is a T.
        Object* o = s.get();
        d = o ? Ref<T>(static_cast<T*>(ctx.Remap(o))) : Ref<T>();
    }
};

// ---- event lists ------------------------------------------------------------------------------
// Wired calls: [{"target": "#Path" | "@name", "call": "Type.Method", "arg": <json>}]
template <class... Args>
struct Codec<EventList<Args...>> {
    // The argument types play no part in the data, so all event lists share the functions for
    // EventListBase. Read and Copy replace only the wired calls; whatever else the destination
    // list holds stays.
    static void Read(const Json& j, EventList<Args...>& v, LoadContext& ctx) { detail::ReadWiredCalls(v, j, ctx); }
    static Json Write(const EventList<Args...>& v, SaveContext& ctx) { return detail::WriteWiredCalls(v, ctx); }
    static void Copy(EventList<Args...>& d, const EventList<Args...>& s, CopyContext& ctx) { detail::CopyWiredCalls(d, s, ctx); }
};

// ---- records (plain structs with a field table) -----------------------------------------------
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>
                                 && std::is_copy_assignable_v<T> && T::kIsRecord>> {
    // A struct opts in by defining a true kIsRecord; a class without that member does not match
    // this specialisation. It must also be registered before its codec is first used, because the
    // lookup result is dereferenced at once.
    static const TypeInfo& Info()
    {
        const TypeInfo* info = TypeRegistry::Find(typeid(T));
        return *info;
    }
    static void Read(const Json& j, T& v, LoadContext& ctx) { detail::ReadRecord(Info(), &v, j, ctx); }
    static Json Write(const T& v, SaveContext& ctx) { return detail::WriteRecord(Info(), &v, ctx); }
    static void Copy(T& d, const T& s, CopyContext& ctx) { detail::CopyRecord(Info(), &d, &s, ctx); }
};

// ---- fields -----------------------------------------------------------------------------------
namespace detail {
// For a class derived from Object the void pointer must have been made from an Object*, so it is
// turned back into that first and then cast down. A direct cast to C would give a wrong address
// wherever Object is not at the start of C. Records have no such base and are cast directly.
template <class C>
C* AsOwner(void* p)
{
    if constexpr (std::is_base_of_v<Object, C>) return static_cast<C*>(static_cast<Object*>(p));
    else return static_cast<C*>(p);
}
template <class C>
const C* AsOwner(const void* p)
{
    if constexpr (std::is_base_of_v<Object, C>) return static_cast<const C*>(static_cast<const Object*>(p));
    else return static_cast<const C*>(p);
}

// Joins a member pointer to the codec of its type behind the FieldBase interface, so that a
// TypeInfo can handle fields without knowing their types. The codec is picked at compile time; a
// field whose type has none does not compile.
template <class C, class T>
class MemberField final : public FieldBase {
public:
    MemberField(std::string n, T C::*m) : FieldBase(std::move(n)), member_(m) {}
    void Read(void* o, const Json& j, LoadContext& ctx) const override { Codec<T>::Read(j, AsOwner<C>(o)->*member_, ctx); }
    Json Write(const void* o, SaveContext& ctx) const override { return Codec<T>::Write(AsOwner<C>(o)->*member_, ctx); }
    void Copy(void* d, const void* s, CopyContext& ctx) const override
    {
        Codec<T>::Copy(AsOwner<C>(d)->*member_, AsOwner<C>(s)->*member_, ctx);
    }

private:
    T C::*member_;
};
} // namespace detail

// C and T are deduced from the member pointer, so a registration gives only the name and
// &C::member. The name becomes the JSON key in WriteRecord, so changing it changes the data
// format.
template <class C>
template <class T>
TypeBuilder<C>& TypeBuilder<C>::Field(std::string name, T C::*member)
{
    info_.fields.push_back(std::make_unique<detail::MemberField<C, T>>(std::move(name), member));
    return *this;
}

// Accepts only non-const methods with exactly one parameter; a return value is dropped. Decaying
// the parameter type lets a method taking const std::string& have its argument read into a plain
// std::string.
template <class C>
template <class R, class A>
TypeBuilder<C>& TypeBuilder<C>::Method(std::string name, R (C::*method)(A))
{
    using Arg = std::decay_t<A>;
    // A separate copy for the context's description, since `name` itself is moved into the map.
    std::string methodName = name;
    // The static_cast to C is unchecked. InvokeWiredCall meets that condition by finding the
    // method through the receiver's own TypeInfo.
    info_.methods[std::move(name)] = [method, methodName](Object& o, const Json& j) {
        // Starts value-initialised, and the method is called whether or not the argument could be
        // read: a null argument to a method taking int calls it with 0.
        Arg a{};
        LoadContext ctx(nullptr, "wired call " + methodName);
        Codec<Arg>::Read(j, a, ctx);
        (static_cast<C&>(o).*method)(a);
    };
    return *this;
}

} // namespace gh
