/*
 * Raises damping on the moving bodies below an object, times how long they stay slow, then
 * switches them to kinematic. OnEnable records each body's settings, FixedUpdate does the timing
 * and calls Freeze, and Release writes the recorded values back. The saved list ties these
 * together: while it is empty, FixedUpdate does nothing.
 */
#include "engine/physics/RagdollSettler.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_REFLECT(RagdollSettler)
{
    t.Field("settleDrag", &RagdollSettler::settleDrag);
    t.Field("settleAngularDrag", &RagdollSettler::settleAngularDrag);
    t.Field("settleSleepThreshold", &RagdollSettler::settleSleepThreshold);
    t.Field("stillSpeed", &RagdollSettler::stillSpeed);
    t.Field("stillSeconds", &RagdollSettler::stillSeconds);
    t.Field("maxSeconds", &RagdollSettler::maxSeconds);
    t.Field("OnSettled", &RagdollSettler::OnSettled);
    t.Method("Freeze", &RagdollSettler::Freeze);
    t.Method("Release", &RagdollSettler::Release);
}

void RagdollSettler::OnEnable()
{
    saved_.clear();
    stillFor_ = 0;
    elapsed_ = 0;
    frozen_ = false;
    for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>()) {
        if (rb->isKinematic) continue; // a dormant or driven body is not part of the pile
        // Save the originals before the lines below raise them. The maximum never lowers a value:
        // a drag of 0.5 stays 0.5 against a settleDrag of 0.2.
        saved_.push_back({rb, rb->drag, rb->angularDrag, rb->sleepThreshold, rb->isKinematic});
        rb->drag = std::max(rb->drag, settleDrag);
        rb->angularDrag = std::max(rb->angularDrag, settleAngularDrag);
        rb->sleepThreshold = std::max(rb->sleepThreshold, settleSleepThreshold);
    }
}

void RagdollSettler::OnDisable() { Release(); }

void RagdollSettler::FixedUpdate()
{
    if (frozen_ || saved_.empty()) return;
    float dt = time().fixedDeltaTime;
    elapsed_ += dt;
    float fastest = 0;
    for (auto& s : saved_)
        if (Rigidbody* rb = s.body.get()) fastest = std::max(fastest, Magnitude(rb->velocity()));
    // One fast step restarts the count, so the slow steps must be consecutive.
    stillFor_ = fastest < stillSpeed ? stillFor_ + dt : 0.0f;
    if (stillFor_ >= stillSeconds || elapsed_ >= maxSeconds) Freeze();
}

void RagdollSettler::Freeze()
{
    if (frozen_) return;
    frozen_ = true;
    for (auto& s : saved_)
        if (Rigidbody* rb = s.body.get()) {
            // Sleep must come first, since it returns early on a kinematic body. SyncSettings then
            // sees the switch and rebuilds the body.
            rb->Sleep();
            rb->isKinematic = true;
            rb->SyncSettings();
        }
    OnSettled.Invoke();
}

void RagdollSettler::Release()
{
    for (auto& s : saved_)
        if (Rigidbody* rb = s.body.get()) {
            rb->drag = s.drag;
            rb->angularDrag = s.angularDrag;
            rb->sleepThreshold = s.sleepThreshold;
            rb->isKinematic = s.isKinematic;
            // WakeUp syncs the restored settings before it activates the body.
            if (frozen_) rb->WakeUp();
        }
    saved_.clear();
    frozen_ = false;
}

} // namespace gh
