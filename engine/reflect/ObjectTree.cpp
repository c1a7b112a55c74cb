/*
 * Turns JSON into live object trees and live trees back into JSON. ReadObjectTree checks the
 * format, then ReadNode creates an object or copies a template and lays the node's keys over it in
 * a fixed order: header, components, children, overrides, active state. ReadNode and ReadChildren
 * recurse through each other and share one LoadContext, which collects the errors, applies the
 * size limits and holds the tree root that fixups resolve against. An unknown key or malformed
 * list entry is recorded and passed over, so one read can report several problems. WriteObjectTree
 * goes the other way and omits tag, layer and transform values that match a new object's.
 */
#include "engine/reflect/ObjectTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/reflect/Instantiate.h"
#include "engine/reflect/Libraries.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace gh {

bool CheckFormat(const Json& doc, LoadContext& ctx)
{
    if (!doc.is_object()) {
        ctx.Expected("a JSON object", doc);
        return false;
    }
    if (!doc.contains("format")) return true;
    PathScope s(ctx, "format");
    int64_t v = 0;
    if (!detail::ReadInt(doc["format"], v, ctx)) return false;
    // With kContentFormatVersion at 1, a document marked 2 is refused here, while 1 or 0 passes.
    if (v > kContentFormatVersion) {
        ctx.Error("format " + std::to_string(v) + " is newer than this game understands (" + std::to_string(kContentFormatVersion) + ")");
        return false;
    }
    return true;
}

// Driven by the keys in the JSON, not by the field table, so a field the JSON doesn't name keeps
// the value it already has. That is what lets a template override change one field of a copied
// component. An unknown key is recorded and the loop goes on to the next one.
void ReadFields(const TypeInfo& info, void* object, const Json& j, LoadContext& ctx, bool isComponent)
{
    if (!j.is_object()) {
        ctx.Expected("an object of fields", j);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // These keys belong to the surrounding format and are handled by the caller, as
        // ReadComponents does with "type" and "enabled". Without the skip they would be looked up
        // as fields and reported as unknown.
        if (isComponent && (key == "type" || key == "enabled")) continue;
        if (!isComponent && (key == "type" || key == "format")) continue;
        PathScope s(ctx, key);
        const FieldBase* f = info.FindField(key);
        if (!f) {
            ctx.Error("unknown field \"" + key + "\" of " + info.name);
            continue;
        }
        f->Read(object, it.value(), ctx);
    }
}

// ---- object trees -----------------------------------------------------------------------------

