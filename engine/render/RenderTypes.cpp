// The reflected types of engine/render/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

// These declarations let the function below call the registration functions without including the
// component headers. Each name must appear both here and as a call below, so a new type needs two
// additions.
GH_DECLARE_TYPE(Camera)
GH_DECLARE_TYPE(ImageQuad)
GH_DECLARE_TYPE(Light)
GH_DECLARE_TYPE(Material)
GH_DECLARE_TYPE(MeshFilter)
GH_DECLARE_TYPE(MeshRenderer)
GH_DECLARE_TYPE(Outline)
GH_DECLARE_TYPE(ParticleBurst)
GH_DECLARE_TYPE(ParticleSystem)
GH_DECLARE_TYPE(ProceduralMesh)
GH_DECLARE_TYPE(Rect)
GH_DECLARE_TYPE(Renderer)
GH_DECLARE_TYPE(Shape)
GH_DECLARE_TYPE(ShapeDisc)
GH_DECLARE_TYPE(ShapeGroup)
GH_DECLARE_TYPE(ShapeLine)
GH_DECLARE_TYPE(ShapePolygon)
GH_DECLARE_TYPE(ShapeQuad)
GH_DECLARE_TYPE(ShapeRectangle)
GH_DECLARE_TYPE(ShapeRegularPolygon)
GH_DECLARE_TYPE(SkinnedMeshRenderer)
GH_DECLARE_TYPE(TextRenderer)
GH_DECLARE_TYPE(TrailRenderer)

void RegisterRenderTypes()
{
    // The calls run in alphabetical order, not by inheritance: MeshRenderer is registered before
    // its base, Renderer.
    RegisterCameraType();
    RegisterImageQuadType();
    RegisterLightType();
    RegisterMaterialType();
    RegisterMeshFilterType();
    RegisterMeshRendererType();
    RegisterOutlineType();
    // Not a component but a plain record, registered because the bursts field of ParticleSystem is
    // a list of them.
    RegisterParticleBurstType();
    RegisterParticleSystemType();
    RegisterProceduralMeshType();
    RegisterRectType();
    RegisterRendererType();
    RegisterShapeType();
    RegisterShapeDiscType();
    RegisterShapeGroupType();
    RegisterShapeLineType();
    RegisterShapePolygonType();
    RegisterShapeQuadType();
    RegisterShapeRectangleType();
    RegisterShapeRegularPolygonType();
    RegisterSkinnedMeshRendererType();
    RegisterTextRendererType();
    RegisterTrailRendererType();
}

} // namespace gh
