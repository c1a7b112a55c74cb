/*
 * Hands the cloth of the net the sphere of whatever the gravity gun has just grabbed. BasketHoop
 * listens to the pointer's OnGrab and passes its target to NetFollows, which BasketChallengeScene
 * calls too, though for enemies only.
 */
#include "game/challenge/BasketHoop.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/play/GravityGunPointer.h"

namespace gh::game {

GH_REFLECT(BasketHoop)
{
    t.Field("playerGravityPointer", &BasketHoop::playerGravityPointer);
    t.Field("netCloth", &BasketHoop::netCloth);
}

bool NetFollows(Cloth& net, GameObject& held)
{
    SphereCollider* sphere = held.GetComponentInChildren<SphereCollider>();
    // Without a sphere the net keeps the collider from the previous grab.
    if (!sphere) return false;
    ClothSphereColliderPair pair;
    pair.first = sphere;
    // Assigning the whole list drops the earlier body, so pairs do not build up from grab to grab.
    net.sphereColliders = {pair};
    return true;
}

void BasketHoop::Start()
{
    world().Sub<Input>().simulateMouseWithTouches = true;
    if (!playerGravityPointer) playerGravityPointer = world().FindObjectOfType<GravityGunPointer>();
    if (playerGravityPointer) playerGravityPointer->OnGrab.AddListener(this, [this] { OnGrab(); });
}

void BasketHoop::OnGrab()
{
    Log::Info("GRAB!");
    if (!playerGravityPointer || !playerGravityPointer->target || !netCloth) return;
    NetFollows(*netCloth, *playerGravityPointer->target);
}

} // namespace gh::game
