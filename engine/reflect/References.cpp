// References in content: "#path" inside the tree being read, "@name" a template or data asset.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/Codecs.h"
#include "engine/reflect/Libraries.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace detail {

// The first character picks the route: # walks down from root, @ asks the world's libraries. With
// neither want flag set, @ looks up a data asset; otherwise it looks up a template.
Object* ResolveReference(const std::string& text, const std::type_info& wanted, bool wantGameObject, bool wantComponent,
                         LoadContext& ctx, GameObject* root)
{
    // Turns the object found into what the field wants. An exact type match is tried over all
    // components before derived types, so a field wanting Door on an object holding SlidingDoor
    // and then Door gets the Door, despite the order.
    auto pickComponent = [&](GameObject* go) -> Object* {
        if (!go) return nullptr;
        if (wantGameObject) return go;
        if (!wantComponent) return nullptr;
        for (auto& c : go->components()) {
            const Component& comp = *c;
            if (typeid(comp) == wanted) return c.get();
        }
        // A base type: any component whose registered type derives from the wanted one.
        const TypeInfo* want = TypeRegistry::Find(wanted);
        for (auto& c : go->components()) {
            const TypeInfo* ti = TypeRegistry::Of(*c);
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
        // A bare "#" names the root itself.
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
    if (wantGameObject || wantComponent) {
        GameObject* tmpl = world->Sub<TemplateLibrary>().Get(name);
        if (!tmpl) {
            ctx.Error("template \"" + name + "\" cannot be loaded: " + world->Sub<TemplateLibrary>().lastError());
            return nullptr;
        }
        // The result points into the library's template, not at a copy of it.
        return pickComponent(tmpl);
    }
    Asset* a = world->Sub<AssetLibrary>().Get(name);
    if (!a) {
        ctx.Error("asset \"" + name + "\" cannot be loaded: " + world->Sub<AssetLibrary>().lastError());
        return nullptr;
    }
    return a;
}

// The reverse of ResolveReference. A null target fails each dynamic_cast and gives an empty
// string.
std::string ReferenceText(const Object* target, const SaveContext& ctx)
{
    if (auto* a = dynamic_cast<const Asset*>(target)) return "@" + a->assetName;
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        // A component is written as the path of its object; its type isn't in the text, so reading
        // back picks the component by the field's wanted type.
        if (auto* c = dynamic_cast<const Component*>(target)) go = &c->gameObject();
    }
    if (!go) return "";
    if (ctx.treeRoot && go->transform().IsChildOf(ctx.treeRoot->transform())) {
        std::string path;
        // Climbs from the target to the root, putting each name in front and leaving out the
        // root's own. With Tip under Head under the root, path grows from "Tip" to "Head/Tip" and
        // the result is "#Head/Tip".
        for (const Transform* t = &go->transform(); t && t != &ctx.treeRoot->transform(); t = t->parent())
            path = t->gameObject().name + (path.empty() ? "" : "/" + path);
        return "#" + path;
    }
    // Outside the tree, only an object the template library can name has a text form; for others
    // the result is empty.
    std::string tn = go->world().Sub<TemplateLibrary>().NameOf(*go);
    return tn.empty() ? "" : "@" + tn;
}

} // namespace detail

} // namespace gh
