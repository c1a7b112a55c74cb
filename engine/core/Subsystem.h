// An engine service that takes part in the world's frame (physics, rendering, audio, tweens, input).
#pragma once

namespace gh {

class World;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Lower runs first within each phase.
    virtual int order() const { return 0; }
    virtual void BeginFrame(World&) {}              // before any fixed step: input polling
    virtual void FixedStep(World&, float dt) {}     // after every component's FixedUpdate
    virtual void Update(World&) {}                  // after every component's Update
    virtual void LateUpdate(World&) {}              // after every component's LateUpdate
    virtual void Render(World&) {}
    virtual void EndFrame(World&) {}                // after destruction and scene loads
    virtual void OnSceneUnloading(World&) {}         // before a scene's objects are destroyed
    virtual void OnApplicationPause(World&, bool) {} // the app went to the background (true) or came back
};

} // namespace gh