namespace {

// "format" is listed because the root document itself goes through ReadNode after CheckFormat;
// without it, the root's version key would be reported as unknown.
const std::set<std::string> kObjectKeys = {"format", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                           "components", "children", "template", "overrides", "static"};

// Position and rotation start from the object's current local values, so whatever the codec leaves
// unwritten stays as it was. This matters on a template copy, where those values come from the
// template.
void ReadTransformKeys(GameObject& go, const Json& j, LoadContext& ctx)
{
    Transform& t = go.transform();
    if (j.contains("position")) {
        PathScope s(ctx, "position");
        Vector3 p = t.localPosition();
        Codec<Vector3>::Read(j["position"], p, ctx);
        t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        PathScope s(ctx, "rotation");
        Quaternion q = t.localRotation();
        Codec<Quaternion>::Read(j["rotation"], q, ctx);
        t.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
        PathScope s(ctx, "scale");
        // A single number scales uniformly: "scale": 2 becomes (2, 2, 2).
        if (j["scale"].is_number()) {
            float f = 1;
            detail::ReadFloat(j["scale"], f, ctx);
            t.SetLocalScale(Vector3(f));
        } else {
            Vector3 sc = t.localScale();
            Codec<Vector3>::Read(j["scale"], sc, ctx);
            t.SetLocalScale(sc);
        }
    }
}

// Used both on new objects and on the targets of overrides, so an absent key has to leave the
// present value alone. "active" isn't handled here, because it is applied after components and
// children.
void ReadHeaderKeys(GameObject& go, const Json& j, LoadContext& ctx)
{
    if (j.contains("name")) {
        PathScope s(ctx, "name");
        Codec<std::string>::Read(j["name"], go.name, ctx);
    }
    if (j.contains("tag")) {
        PathScope s(ctx, "tag");
        Codec<std::string>::Read(j["tag"], go.tag, ctx);
    }
    if (j.contains("layer")) {
        PathScope s(ctx, "layer");
        const Json& l = j["layer"];
        if (l.is_string()) {
            // A negative index means that no layer has this name; the error is recorded and the
            // object keeps its layer.
            int layer = go.world().layers().NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Error("unknown layer \"" + l.get<std::string>() + "\"");
            else go.layer = layer;
        } else {
            int64_t v = 0;
            if (detail::ReadInt(l, v, ctx)) {
                if (v < 0 || v >= Layers::kCount) ctx.Error("layer " + std::to_string(v) + " is out of range 0..31");
                else go.layer = int(v);
            }
        }
    }
    ReadTransformKeys(go, j, ctx);
}

// Kept apart from ReadHeaderKeys so that callers can run it last, when the object's components and
// children are already in place.
void ReadActive(GameObject& go, const Json& j, LoadContext& ctx)
{
    if (!j.contains("active")) return;
    PathScope s(ctx, "active");
    bool a = true;
    Codec<bool>::Read(j["active"], a, ctx);
    go.SetActive(a);
}

// Reads the "components" list onto `go`; with `overrideExisting`, an entry whose type the object already
// has sets fields on that component instead of adding one. The n-th entry of a type stands for the n-th
// component of that type, so an object with two shapes can have its second one changed.
void ReadComponents(GameObject& go, const Json& list, LoadContext& ctx, bool overrideExisting)
{
    PathScope s(ctx, "components");
    if (!list.is_array()) {
        ctx.Expected("an array of components", list);
        return;
    }
    // A list over the limit is refused whole, before any component is created or changed.
    if (!ctx.WithinLimit(list.size(), ContentLimits::kMaxComponents, "components")) return;
    std::map<const TypeInfo*, int> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope si(ctx, i);
        const Json& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Expected("a component {\"type\": \"Name\", ...}", cj);
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!info || info->kind != TypeKind::Component) {
            ctx.Error("unknown component type \"" + type + "\"");
            continue;
        }
        Component* c = nullptr;
        if (overrideExisting) {
            // The count of earlier entries of this type is the number of matching components to
            // pass over. For two "BoxCollider" entries, the first gets skip 0 and takes the first
            // match, and the second gets skip 1 and takes the second. A third entry on an object
            // with two finds none and falls through to adding one. Unknown types never reach this
            // line, so they don't shift the count.
            int skip = seen[info]++;
            for (auto& existing : go.components())
                if (TypeRegistry::Of(*existing) == info && skip-- == 0) { c = existing.get(); break; }
        }
        if (!c) {
            if (!info->createComponent) {
                ctx.Error("component type \"" + type + "\" cannot be created");
                continue;
            }
            // The object takes ownership through the moved unique_ptr; c is a plain pointer used
            // to fill in the new component.
            c = go.AddComponent(info->createComponent());
        }
        if (cj.contains("enabled")) {
            PathScope se(ctx, "enabled");
            bool en = true;
            Codec<bool>::Read(cj["enabled"], en, ctx);
            c->SetEnabled(en);
        }
        // The cast to Object* comes before the conversion to void*, because the field table reads
        // the pointer back as an Object*. Passing the Component* directly would be wrong wherever
        // the two addresses differ.
        ReadFields(*info, static_cast<Object*>(c), cj, ctx, true);
    }
}

// Declared ahead because ReadChildren and ReadNode call each other.
GameObject* ReadNode(World& world, const Json& j, LoadContext& ctx, Transform* parent, Scene* scene);

void ReadChildren(World& world, GameObject& go, const Json& j, LoadContext& ctx)
{
    if (!j.contains("children")) return;
    PathScope s(ctx, "children");
    const Json& list = j["children"];
    if (!list.is_array()) {
        ctx.Expected("an array of objects", list);
        return;
    }
    if (!ctx.WithinLimit(list.size(), ContentLimits::kMaxChildren, "children")) return;
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope si(ctx, i);
        // The result is ignored on purpose of the format: a child that can't be built is left out,
        // its error stands in ctx, and its siblings are still read.
        ReadNode(world, list[i], ctx, &go.transform(), nullptr);
    }
}

