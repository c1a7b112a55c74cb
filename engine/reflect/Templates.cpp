/*
 * Builds live object trees from JSON and writes them back, caches templates and assets by name,
 * and copies trees. Reading goes depth first: a node is created or copied from a template, then
 * its keys are applied, while problems collect in the LoadContext under the current PathScope.
 * References turn into pointers after the tree exists, and the "@" kind goes back through the
 * libraries, so one load can start another. Copying makes two passes over a shared CopyContext,
 * objects first and field values second. The libraries remember failed names too, so a refused
 * file is not read again on each request.
 */
#include "engine/reflect/Templates.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace gh {

// Accepts a document with no "format" at all, which lets the nested objects of a scene leave it
// out. A lower number than the current version also passes, with no conversion here.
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
    if (v > kContentFormatVersion) {
        ctx.Error("format " + std::to_string(v) + " is newer than this game understands (" + std::to_string(kContentFormatVersion) + ")");
        return false;
    }
    return true;
}

// Walks the keys of the JSON, not the fields of the type, so a field the file leaves out keeps its
// value: the constructor's default on a new component, the template's on an overridden one. An
// unknown key is reported and the remaining keys are still read.
void ReadFields(const TypeInfo& info, void* object, const Json& j, LoadContext& ctx, bool isComponent)
{
    if (!j.is_object()) {
        ctx.Expected("an object of fields", j);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // These keys belong to the callers: ReadComponents has already used "type" and "enabled",
        // and an asset's "type" and "format" are handled before its fields. Without the skip they
        // would be reported as unknown fields.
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

// "format" is listed because the root of a document passes through ReadNode like any child.
const std::set<std::string> kObjectKeys = {"format", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                           "components", "children", "template", "overrides", "static"};

// Each value starts from the current local one, so on a template copy whatever the file or the
// codec leaves alone stays as the template had it.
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
        // A single number scales all axes alike: 2 gives (2, 2, 2).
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

// Shared by new nodes and overrides, so only keys that are present change anything: an override
// with just "tag" keeps the template's name and position. "active" is left to ReadActive, which
// callers run last.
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
            // A negative result means the name is unknown; the object then keeps the layer it had.
            int layer = Layers::NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Error("unknown layer \"" + l.get<std::string>() + "\"");
            else go.layer = layer;
        } else {
            int64_t v = 0;
            if (detail::ReadInt(l, v, ctx)) {
                // The range is checked on the 64-bit value before it is narrowed. The other way
                // round, 4294967296 would typically become 0 and pass as a valid layer.
                if (v < 0 || v >= Layers::kCount) ctx.Error("layer " + std::to_string(v) + " is out of range 0..31");
                else go.layer = int(v);
            }
        }
    }
    ReadTransformKeys(go, j, ctx);
}

// Called after the node's components and children are in place. Without the key the state stays as
// created or copied, while "active": true switches on an object whose template was inactive.
void ReadActive(GameObject& go, const Json& j, LoadContext& ctx)
{
    if (!j.contains("active")) return;
    PathScope s(ctx, "active");
    bool a = true;
    Codec<bool>::Read(j["active"], a, ctx);
    go.SetActive(a);
}

// Reads the "components" list onto `go`; with `overrideExisting`, an entry whose type the object already
// has sets fields on that component instead of adding one.
void ReadComponents(GameObject& go, const Json& list, LoadContext& ctx, bool overrideExisting)
{
    PathScope s(ctx, "components");
    if (!list.is_array()) {
        ctx.Expected("an array of components", list);
        return;
    }
    // Entries are independent: a bad one is reported under its index and skipped, and those after
    // it are still read.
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
        // Matches the exact registered type and takes the first hit. Two override entries of type
        // "Rigidbody" therefore both land on the object's first Rigidbody, even if the first entry
        // has only just added it.
        if (overrideExisting)
            for (auto& existing : go.components())
                if (TypeRegistry::Find(typeid(*existing)) == info) { c = existing.get(); break; }
        if (!c) {
            // A type can be registered without a factory. Such a component can be overridden where
            // it already exists, but not added from a file.
            if (!info->createComponent) {
                ctx.Error("component type \"" + type + "\" cannot be created");
                continue;
            }
            c = go.AddComponent(info->createComponent());
        }
        // Without the key an overridden component keeps its enabled state.
        if (cj.contains("enabled")) {
            PathScope se(ctx, "enabled");
            bool en = true;
            Codec<bool>::Read(cj["enabled"], en, ctx);
            c->SetEnabled(en);
        }
        // ReadFields takes a void*, so the cast to Object* has to come first: the fields are
        // handed the address of the Object base everywhere in this code, and that can differ from
        // the address of the Component.
        ReadFields(*info, static_cast<Object*>(c), cj, ctx, true);
    }
}

