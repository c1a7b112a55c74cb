// The hoop's net follows what the gun holds: on every grab, the held object's sphere becomes the one
// collider the net's cloth gives way to, so the net bulges round the body coming through it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace gh {
class Cloth;
class GameObject;
} // namespace gh

namespace gh::game {

class GravityGunPointer;

class BasketHoop : public Component {
public:
    Ref<GravityGunPointer> playerGravityPointer;
    Ref<Cloth> netCloth;

    void Start() override;
    void OnGrab();
};

// Makes `held`'s sphere collider (on it or below it) the net's one collider; false when it has none.
bool NetFollows(Cloth& net, GameObject& held);

} // namespace gh::game
