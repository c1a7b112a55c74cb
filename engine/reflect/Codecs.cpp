/*
 * Reads, writes and copies the field values whose codecs need no template: numbers, colours,
 * rotations, records and the calls wired to events in data. A reader reports a bad value to its
 * LoadContext, and the scalar, colour and rotation readers then leave the destination as it was.
 * Wired calls live longer: ReadWiredCalls checks and stores them as names with a target, and
 * InvokeWiredCall looks those names up in the type registry when the event fires.
 * InstallWiredCalls connects the two by placing the invoker in a world's setup.
 */
#include "engine/reflect/Codecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include <cmath>

namespace gh {
namespace detail {

bool ReadFloat(const Json& j, float& out, LoadContext& ctx)
{
    if (!j.is_number()) {
        ctx.Expected("a number", j);
        return false;
    }
    double d = j.get<double>();
    // The limit is tested while the value is still a double. It lies just below the largest float,
    // about 3.4e38, so the narrowing below cannot overflow: 1e39 is a finite double but is refused
    // here.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) {
        ctx.Error("number out of range");
        return false;
    }
    out = float(d);
    return true;
}

bool ReadInt(const Json& j, int64_t& out, LoadContext& ctx)
{
    // Converting such a value to int64_t would wrap, turning 9223372036854775808 into a negative
    // number, so it is refused first.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) {
        ctx.Error("value " + j.dump() + " is out of range");
        return false;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // A whole number written as a float is accepted: 3.0 gives 3, while 3.5 is refused. The
        // bound stays under 2^53, about 9.007e15, above which doubles skip whole numbers; it also
        // keeps out infinity.
        if (std::floor(d) == d && std::fabs(d) < 9.0e15) {
            out = int64_t(d);
            return true;
        }
    }
    ctx.Expected("a whole number", j);
    return false;
}

// Elements before a bad one have already been written when this returns false, so callers pass a
// scratch array and copy from it only on true.
bool ReadFloats(const Json& j, float* out, int count, LoadContext& ctx, const char* what)
{
    if (!j.is_array() || int(j.size()) != count) {
        ctx.Expected(what, j);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        PathScope s(ctx, size_t(i));
        if (!ReadFloat(j[size_t(i)], out[i], ctx)) return false;
    }
    return true;
}

void ReadRecord(const TypeInfo& info, void* record, const Json& j, LoadContext& ctx)
{
    ReadFields(info, record, j, ctx, false);
}

Json WriteRecord(const TypeInfo& info, const void* record, SaveContext& ctx)
{
    Json out = Json::object();
    info.ForEachField([&](const FieldBase& f) { out[f.name] = f.Write(record, ctx); });
    return out;
}

// Both pointers are untyped and must point to records of the type that `info` describes. Each
// field copies itself through its own codec, so references inside a record are remapped too.
void CopyRecord(const TypeInfo& info, void* dst, const void* src, CopyContext& ctx)
{
    info.ForEachField([&](const FieldBase& f) { f.Copy(dst, src, ctx); });
}

// ---- wired calls ----

namespace {
// Splits "Type.Method" and finds the receiver on the target. A call with no target, or whose
// handle no longer holds an object, does nothing and gives no warning.
void InvokeWiredCall(const EventListBase::WiredCall& call)
{
    Object* target = call.target ? call.target->target : nullptr;
    if (!target) return;
    size_t dot = call.method.find('.');
    std::string typeName = call.method.substr(0, dot);
    std::string method = dot == std::string::npos ? call.method : call.method.substr(dot + 1);
    Object* receiver = target;
    // For a game object the receiver is its first component that is, or derives from, the named
    // type; "Door.Open" runs on the first Door. Any other target is its own receiver, and the type
    // name is not compared with it.
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        receiver = nullptr;
        for (auto& c : go->components()) {
            const TypeInfo* ti = TypeRegistry::Of(*c);
            if (ti && ti->IsA(typeName)) {
                receiver = c.get();
                break;
            }
        }
        // SetActive on the object itself is handled here, without the registry. An argument that
        // is missing or not a boolean counts as true.
        if (!receiver && typeName == "GameObject" && method == "SetActive") {
            go->SetActive(call.arg.is_boolean() ? call.arg.get<bool>() : true);
            return;
        }
    }
    const TypeInfo* info = receiver ? TypeRegistry::Of(*receiver) : nullptr;
    const auto* fn = info ? info->FindMethod(method) : nullptr;
    if (!fn) {
        Log::Warning("event call " + call.method + ": no such operation on its target");
        return;
    }
    (*fn)(*receiver, call.arg);
}

} // namespace

void InstallWiredCalls(WorldSetup& setup) { setup.callWired = &InvokeWiredCall; }

