// Object templates and data assets from content/, and copying templates into a scene.
//
// A template file (content/templates/crate.json) describes one object tree:
//   {"format": 1, "name": "Crate", "tag": "CanGrab", "layer": "Props",
//    "position": [0, 0, 0], "rotation": [0, 45, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Rigidbody", "mass": 2}],
//    "children": [{"name": "Lid", ...},
//                 {"template": "templates/nail", "name": "Nail", "position": [0, 1, 0],
//                  "components": [{"type": "Rigidbody", "mass": 0.1}],   // overrides by type
//                  "overrides": {"Head": {"scale": 2}}}]}                  // overrides by child path
// A data asset file (content/skins/skin_fire.json) is {"format": 1, "type": "HandSkin", <fields>}.
// A scene file (content/scenes/Main.json) is {"format": 1, "objects": [<object>, ...]}.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/Context.h"
#include "engine/reflect/JsonReader.h"
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace gh {

class World;
class GameObject;
class Transform;
class Component;
class Scene;

inline constexpr int kContentFormatVersion = 1;

// Builds an object tree from JSON under `parent` (or as a root of `scene`). Objects are created inside
// an awake batch owned by the caller. Returns the root, or null when the document is unusable; every
// problem found is recorded in `ctx`.
GameObject* ReadObjectTree(World& world, const Json& doc, LoadContext& ctx, Transform* parent, Scene* scene);
// Writes an object tree in the same format (fields at their values; references inside as "#path").
Json WriteObjectTree(const GameObject& root);
// Reads every field of `info` that `j` names into `object`; unknown keys are reported.
void ReadFields(const struct TypeInfo& info, void* object, const Json& j, LoadContext& ctx, bool isComponent);
// Checks the "format" key: missing or older is accepted, newer is refused.
bool CheckFormat(const Json& doc, LoadContext& ctx);

class TemplateLibrary : public Subsystem {
public:
    explicit TemplateLibrary(World& world) : world_(world) {}
    // The template root, loaded on first use from content/<name>.json; null (logged once) when broken.
    GameObject* Get(const std::string& name);
    // Loads a template from a document (tests, generated content).
    GameObject* Add(const std::string& name, const Json& doc, LoadContext& ctx);
    // Keeps an object built in code as a template (it moves under the library's inactive root).
    void AddObject(const std::string& name, GameObject& root);
    // Name a template was loaded under, or "" for objects that are not templates.
    std::string NameOf(const GameObject& root) const;
    const std::string& lastError() const { return lastError_; }

private:
    World& world_;
    std::map<std::string, GameObject*> loaded_;
    std::map<std::string, std::string> failed_;
    std::vector<std::string> loading_;
    std::string lastError_;
};

class AssetLibrary : public Subsystem {
public:
    explicit AssetLibrary(World& world) : world_(world) {}
    // The asset loaded on first use from content/<name>.json; null (logged once) when broken.
    Asset* Get(const std::string& name);
    template <class T>
    T* Get(const std::string& name) { return dynamic_cast<T*>(Get(name)); }
    Asset* Add(const std::string& name, const Json& doc, LoadContext& ctx);
    // Keeps an asset made in code under a name.
    Asset* Add(const std::string& name, std::unique_ptr<Asset> asset);
    // Assets made by code rather than read from a JSON file: a name starting with `prefix` is first asked
    // of `provider` ("audio/coin" -> a synthesised clip). A null result with an empty error falls back to
    // content/<name>.json; with an error, the asset fails to load with that message.
    using Provider = std::function<std::unique_ptr<Asset>(World&, const std::string& name, std::string& error)>;
    static void RegisterProvider(std::string prefix, Provider provider);
    const std::string& lastError() const { return lastError_; }

private:
    World& world_;
    std::map<std::string, std::unique_ptr<Asset>> loaded_;
    std::map<std::string, std::string> failed_;
    std::string lastError_;
};

// Copies an object tree (a template or any live object) into the scene: every component field is
// copied and references inside the tree point at the copies. The copy is awake when this returns.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Copies the object the component sits on and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& originalComponent, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);

namespace detail {
Component* InstantiateComponent(const Component& original, const Vector3* position, const Quaternion* rotation, Transform* parent);
}

template <class T>
T* Instantiate(const T& originalComponent, Transform* parent)
{
    return static_cast<T*>(detail::InstantiateComponent(originalComponent, nullptr, nullptr, parent));
}
template <class T>
T* Instantiate(const T& originalComponent, const Vector3& position, const Quaternion& rotation, Transform* parent)
{
    return static_cast<T*>(detail::InstantiateComponent(originalComponent, &position, &rotation, parent));
}

} // namespace gh
