// How a surface looks: colour (multiplied by the mesh's vertex colours), an optional texture, emission,
// transparency and whether lights touch it. A data asset ("@materials/crate_wood") or made in code.
#pragma once
#include "engine/core/Math.h"
#include "engine/reflect/Asset.h"
#include "engine/render/DrawList.h"
#include <memory>
#include <string>

namespace gh {

class World;

enum class RenderMode { Opaque, Transparent, Additive };

class Material : public Asset {
public:
    Color color{1.0f};
    Color emission{0.0f};        // added after lighting; HDR values above 1 read as a glow
    RenderMode renderMode = RenderMode::Opaque;
    bool unlit = false;
    bool doubleSided = false;
    float smoothness = 0.0f;     // a touch of rim/specular on the stylised shading
    std::shared_ptr<const Image> texture;

    bool transparent() const { return renderMode != RenderMode::Opaque || color.a < 0.999f; }
    // A new material kept by the world's asset library under `name`.
    static Material* Create(World& world, const std::string& name, const Color& color = Color(1.0f));
    // A copy that belongs to the caller (per-renderer instances).
    std::unique_ptr<Material> Clone() const;
};

} // namespace gh