void ReadWiredCalls(EventListBase& list, const Json& j, LoadContext& ctx)
{
    if (!j.is_array()) {
        ctx.Expected("an array of calls", j);
        return;
    }
    // Tested before the list is cleared, so a list that is too long leaves the earlier calls in
    // place.
    if (!ctx.WithinLimit(j.size(), ContentLimits::kMaxListLength, "calls")) return;
    list.wiredCalls.clear();
    // There is one entry per JSON element, so index i means the same in both. A refused element
    // leaves its entry blank instead of shifting the later ones.
    list.wiredCalls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope s(ctx, i);
        const Json& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["target"].is_string() || !e["call"].is_string()) {
            ctx.Expected("{\"target\": \"#path\", \"call\": \"Type.Method\"}", e);
            continue;
        }
        std::string call = e["call"].get<std::string>();
        size_t dot = call.find('.');
        // Refuses "Open", ".Open" and "Door.": both halves must be present.
        if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
            ctx.Error("call \"" + call + "\" must be written Type.Method");
            continue;
        }
        std::string typeName = call.substr(0, dot), method = call.substr(dot + 1);
        const TypeInfo* ti = TypeRegistry::Find(typeName);
        // GameObject skips the registry lookup because InvokeWiredCall deals with its SetActive
        // itself.
        if (typeName != "GameObject" && (!ti || !ti->FindMethod(method))) {
            ctx.Error("no operation \"" + call + "\"");
            continue;
        }
        list.wiredCalls[i].method = call;
        list.wiredCalls[i].arg = e.contains("arg") ? e["arg"] : Json();
        std::string text = e["target"].get<std::string>();
        EventListBase* lp = &list;
        // Holds the list's address and an index, not a pointer to the entry. The list must stay
        // where it is until the fixups run, and the size test covers a list that has become
        // shorter by then.
        auto resolve = [lp, i, text](LoadContext& c) {
            Object* o = ResolveReference(text, typeid(GameObject), true, false, c, c.treeRoot);
            if (o && i < lp->wiredCalls.size()) lp->wiredCalls[i].target = o->handle();
        };
        // A "#" path may name an object of this tree that is not built yet, so it waits as a
        // fixup; other references are resolved at once.
        if (!text.empty() && text[0] == '#')
            ctx.AddFixup(resolve);
        else
            resolve(ctx);
    }
}

Json WriteWiredCalls(const EventListBase& list, const SaveContext& ctx)
{
    Json a = Json::array();
    for (auto& c : list.wiredCalls) {
        Json e;
        if (c.target && c.target->target) e["target"] = ReferenceText(c.target->target, ctx);
        else e["target"] = nullptr;
        e["call"] = c.method;
        // A null argument is left out; reading a call without "arg" gives null again.
        if (!c.arg.is_null()) e["arg"] = c.arg;
        a.push_back(e);
    }
    return a;
}

void CopyWiredCalls(EventListBase& dst, const EventListBase& src, const CopyContext& ctx)
{
    dst.wiredCalls = src.wiredCalls;
    for (auto& c : dst.wiredCalls)
        if (c.target && c.target->target) c.target = ctx.Remap(c.target->target)->handle();
}

} // namespace detail

void Codec<Vector4>::Read(const Json& j, Vector4& v, LoadContext& ctx)
{
    if (j.is_string()) {
        Color c;
        if (ParseHexColor(j.get<std::string>().c_str(), c)) v = c;
        else ctx.Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
        return;
    }
    // Three numbers are an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (detail::ReadFloats(j, f, 3, ctx, "an array of 3 or 4 numbers")) v = Vector4(f[0], f[1], f[2], 1.0f);
        return;
    }
    float f[4];
    if (detail::ReadFloats(j, f, 4, ctx, "an array of 4 numbers or a colour \"#RRGGBB\"")) v = Vector4(f[0], f[1], f[2], f[3]);
}

void Codec<Quaternion>::Read(const Json& j, Quaternion& v, LoadContext& ctx)
{
    if (j.is_array() && j.size() == 4) {
        float f[4];
        if (detail::ReadFloats(j, f, 4, ctx, "[x, y, z, w]")) {
            // The JSON order is x, y, z, w, but the constructor takes w first.
            Quaternion q(f[3], f[0], f[1], f[2]);
            float len = glm::length(q);
            // Any other length is scaled to 1, so [0, 0, 0, 2] gives the identity. A near-zero one
            // has no usable direction, and dividing by it would give huge or undefined values.
            if (len < 1e-6f) ctx.Error("a rotation quaternion cannot be zero");
            else v = q / len;
        }
        return;
    }
    float f[3];
    if (detail::ReadFloats(j, f, 3, ctx, "Euler angles [x, y, z] in degrees")) v = Euler(f[0], f[1], f[2]);
}

Json Codec<Quaternion>::Write(const Quaternion& v, SaveContext&)
{
    Vector3 e = EulerAngles(v);
    // Rounds to thousandths of a degree, so 89.99999 is written as 90. Reading the angles back
    // gives the rotation only to that precision.
    auto round = [](float x) { return std::round(x * 1000.0f) / 1000.0f; };
    return Json::array({round(e.x), round(e.y), round(e.z)});
}

} // namespace gh
