/*
 * Builds a library shape from the component's fields and hands it to the object's MeshFilter, when
 * the component awakes and whenever Rebuild() is called.
 */
#include "engine/render/ProceduralMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShapeLibrary.h"

namespace gh {

GH_REFLECT(ProceduralMesh)
{
    t.Field("shape", &ProceduralMesh::shape);
    t.Field("size", &ProceduralMesh::size);
    t.Field("segments", &ProceduralMesh::segments);
}

void ProceduralMesh::Awake() { Rebuild(); }

bool ProceduralMesh::Rebuild()
{
    std::string error;
    MeshPtr mesh = ShapeLibrary::Build(shape, size, error, segments);
    if (!mesh) {
        Log::Error("ProceduralMesh on \"" + gameObject().name + "\": " + error);
        // A failed build returns before touching the object, so an earlier mesh stays in place.
        return false;
    }
    auto* filter = gameObject().GetComponent<MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<MeshFilter>();
    filter->mesh = mesh;
    // Asks for the base type, so an existing renderer of another kind is kept.
    if (!gameObject().GetComponent<Renderer>()) gameObject().AddComponent<MeshRenderer>();
    return true;
}

} // namespace gh