// Declared early because ReadChildren and ReadNode call each other.
GameObject* ReadNode(World& world, const Json& j, LoadContext& ctx, Transform* parent, Scene* scene);

// Adds to the children already there and replaces none: a node with a "template" and one entry in
// "children" ends up with the template's children plus one. A child that fails leaves its error in
// ctx and does not stop its siblings.
void ReadChildren(World& world, GameObject& go, const Json& j, LoadContext& ctx)
{
    if (!j.contains("children")) return;
    PathScope s(ctx, "children");
    const Json& list = j["children"];
    if (!list.is_array()) {
        ctx.Expected("an array of objects", list);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope si(ctx, i);
        ReadNode(world, list[i], ctx, &go.transform(), nullptr);
    }
}

// Changes objects below `go`, each found by its path from `go`. It runs after ReadChildren, so a
// path can also name a child that the same node has just added. Each target is read in the order
// ReadNode uses: header, components, children, active.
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
        Transform* t = go.transform().Find(it.key());
        if (!t) {
            ctx.Error("no child \"" + it.key() + "\" in the template");
            continue;
        }
        if (!it.value().is_object()) {
            ctx.Expected("an object", it.value());
            continue;
        }
        ReadHeaderKeys(t->gameObject(), it.value(), ctx);
        // Always in override mode, since the target already exists: {"type": "Rigidbody", "mass":
        // 0.1} changes the mass of the present Rigidbody and leaves its other fields.
        if (it.value().contains("components")) ReadComponents(t->gameObject(), it.value()["components"], ctx, true);
        ReadChildren(world, t->gameObject(), it.value(), ctx);
        ReadActive(t->gameObject(), it.value(), ctx);
    }
}

// Returns null if the node is not an object or its template cannot be had. Other problems still
// give an object, with the errors in ctx, so the caller must look at ctx.ok() to decide whether to
// keep it.
GameObject* ReadNode(World& world, const Json& j, LoadContext& ctx, Transform* parent, Scene* scene)
{
    if (!j.is_object()) {
        ctx.Expected("an object", j);
        return nullptr;
    }
    // A misspelt key such as "postion" is reported here, because the readers below look up only
    // the names they know and would pass over it in silence.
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
        // "@templates/nail" and "templates/nail" name the same template, and the library's keys
        // have no "@".
        if (!name.empty() && name[0] == '@') name = name.substr(1);
        // The stack holds the templates whose loading has begun but not ended. If crate uses nail
        // and nail uses crate, it reads [crate, nail] when crate comes up again, and the chain
        // stops here. The cache cannot catch this, as a template enters it only when complete;
        // without the check the two would load each other without end.
        if (ctx.loadingStack && std::find(ctx.loadingStack->begin(), ctx.loadingStack->end(), name) != ctx.loadingStack->end()) {
            ctx.Error("template \"" + name + "\" contains itself");
            return nullptr;
        }
        // This is the library's own instance, shared by all users of the name, so the node works
        // on a copy and leaves it unchanged.
        GameObject* tmpl = world.Sub<TemplateLibrary>().Get(name);
        if (!tmpl) {
            ctx.Error("template \"" + name + "\" cannot be loaded: " + world.Sub<TemplateLibrary>().lastError());
            return nullptr;
        }
        go = Instantiate(*tmpl, parent);
        if (!go) return nullptr;
        go->name = tmpl->name;
        if (!parent && scene && go->scene() != scene) {
            // Instantiate put it in the active scene; scenes being built are the active scene.
        }
    } else {
        go = world.CreateObject("GameObject", parent);
    }
    ReadHeaderKeys(*go, j, ctx);
    // The merge applies only to template copies. On a plain object two entries of one type make
    // two components.
    if (j.contains("components")) ReadComponents(*go, j["components"], ctx, j.contains("template"));
    ReadChildren(world, *go, j, ctx);
    // Has to follow the children, which its paths may name, and come before "active", so that the
    // node's own state is set last.
    ApplyOverrides(world, *go, j, ctx);
    ReadActive(*go, j, ctx);
    return go;
}

} // namespace

