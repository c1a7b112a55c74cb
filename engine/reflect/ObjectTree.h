// Object trees as JSON: reading a template or scene object into live objects, and writing one back.
//
// An object is {"name", "tag", "layer", "active", "position", "rotation", "scale",
// "components": [{"type": "Rigidbody", "mass": 2}, ...], "children": [<object>, ...]}; a child may instead
// be {"template": "templates/nail", <overrides>}: a placed template that writes only what differs, its
// "components" overriding by type (the n-th entry of a type the n-th component of it) and
// "overrides": {"Head/Tip": {...}} reaching any descendant, nested templates' included, by child path.
#pragma once
#include "engine/reflect/Context.h"
#include "engine/reflect/JsonReader.h"

namespace gh {

class World;
class GameObject;
class Transform;
class Scene;
struct TypeInfo;

inline constexpr int kContentFormatVersion = 1;

// Builds an object tree from JSON under `parent` (or as a root of `scene`). Objects are created inside
// an awake batch owned by the caller. Returns the root, or null when the document is unusable; every
// problem found is recorded in `ctx`.
GameObject* ReadObjectTree(World& world, const Json& doc, LoadContext& ctx, Transform* parent, Scene* scene);
// Writes an object tree in the same format (fields at their values; references inside as "#path").
Json WriteObjectTree(const GameObject& root);
// Reads every field of `info` that `j` names into `object`; unknown keys are reported.
void ReadFields(const TypeInfo& info, void* object, const Json& j, LoadContext& ctx, bool isComponent);
// Checks the "format" key: missing or older is accepted, newer is refused.
bool CheckFormat(const Json& doc, LoadContext& ctx);

} // namespace gh
