// A headless level for play tests: the game core, the player rig with its gun and camera, a roof to
// stand on, and helpers to place enemies and props and to drive the pointer through the real input.
#pragma once
#include "game/core/CoreTestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Templates.h"
#include "engine/render/Camera.h"
#include "game/play/Enemy.h"
#include "game/play/GravityGunPointer.h"
#include "game/play/Player.h"

namespace gh::game::test {

class PlayWorld {
public:
    CoreWorld core;
    GameManager* gm = nullptr;
    Player* player = nullptr;
    GravityGunPointer* gun = nullptr;
    Camera* cam = nullptr;
    std::shared_ptr<LiveInputSource> pointer = std::make_shared<LiveInputSource>();
    Vector2 pointerAt{360, 640};

    // `localeJson`: the text table the screens show ("text/locale.json"); none by default.
    explicit PlayWorld(bool withRoof = true, const std::string& localeJson = {})
    {
        gm = core.CreateCore([&](GameManager& g) {
            g.showAds = false;
            g.localeJson = localeJson;
        });
        world().Sub<Input>().SetSource(pointer);
        GameObject* rig = Place("templates/player/player_rig", Vec3::zero);
        player = rig ? rig->GetComponent<Player>() : nullptr;
        gun = rig ? rig->GetComponentInChildren<GravityGunPointer>() : nullptr;
        if (withRoof) {
            Place("templates/kit/player_roof", {0, 0, -5});
            Place("templates/kit/roof_long", {0, 0, 5});
        }
        Frames(2);
        cam = Camera::main(world());
        gm->SetState(State::Playing);
    }

    World& world() { return *core.world; }

    GameObject* Place(const std::string& templateName, Vector3 at, Transform* parent = nullptr)
    {
        GameObject* t = world().Sub<TemplateLibrary>().Get(templateName);
        return t ? Instantiate(*t, at, kIdentityRotation, parent) : nullptr;
    }
    Enemy* PlaceEnemy(Vector3 at, const std::string& kind = "enemy_melee", Transform* parent = nullptr)
    {
        GameObject* o = Place("templates/enemies/" + kind, at, parent);
        return o ? o->GetComponent<Enemy>() : nullptr;
    }

    // Screen point of a world point as the main camera sees it.
    Vector2 ScreenOf(Vector3 p) const
    {
        Vector3 s = cam->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    void Press(Vector2 at)
    {
        pointerAt = at;
        pointer->Push(PlatformEvent::MouseMove(at));
        pointer->Push(PlatformEvent::MouseDown(0, at));
    }
    void MoveTo(Vector2 at)
    {
        pointerAt = at;
        pointer->Push(PlatformEvent::MouseMove(at));
    }
    void Release() { pointer->Push(PlatformEvent::MouseUp(0, pointerAt)); }

    void Frames(int n) { world().RunFrames(n); }
    // Runs frames until `n` physics steps have run (a frame may run none).
    void FixedSteps(int n)
    {
        for (int i = 0; i < n; ++i) {
            float before = world().time.fixedTime;
            for (int guard = 0; guard < 10 && world().time.fixedTime == before; ++guard) world().Frame(1.0f / 60.0f);
        }
    }
    void Seconds(float s) { world().RunFor(s); }
    // Runs frames until `done` holds or `maxSeconds` of game time pass; true when it held.
    template <class F>
    bool RunUntil(F done, float maxSeconds = 10)
    {
        float end = world().time.time + maxSeconds;
        while (world().time.time < end) {
            if (done()) return true;
            world().Frame(1.0f / 60.0f);
        }
        return done();
    }
    bool Arrived() const
    {
        return gun->HeldArrived();
    }
};

// A collision as the physics step reports it: `other` hitting at `speed` along `direction`.
inline Collision Impact(GameObject* other, float speed, Vector3 direction = Vector3(0, 0, 1))
{
    Collision c;
    c.gameObject = other;
    c.relativeVelocity = direction * speed;
    return c;
}

} // namespace gh::game::test
