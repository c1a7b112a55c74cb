/*
 * Keeps building parts frozen until something loosens them, after which Loosen makes them free,
 * grabbable bodies. Three ways lead there: a strong enough collision, a direct ActivatePart call,
 * and the timed check in Update for parts with autoFallDetection. isActivated is not cleared here,
 * and once set it stops both the check and the collision handling.
 */
#include "game/play/DemolishBuildingPart.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/play/Enemy.h"
#include "game/play/Grabbable.h"

namespace gh::game {

GH_REFLECT(DemolishBuildingPart)
{
    t.Field("rb", &DemolishBuildingPart::rb);
    t.Field("isActivated", &DemolishBuildingPart::isActivated);
    t.Field("activationForce", &DemolishBuildingPart::activationForce);
    t.Field("autoFallDetection", &DemolishBuildingPart::autoFallDetection);
    t.Field("nextCheckTime", &DemolishBuildingPart::nextCheckTime);
    t.Field("coll", &DemolishBuildingPart::coll);
    t.Method("ActivatePart", &DemolishBuildingPart::ActivatePart);
}

namespace {
// Loose from now on: a physics body the gun can take.
void Loosen(DemolishBuildingPart& part)
{
    part.isActivated = true;
    if (part.rb) {
        part.rb->isKinematic = false;
        // A body asleep would hang in the air although no longer kinematic.
        part.rb->WakeUp();
    }
    GameObject& o = part.gameObject();
    if (!o.GetComponent<Grabbable>()) o.AddComponent<Grabbable>();
    o.tag = "CanGrab";
}
} // namespace

void DemolishBuildingPart::Awake()
{
    rb = gameObject().GetComponent<Rigidbody>();
    if (rb) rb->isKinematic = true;
    // Spread the parts' checks so a building does not probe all at once.
    if (autoFallDetection) nextCheckTime = time().time + 0.5f + world().random.Range(0.1f, 1.0f);
    coll = gameObject().GetComponent<Collider>();
}

// The building is the grandparent, or the parent if there is none above it; a part without a
// parent gets 0, so Update never drops it.
int DemolishBuildingPart::LoosenedNeighbours() const
{
    const Transform* parent = transform().parent();
    const Transform* building = parent ? parent->parent() : nullptr;
    if (!building) building = parent;
    if (!building) return 0;
    int n = 0;
    for (DemolishBuildingPart* p : building->gameObject().GetComponentsInChildren<DemolishBuildingPart>(false))
        if (p->isActivated) ++n;
    return n;
}

bool DemolishBuildingPart::Supported() const
{
    // Without a collider the probe starts at the part's own position.
    float halfHeight = coll ? coll->bounds().extents.y : 0.0f;
    Vector3 from = transform().position() - Vector3(0, halfHeight, 0);
    // The probe starts on the part's own bottom face: its own collider does not count as support.
    for (const RaycastHit& hit : Physics::RaycastAll(world(), Ray(from, Vec3::down), kProbeLength))
        if (hit.collider && hit.collider != coll.get() && !hit.collider->isTrigger) return true;
    return false;
}

void DemolishBuildingPart::Update()
{
    if (isActivated || !autoFallDetection || time().time <= nextCheckTime) return;
    // The part asking is not yet loose, so two others must be. The count comes first and spares
    // the ray probe while the building is whole.
    if (LoosenedNeighbours() >= 2 && !Supported()) ActivatePart();
    nextCheckTime = time().time + kCheckInterval;
}

void DemolishBuildingPart::ActivatePart() { Loosen(*this); }

void DemolishBuildingPart::OnCollisionEnter(const Collision& collision)
{
    if (isActivated) return;
    GameObject* other = collision.gameObject;
    Log::Info("Demolish part collision");
    Log::Info("COLLISIOM" + (other ? other->name : std::string("(none)")));
    if (!other) return;
    // Walking enemies bump into buildings harmlessly, and falling debris does not topple further parts.
    if (auto* enemy = other->GetComponent<Enemy>(); enemy && !enemy->HasBeenGrabbed()) return;
    auto* otherPart = other->GetComponent<DemolishBuildingPart>();
    if (otherPart) {
        auto* g = other->GetComponent<Grabbable>();
        if (g && !g->HasBeenGrabbed()) return;
    }
    // activationForce is compared with a speed: at the default 0.1, a blow at 0.05 leaves the part
    // standing.
    if (Magnitude(collision.relativeVelocity) < activationForce) return;
    Loosen(*this);
    // A hit by another part loosens this one without a push; the contact is needed for the
    // direction.
    if (otherPart || !rb || collision.contacts.empty()) return;
    // Points from the contact through the part's position: struck at x = -1 from it, the part is
    // pushed towards +x.
    Vector3 away = -Normalized(collision.contacts[0].point - transform().position());
    float push = other->GetComponent<KillInstantly>() ? 20.0f : 10.0f;
    rb->AddForce(push * away, ForceMode::Impulse);
}

} // namespace gh::game
