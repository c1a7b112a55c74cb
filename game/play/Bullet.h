// A bullet flies in a straight line at the player's chest; the gravity gun can catch it and throw it back.
#pragma once
#include "game/play/Grabbable.h"

namespace gh {
class Camera;
class Rigidbody;
class World;
} // namespace gh

namespace gh::game {

class Bullet : public Grabbable {
public:
    static constexpr int32_t BULLET_DAMAGE = 100;

    float Speed = 10;
    float MaxLifeSeconds = 2;
    bool AlwaysMiss = false;
    bool isHit = false;
    float startTime = 0;
    Ref<Rigidbody> body;
    Ref<Camera> mainCamera;

    void Start() override;
    void FixedUpdate() override;
    void OnGrab() override;

    // Where a bullet aims: around the camera, a little low; `AlwaysMiss` keeps it off the player.
    static Vector3 AimPoint(const Vector3& cameraPosition, float randomX, float randomY, bool alwaysMiss);

protected:
    void OnImpact(const Collision& collision) override;

private:
    void StopFlying();
};

} // namespace gh::game