// The descendant an override's path names, one child name a step. A step that matches no child, or two
// children of the same name, is refused: the override would land nowhere or on a guess.
Transform* FindOverridden(Transform& root, const std::string& path, std::string& problem)
{
    Transform* cur = &root;
    std::string walked;
    size_t at = 0;
    // The bound is <= so that an empty path or a trailing slash still yields one empty step, which
    // is refused below. For "Head/Tip" (8 characters) the steps are "Head" with at moving to 5,
    // then "Tip" with at moving to 9, which ends the loop.
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? path.size() + 1 : slash + 1;
        const std::string where = walked.empty() ? std::string("the template") : "\"" + walked + "\"";
        if (part.empty()) {
            problem = "the child path \"" + path + "\" has an empty step";
            return nullptr;
        }
        Transform* next = nullptr;
        int matches = 0;
        std::string names;
        for (Transform* c : cur->children()) {
            names += (names.empty() ? "" : ", ") + c->gameObject().name;
            // The first match is kept, while matches goes on counting so that duplicates can be
            // detected after the loop.
            if (c->gameObject().name == part && matches++ == 0) next = c;
        }
        if (matches > 1) {
            problem = "\"" + part + "\" names " + std::to_string(matches) + " children of " + where + "; rename one to override it";
            return nullptr;
        }
        if (!next) {
            problem = "no child \"" + part + "\" in " + where + (names.empty() ? " (it has no children)" : " (it has: " + names + ")");
            return nullptr;
        }
        walked += (walked.empty() ? "" : "/") + part;
        cur = next;
    }
    return cur;
}

// Entries are applied one after another to the live tree, in the key order of the JSON object,
// which nlohmann::json sorts by default. A rename therefore affects later paths: if "Head" sets
// the name to "Skull", a following "Head/Tip" no longer finds its first step. An entry that fails
// is recorded and the rest still apply.
void ApplyOverrides(World& world, GameObject& go, const Json& j, LoadContext& ctx)
{
    if (!j.contains("overrides")) return;
    PathScope s(ctx, "overrides");
    const Json& o = j["overrides"];
    if (!o.is_object()) {
        ctx.Expected("an object of child paths", o);
        return;
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        PathScope sk(ctx, it.key());
        std::string problem;
        Transform* t = FindOverridden(go.transform(), it.key(), problem);
        if (!t) {
            ctx.Error(problem);
            continue;
        }
        if (!it.value().is_object()) {
            ctx.Expected("an object", it.value());
            continue;
        }
        ReadHeaderKeys(t->gameObject(), it.value(), ctx);
        if (it.value().contains("components")) ReadComponents(t->gameObject(), it.value()["components"], ctx, true);
        // Children listed in an override are added to the descendant; they don't replace those it
        // already has.
        ReadChildren(world, t->gameObject(), it.value(), ctx);
        ReadActive(t->gameObject(), it.value(), ctx);
    }
}

// Returns null when the node isn't an object, its template can't be used or the object limit is
// reached. Errors in single keys, components or children are only recorded, and the object is
// still returned.
GameObject* ReadNode(World& world, const Json& j, LoadContext& ctx, Transform* parent, Scene* scene)
{
    if (!j.is_object()) {
        ctx.Expected("an object", j);
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            PathScope s(ctx, it.key());
            ctx.Error("unknown key \"" + it.key() + "\" (an object has: name, tag, layer, active, position, rotation, scale, components, children, template, overrides)");
        }

    GameObject* go = nullptr;
    if (j.contains("template")) {
        PathScope s(ctx, "template");
        if (!j["template"].is_string()) {
            ctx.Expected("a template name", j["template"]);
            return nullptr;
        }
        std::string name = j["template"].get<std::string>();
        // The leading @ is optional, and dropping it gives both spellings the same name for the
        // cycle check and the library lookup.
        if (!name.empty() && name[0] == '@') name = name.substr(1);
        // loadingStack holds the names of templates being loaded. Finding this name there means
        // that the template places itself, directly or through another one, and going on would
        // recurse without end.
        if (ctx.loadingStack && std::find(ctx.loadingStack->begin(), ctx.loadingStack->end(), name) != ctx.loadingStack->end()) {
            ctx.Error("template \"" + name + "\" contains itself");
            return nullptr;
        }
        GameObject* tmpl = world.Sub<TemplateLibrary>().Get(name);
        if (!tmpl) {
            ctx.Error("template \"" + name + "\" cannot be loaded: " + world.Sub<TemplateLibrary>().lastError());
            return nullptr;
        }
        // The copy's objects count against this file, so nesting cannot multiply past the limit.
        size_t objects = 0;
        std::function<void(const Transform&)> count = [&](const Transform& t) {
            ++objects;
            for (const Transform* c : t.children()) count(*c);
        };
        // Counting walks the template before anything is copied, so a refusal leaves no partial
        // copy behind. A template with two children counts as 3 objects each time it is placed.
        count(tmpl->transform());
        if (!ctx.CountObjects(objects)) return nullptr;
        go = Instantiate(*tmpl, parent);
        if (!go) return nullptr;
        // The copy starts with the template's name, and a "name" key read by ReadHeaderKeys below
        // replaces it.
        go->name = tmpl->name;
        if (!parent && scene && go->scene() != scene) {
            // Instantiate put it in the active scene; scenes being built are the active scene.
        }
    } else {
        if (!ctx.CountObjects(1)) return nullptr;
        go = world.CreateObject("GameObject", parent);
    }
    ReadHeaderKeys(*go, j, ctx);
    // On a template copy the entries change the components already there; on a new object each
    // valid entry adds one, even when types repeat.
    if (j.contains("components")) ReadComponents(*go, j["components"], ctx, j.contains("template"));
    ReadChildren(world, *go, j, ctx);
    // Must follow ReadChildren: paths are searched among the template's children and those just
    // added, so an added child that shares a name with an existing one makes that step ambiguous.
    ApplyOverrides(world, *go, j, ctx);
    ReadActive(*go, j, ctx);
    return go;
}

} // namespace