// Fixups wait until ReadNode has built the whole tree, so a "#Lid" on the root can point at a
// child that comes later in the file. The previous root is put back at the end because callers may
// reuse ctx: a scene reads all its objects with one context, and each resolves "#" against itself.
GameObject* ReadObjectTree(World& world, const Json& doc, LoadContext& ctx, Transform* parent, Scene* scene)
{
    if (!CheckFormat(doc, ctx)) return nullptr;
    GameObject* previousRoot = ctx.treeRoot;
    GameObject* root = nullptr;
    // Fixups of this tree resolve against its root.
    LoadContext* c = &ctx;
    root = ReadNode(world, doc, *c, parent, scene);
    if (root) {
        ctx.treeRoot = root;
        ctx.RunFixups();
    }
    ctx.treeRoot = previousRoot;
    return root;
}

// Leaves out the values a fresh object has anyway. A tree that came from a template is written in
// full, with its children and fields and without a "template" key, so the result no longer follows
// the template.
Json WriteObjectTree(const GameObject& root)
{
    SaveContext sctx;
    // Lets references to objects inside the tree be written as "#path".
    sctx.treeRoot = &root;
    // A std::function, because a plain lambda cannot call itself by name.
    std::function<Json(const GameObject&)> write = [&](const GameObject& go) {
        Json j;
        j["name"] = go.name;
        if (go.tag != "Untagged") j["tag"] = go.tag;
        // A layer without a name is written as its number; ReadHeaderKeys takes both forms.
        if (go.layer != 0) j["layer"] = Layers::LayerToName(go.layer).empty() ? Json(go.layer) : Json(Layers::LayerToName(go.layer));
        if (!go.activeSelf()) j["active"] = false;
        const Transform& t = go.transform();
        if (t.localPosition() != Vector3(0.0f)) j["position"] = Codec<Vector3>::Write(t.localPosition(), sctx);
        // q and -q are the same rotation, hence the abs. For unit quaternions the dot product is
        // the cosine of half the angle, so 0.99999 means about 0.5 degrees: a smaller turn counts
        // as none and is not written.
        if (glm::abs(glm::dot(t.localRotation(), kIdentityRotation)) < 0.99999f) j["rotation"] = Codec<Quaternion>::Write(t.localRotation(), sctx);
        if (t.localScale() != Vector3(1.0f)) j["scale"] = Codec<Vector3>::Write(t.localScale(), sctx);
        Json comps = Json::array();
        for (auto& c : go.components()) {
            const TypeInfo* info = TypeRegistry::Find(typeid(*c));
            if (!info) continue;
            Json cj;
            cj["type"] = info->name;
            if (!c->enabled()) cj["enabled"] = false;
            // Base fields come first, so if a derived type has a field of the same name its value
            // ends up under the key. FindField prefers the derived field too, which keeps reading
            // and writing in step.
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
    out["format"] = kContentFormatVersion;
    return out;
}

// ---- references -------------------------------------------------------------------------------

namespace detail {

// Turns "#path" into an object below `root`, or "@name" into a library entry. The two flags tell
// what the field wants: the object itself, a component on it, or with neither flag an asset.
// Failures return null, with the reason usually added to ctx.
Object* ResolveReference(const std::string& text, const std::type_info& wanted, bool wantGameObject, bool wantComponent,
                         LoadContext& ctx, GameObject* root)
{
    auto pickComponent = [&](GameObject* go) -> Object* {
        if (!go) return nullptr;
        if (wantGameObject) return go;
        if (!wantComponent) return nullptr;
        // The exact type is tried on all components before any derived one. With a derived
        // component listed first and one of the wanted type second, the second is chosen.
        for (auto& c : go->components()) {
            const Component& comp = *c;
            if (typeid(comp) == wanted) return c.get();
        }
        // A base type: any component whose registered type derives from the wanted one.
        const TypeInfo* want = TypeRegistry::Find(wanted);
        for (auto& c : go->components()) {
            const TypeInfo* ti = TypeRegistry::Find(typeid(*c));
            // IsA compares registered names, so this pass finds nothing unless both types are
            // registered.
            if (want && ti && ti->IsA(want->name)) return c.get();
        }
        ctx.Error("\"" + text + "\" has no " + (want ? want->name : std::string("component of the expected type")));
        return nullptr;
    };
    if (text.empty()) {
        ctx.Error("empty reference");
        return nullptr;
    }
    if (text[0] == '#') {
        if (!root) {
            ctx.Error("\"" + text + "\" refers inside a tree, but there is none here");
            return nullptr;
        }
        std::string path = text.substr(1);
        // "#" alone means the root, which is also what ReferenceText writes for an empty path.
        Transform* t = path.empty() ? &root->transform() : root->transform().Find(path);
        if (!t) {
            ctx.Error("no object at \"" + text + "\"");
            return nullptr;
        }
        return pickComponent(&t->gameObject());
    }
    if (text[0] != '@') {
        ctx.Error("reference \"" + text + "\" must start with # (inside this tree) or @ (a template or asset)");
        return nullptr;
    }
    World* world = ctx.world();
    if (!world) {
        ctx.Error("\"" + text + "\" cannot be resolved here");
        return nullptr;
    }
    std::string name = text.substr(1);
    // The result is the template held by the library, not a copy. Code that wants it in a scene
    // has to Instantiate it.
    if (wantGameObject || wantComponent) {
        GameObject* tmpl = world->Sub<TemplateLibrary>().Get(name);
        if (!tmpl) {
            ctx.Error("template \"" + name + "\" cannot be loaded: " + world->Sub<TemplateLibrary>().lastError());
            return nullptr;
        }
        return pickComponent(tmpl);
    }
    Asset* a = world->Sub<AssetLibrary>().Get(name);
    if (!a) {
        ctx.Error("asset \"" + name + "\" cannot be loaded: " + world->Sub<AssetLibrary>().lastError());
        return nullptr;
    }
    return a;
}

// The reverse of ResolveReference. A component is written as the path of its object, without its
// type; on reading, the type of the field picks the component, so of two with the same type the
// first comes back. An empty string means there is no target or no text can name it.
std::string ReferenceText(const Object* target, const SaveContext& ctx)
{
    if (auto* a = dynamic_cast<const Asset*>(target)) return "@" + a->assetName;
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        if (auto* c = dynamic_cast<const Component*>(target)) go = &c->gameObject();
    }
    if (!go) return "";
    if (ctx.treeRoot && go->transform().IsChildOf(ctx.treeRoot->transform())) {
        std::string path;
        // Climbs from the target and puts each name in front, stopping below the root: for Handle
        // under Lid under the root, path goes from "Handle" to "Lid/Handle", and the text is
        // "#Lid/Handle".
        for (const Transform* t = &go->transform(); t && t != &ctx.treeRoot->transform(); t = t->parent())
            path = t->gameObject().name + (path.empty() ? "" : "/" + path);
        return "#" + path;
    }
    // Only the root of a template has a name, so an object deeper inside one gives an empty text.
    std::string tn = go->world().Sub<TemplateLibrary>().NameOf(*go);
    return tn.empty() ? "" : "@" + tn;
}

} // namespace detail

// ---- libraries --------------------------------------------------------------------------------

GameObject* TemplateLibrary::Get(const std::string& name)
{
    // The map holds plain pointers to objects that can be destroyed elsewhere. An entry whose
    // object is pending destruction is dropped, and the template is loaded again below.
    if (auto it = loaded_.find(name); it != loaded_.end()) {
        if (it->second && !it->second->destroyPending()) return it->second;
        loaded_.erase(it);
    }
    // lastError_ is set again because another name may have failed since, and callers put it in
    // their own message.
    if (auto it = failed_.find(name); it != failed_.end()) {
        lastError_ = it->second;
        return nullptr;
    }
    std::string path = world_.contentDir() + "/" + name + ".json";
    Json doc;
    std::string error;
    if (!ReadJsonFile(path, doc, error)) {
        failed_[name] = lastError_ = error;
        Log::Error(error);
        return nullptr;
    }
    LoadContext ctx(&world_, path);
    return Add(name, doc, ctx);
}

// Builds the tree under the library root and enters it in the cache only when it has no errors.
// The name stays on loading_ during the read, so that ReadNode can see a template that contains
// itself.
GameObject* TemplateLibrary::Add(const std::string& name, const Json& doc, LoadContext& ctx)
{
    loading_.push_back(name);
    std::vector<std::string>* prevStack = ctx.loadingStack;
    ctx.loadingStack = &loading_;
    GameObject* root = nullptr;
    {
        // The scope covers the whole read, fixups included, so the batch ends on a finished tree.
        World::AwakeBatch batch(world_);
        root = ReadObjectTree(world_, doc, ctx, &world_.libraryRoot().transform(), nullptr);
    }
    // ctx belongs to the caller, so its earlier stack is restored whatever the outcome.
    ctx.loadingStack = prevStack;
    loading_.pop_back();
    if (!ctx.ok() || !root) {
        // A broken template is refused whole: half a level is worse than none.
        if (root) world_.Destroy(root);
        // A missing root does not always come with an error in ctx; the fallback text keeps the
        // stored message from being empty.
        std::string summary = ctx.ok() ? ctx.file() + ": not an object tree" : ctx.Summary();
        if (!summary.empty() && summary.back() == '\n') summary.pop_back();
        failed_[name] = lastError_ = summary;
        Log::Error("template \"" + name + "\" refused:\n" + summary);
        return nullptr;
    }
    loaded_[name] = root;
    return root;
}

// Puts an object built in code in the cache, in place of any earlier entry of that name, which is
// not destroyed here. The old failure is erased because Get would return it once this object has
// been destroyed and its entry dropped.
void TemplateLibrary::AddObject(const std::string& name, GameObject& root)
{
    root.transform().SetParent(&world_.libraryRoot().transform(), false);
    loaded_[name] = &root;
    failed_.erase(name);
}

// Compares addresses, so a copy made with Instantiate has no name.
std::string TemplateLibrary::NameOf(const GameObject& root) const
{
    for (auto& [n, g] : loaded_)
        if (g == &root) return n;
    return "";
}

namespace {
// A static inside a function is built on first use, so providers can be registered from the static
// initializers of other files, whatever order those run in.
std::vector<std::pair<std::string, AssetLibrary::Provider>>& Providers()
{
    static std::vector<std::pair<std::string, AssetLibrary::Provider>> p;
    return p;
}
} // namespace

// The list is shared by all worlds, and Get tries the prefixes in the order they were registered.
void AssetLibrary::RegisterProvider(std::string prefix, Provider provider) { Providers().emplace_back(std::move(prefix), std::move(provider)); }

// Looks in the cache, then among the failures, then asks the providers, and reads a file last.
Asset* AssetLibrary::Get(const std::string& name)
{
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    if (auto it = failed_.find(name); it != failed_.end()) {
        lastError_ = it->second;
        return nullptr;
    }
    std::string error;
    for (auto& [prefix, provider] : Providers()) {
        // A provider has three answers: an asset, which is cached; null with an error, which ends
        // the search and is remembered; or null without one, which passes the name on to the next
        // matching provider and at last to the file.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (std::unique_ptr<Asset> made = provider(world_, name, error)) return Add(name, std::move(made));
        if (!error.empty()) {
            failed_[name] = lastError_ = error;
            Log::Error(error);
            return nullptr;
        }
    }
    std::string path = world_.contentDir() + "/" + name + ".json";
    Json doc;
    if (!ReadJsonFile(path, doc, error)) {
        failed_[name] = lastError_ = error;
        Log::Error(error);
        return nullptr;
    }
    LoadContext ctx(&world_, path);
    return Add(name, doc, ctx);
}

Asset* AssetLibrary::Add(const std::string& name, const Json& doc, LoadContext& ctx)
{
    std::unique_ptr<Object> obj;
    const TypeInfo* info = nullptr;
    if (CheckFormat(doc, ctx)) {
        if (!doc.contains("type") || !doc["type"].is_string()) {
            PathScope s(ctx, "type");
            ctx.Expected("the asset's type name", doc.contains("type") ? doc["type"] : Json());
        } else {
            info = TypeRegistry::Find(doc["type"].get<std::string>());
            // info is cleared after the error because a type found with the wrong kind would
            // otherwise go on to the creation step below, where it may have no createAsset to
            // call.
            if (!info || info->kind != TypeKind::Asset || !info->createAsset) {
                PathScope s(ctx, "type");
                ctx.Error("unknown asset type \"" + doc["type"].get<std::string>() + "\"");
                info = nullptr;
            }
        }
    }
    if (info) {
        obj = info->createAsset();
        // Registered before its fields are read, so an asset naming itself does not loop.
        auto* asset = dynamic_cast<Asset*>(obj.get());
        asset->assetName = name;
        ReadFields(*info, obj.get(), doc, ctx, false);
    }
    // One bad field refuses the whole asset. obj still owns it at this point and frees it on
    // return.
    if (!ctx.ok() || !obj) {
        std::string summary = ctx.Summary();
        if (!summary.empty() && summary.back() == '\n') summary.pop_back();
        failed_[name] = lastError_ = summary;
        Log::Error("asset \"" + name + "\" refused:\n" + summary);
        return nullptr;
    }
    // Ownership moves to the map; the caller gets a borrowed pointer that lasts as long as the
    // entry.
    auto* asset = static_cast<Asset*>(obj.release());
    loaded_[name] = std::unique_ptr<Asset>(asset);
    return asset;
}

// Takes a finished asset, which must not be null. If the name is taken, the earlier asset is
// destroyed, so no pointer to it may still be in use.
Asset* AssetLibrary::Add(const std::string& name, std::unique_ptr<Asset> asset)
{
    asset->assetName = name;
    Asset* raw = asset.get();
    loaded_[name] = std::move(asset);
    failed_.erase(name);
    return raw;
}

// ---- copying ----------------------------------------------------------------------------------

namespace {

// First pass of a copy: creates the objects and components and notes in ctx.map which copy belongs
// to which source. Field values wait for the second pass, which works through `pairs`. Anything
// pending destruction is left out, and an unregistered component is logged and skipped while the
// rest is copied.
GameObject* CopyTree(World& world, const GameObject& src, Transform* parent, CopyContext& ctx,
                     std::vector<std::pair<const Component*, Component*>>& pairs)
{
    GameObject* go = world.CreateObject(src.name, parent);
    go->tag = src.tag;
    go->layer = src.layer;
    if (!src.activeSelf()) go->SetActive(false);
    Transform& t = go->transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    ctx.map[&src] = go;
    for (auto& c : src.components()) {
        if (c->destroyPending()) continue;
        const TypeInfo* info = TypeRegistry::Find(typeid(*c));
        if (!info || !info->createComponent) {
            Log::Error("cannot copy component " + std::string(typeid(*c).name()) + " of \"" + src.name + "\": its type is not registered");
            continue;
        }
        std::unique_ptr<Component> copy = info->createComponent();
        // Set before the component is attached, so it arrives on the object already enabled or
        // disabled like its source.
        copy->SetEnabled(c->enabled());
        Component* raw = go->AddComponent(std::move(copy));
        ctx.map[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (Transform* ch : src.transform().children()) {
        if (ch->gameObject().destroyPending()) continue;
        CopyTree(world, ch->gameObject(), &t, ctx, pairs);
    }
    return go;
}

} // namespace

namespace {
// The batch stays open until the fields are copied, so it does not end on components that still
// hold their defaults.
GameObject* InstantiateTree(const GameObject& original, Transform* parent, const Vector3* position, const Quaternion* rotation)
{
    World& world = original.world();
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = nullptr;
    {
        World::AwakeBatch batch(world);
        root = CopyTree(world, original, parent, ctx, pairs);
        // Set after parenting, in place of the local values CopyTree copied. A null pointer keeps
        // those.
        if (position) root->transform().SetPosition(*position);
        if (rotation) root->transform().SetRotation(*rotation);
        // The copy is live even when its template sits under the library's inactive root.
        for (auto& [src, dst] : pairs) {
            // Never null here, as CopyTree adds only registered types to `pairs`. This pass needs
            // the full map: a component on the root may refer to an object deep in the tree, whose
            // copy has to exist first.
            const TypeInfo* info = TypeRegistry::Find(typeid(*src));
            info->ForEachField([&](const FieldBase& f) { f.Copy(static_cast<Object*>(dst), static_cast<const Object*>(src), ctx); });
        }
    }
    return root;
}
} // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) { return InstantiateTree(original, parent, nullptr, nullptr); }

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    return InstantiateTree(original, parent, &position, &rotation);
}

namespace detail {
// Copies the whole object that holds the component, children included, and returns the matching
// component of the copy. The rotation counts only when a position is given.
Component* InstantiateComponent(const Component& original, const Vector3* position, const Quaternion* rotation, Transform* parent)
{
    const GameObject& src = original.gameObject();
    GameObject* copy = position ? Instantiate(src, *position, rotation ? *rotation : kIdentityRotation, parent) : Instantiate(src, parent);
    if (!copy) return nullptr;
    // The nth component of its type on the original is the nth of that type on the copy.
    size_t nth = 0;
    // With [Rigidbody, Light, Rigidbody] and the last one as original, nth becomes 1. On the copy
    // the first Rigidbody lowers it to 0 and the second is returned; Light does not touch it,
    // because the type is tested first.
    for (auto& c : src.components()) {
        if (c.get() == &original) break;
        if (typeid(*c) == typeid(original)) ++nth;
    }
    for (auto& c : copy->components())
        if (typeid(*c) == typeid(original) && nth-- == 0) return c.get();
    return nullptr;
}
} // namespace detail

// ---- scene files ------------------------------------------------------------------------------

namespace {
// The constructor of the global object below sets both hooks during static initialization. The
// probe checks that a scene can be read without building anything; the loader reads the file again
// and creates its objects.
struct SceneFileHookInstaller {
    SceneFileHookInstaller()
    {
        World::SetSceneProbeHook([](World& world, const std::string& name, std::string& error) {
            std::string path = world.contentDir() + "/scenes/" + name + ".json";
            std::error_code ec;
            // With an error code, exists does not throw; a path that cannot be examined counts as
            // a missing scene.
            if (!std::filesystem::exists(path, ec)) {
                error = "no scene named \"" + name + "\" (no " + path + ")";
                return false;
            }
            Json doc;
            if (!ReadJsonFile(path, doc, error)) return false;
            LoadContext ctx(&world, path);
            if (!CheckFormat(doc, ctx) || !doc.contains("objects") || !doc["objects"].is_array()) {
                // ctx is still ok only if the format passed, so the missing list is the problem.
                // After a format error this second message would mislead.
                if (ctx.ok()) ctx.Error("a scene file needs \"objects\": [...]");
                error = ctx.Summary();
                if (!error.empty() && error.back() == '\n') error.pop_back();
                return false;
            }
            return true;
        });
        World::SetSceneLoaderHook([](World& world, Scene& scene, const std::string& name, std::string& error) {
            std::string path = world.contentDir() + "/scenes/" + name + ".json";
            Json doc;
            if (!ReadJsonFile(path, doc, error)) return false;
            LoadContext ctx(&world, path);
            if (!CheckFormat(doc, ctx) || !doc.contains("objects") || !doc["objects"].is_array()) {
                if (ctx.ok()) ctx.Error("a scene file needs \"objects\": [...]");
                error = ctx.Summary();
                return false;
            }
            PathScope s(ctx, "objects");
            // All objects share ctx, so one log message lists the problems of the whole scene,
            // each under its index.
            for (size_t i = 0; i < doc["objects"].size(); ++i) {
                PathScope si(ctx, i);
                ReadObjectTree(world, doc["objects"][i], ctx, nullptr, &scene);
            }
            if (!ctx.ok()) {
                // Report, and keep what did load: a scene with a broken object still runs.
                Log::Error("scene \"" + name + "\" has problems:\n" + ctx.Summary());
            }
            return true;
        });
    }
} gSceneFileHookInstaller;
} // namespace

} // namespace gh
