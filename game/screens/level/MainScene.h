// The controller of the level scene "Main": copies the level the game core chose, gives it its theme,
// dresses the hand, sets `Start`, lets the gun work only while a level can be played, and moves on
// after a win or a fail. The screens of each state join it later; until then a win moves on to the
// next level by itself and a fail restarts the level after a short pause.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace gh {
class GameObject;
class Light;
} // namespace gh

namespace gh::game {

class GravityGunPointer;
class Player;

class MainScene : public Component {
public:
    Ref<GravityGunPointer> playerGravityPointer;
    Ref<GameObject> cameraRig;
    Ref<Player> player;
    Ref<Light> MainLight;
    Ref<Light> BounceLight;
    // Seconds the won or failed level stays on screen before the next scene loads; < 0: wait for
    // the screens to move on.
    float autoAdvanceSeconds = 2.5f;

    void Start() override;
    void onState();
};

} // namespace gh::game