// A scene load calls this once for each top-level object with the same ctx, so errors gather
// across the scene while each tree gets its own root. The previous treeRoot is put back on the way
// out.
GameObject* ReadObjectTree(World& world, const Json& doc, LoadContext& ctx, Transform* parent, Scene* scene)
{
    if (!CheckFormat(doc, ctx)) return nullptr;
    GameObject* previousRoot = ctx.treeRoot;
    GameObject* root = nullptr;
    // Fixups of this tree resolve against its root.
    LoadContext* c = &ctx;
    root = ReadNode(world, doc, *c, parent, scene);
    if (root) {
        // Fixups wait until the tree is complete, so a reference may name an object that comes
        // later in the document.
        ctx.treeRoot = root;
        ctx.RunFixups();
    }
    ctx.treeRoot = previousRoot;
    return root;
}

// Recurses from root through the children. A placed template is written out in full as ordinary
// objects, since no "template" key is produced.
Json WriteObjectTree(const GameObject& root)
{
    SaveContext sctx;
    sctx.treeRoot = &root;
    std::function<Json(const GameObject&)> write = [&](const GameObject& go) {
        Json j;
        j["name"] = go.name;
        if (go.tag != "Untagged") j["tag"] = go.tag;
        if (go.layer != 0) {
            const std::string& layerName = go.world().layers().LayerToName(go.layer);
            // A layer without a name is written as its number; ReadHeaderKeys accepts either form.
            j["layer"] = layerName.empty() ? Json(go.layer) : Json(layerName);
        }
        if (!go.activeSelf()) j["active"] = false;
        const Transform& t = go.transform();
        if (t.localPosition() != Vector3(0.0f)) j["position"] = Codec<Vector3>::Write(t.localPosition(), sctx);
        // q and -q are the same rotation, hence the absolute value. The dot product is the cosine
        // of half the angle, so 0.99999 leaves out rotations within about half a degree of
        // identity.
        if (glm::abs(glm::dot(t.localRotation(), kIdentityRotation)) < 0.99999f) j["rotation"] = Codec<Quaternion>::Write(t.localRotation(), sctx);
        if (t.localScale() != Vector3(1.0f)) j["scale"] = Codec<Vector3>::Write(t.localScale(), sctx);
        Json comps = Json::array();
        for (auto& c : go.components()) {
            const TypeInfo* info = TypeRegistry::Of(*c);
            // A component type without a field table has no registered name to be read back by, so
            // it is left out.
            if (!info) continue;
            Json cj;
            cj["type"] = info->name;
            if (!c->enabled()) cj["enabled"] = false;
            info->ForEachField([&](const FieldBase& f) { cj[f.name] = f.Write(static_cast<const Object*>(c.get()), sctx); });
            comps.push_back(cj);
        }
        if (!comps.empty()) j["components"] = comps;
        Json children = Json::array();
        for (Transform* ch : t.children()) children.push_back(write(ch->gameObject()));
        if (!children.empty()) j["children"] = children;
        return j;
    };
    Json out = write(root);
    // Added after the recursion, so only the root carries the version.
    out["format"] = kContentFormatVersion;
    return out;
}

} // namespace gh
