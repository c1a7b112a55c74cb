// The controller of the level scene "Main": copies the level the game core chose, gives it its theme,
// dresses the hand, sets `Start`, lets the gun work only while a level can be played, and moves on
// after a win or a fail. The screens of each state join it later; until then a tap on the won level
// goes on to the next one and a tap on the failed level plays it again.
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
    // Seconds after a win or a fail before a tap moves on.
    float tapDelaySeconds = 1.0f;
    // Moves on by itself this long after a win or a fail; < 0: only on a tap.
    float autoAdvanceSeconds = -1;

    void Start() override;
    void Update() override;
    void onState();

private:
    float stateTime_ = 0;
    bool leaving_ = false;
};

} // namespace gh::game
