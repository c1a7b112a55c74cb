// The reflected types of engine/physics/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_DECLARE_TYPE(BoxCollider)
GH_DECLARE_TYPE(BoxCollider2D)
GH_DECLARE_TYPE(CapsuleCollider)
GH_DECLARE_TYPE(CharacterJoint)
GH_DECLARE_TYPE(CircleCollider2D)
GH_DECLARE_TYPE(Cloth)
GH_DECLARE_TYPE(ClothSphereColliderPair)
GH_DECLARE_TYPE(Collider)
GH_DECLARE_TYPE(Collider2D)
GH_DECLARE_TYPE(FixedJoint)
GH_DECLARE_TYPE(HingeJoint)
GH_DECLARE_TYPE(Joint)
GH_DECLARE_TYPE(JointLimits)
GH_DECLARE_TYPE(JointMotor)
GH_DECLARE_TYPE(MeshCollider)
GH_DECLARE_TYPE(PhysicMaterial)
GH_DECLARE_TYPE(PolygonCollider2D)
GH_DECLARE_TYPE(RagdollSettler)
GH_DECLARE_TYPE(Rigidbody)
GH_DECLARE_TYPE(SoftJointLimit)
GH_DECLARE_TYPE(SphereCollider)

void RegisterPhysicsTypes()
{
    RegisterBoxColliderType();
    RegisterBoxCollider2DType();
    RegisterCapsuleColliderType();
    RegisterCharacterJointType();
    RegisterCircleCollider2DType();
    RegisterClothType();
    RegisterClothSphereColliderPairType();
    RegisterColliderType();
    RegisterCollider2DType();
    RegisterFixedJointType();
    RegisterHingeJointType();
    RegisterJointType();
    RegisterJointLimitsType();
    RegisterJointMotorType();
    RegisterMeshColliderType();
    RegisterPhysicMaterialType();
    RegisterPolygonCollider2DType();
    RegisterRagdollSettlerType();
    RegisterRigidbodyType();
    RegisterSoftJointLimitType();
    RegisterSphereColliderType();
}

} // namespace gh
