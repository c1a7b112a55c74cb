// The meeting point of things that make unlit geometry (text, vector shapes, particles, trails, UI)
// and the renderer that draws it: CPU triangles with colour and an optional image, per frame.
//
// How the renderer draws items, per camera whose culling mask holds the item's layer:
// - Opaque items draw right after the opaque meshes, with depth test and depth write.
// - Alpha and Additive items draw after the transparent meshes, in `sortingOrder` (then in the order
//   collected), with straight (not premultiplied) alpha; `depthTest`/`depthWrite` as given.
// - Faces are not culled: either winding shows. A 1-channel texture is coverage (colour × coverage in
//   alpha), a 4-channel one multiplies the vertex colour; it is uploaded again when `version` changes.
// - Something that should face the viewer (particles, trails) can turn to Camera::main(world).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace gh {

class World;

struct DrawVertex {
    Vector3 position; // in the item's model space
    Vector2 uv;
    Color color;
};

enum class BlendMode { Opaque, Alpha, Additive };

struct DrawItem {
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices; // triangle list
    std::shared_ptr<const Image> texture; // null: plain vertex colour
    Matrix4 model{1.0f};
    BlendMode blend = BlendMode::Alpha;
    bool depthTest = true;
    bool depthWrite = false;
    int sortingOrder = 0;  // higher draws later (on top) among transparent items
    int layer = 0;         // the object layer, for camera culling masks
    // A soft, blended item that writes no depth (smoke, fire) may be drawn at half the resolution when
    // such items cover much of the view: a quarter of the pixels, and the blur does not show on them.
    bool lowResolution = false;
};

class DrawList {
public:
    std::vector<DrawItem> items;
    void Add(DrawItem item) { items.push_back(std::move(item)); }
    void Clear() { items.clear(); }
};

// A component that contributes unlit geometry each frame. It registers itself while enabled.
class Drawable : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Appends this frame's geometry. Called once per rendered frame, after LateUpdate.
    virtual void CollectDraws(DrawList& out) = 0;
};

// Every enabled Drawable of the world, in the order they were enabled.
class DrawableRegistry : public Subsystem {
public:
    explicit DrawableRegistry(World&) {}
    void Add(Drawable& d);
    void Remove(Drawable& d);
    const std::vector<Drawable*>& drawables() const { return drawables_; }
    // Collects the geometry of every active drawable.
    void Collect(DrawList& out) const;

private:
    std::vector<Drawable*> drawables_;
};

} // namespace gh
