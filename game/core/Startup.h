// The two start-up scenes before the first "Main": the splash (`Preloader`) moves on to the scene at
// build position 1, the loading scene, whose `Loader` initialises analytics, waits up to 5 s for the
// remote values (so the game core, created with "Main", sees them), connects attribution, and lets the
// already loading "Main" open once it has been on screen for `minTimeSeconds`.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include <memory>

namespace gh {
struct AsyncOperation;
}

namespace gh::game {

class Preloader : public Component {
public:
    void Start() override;

private:
    Routine Run();
};

class Loader : public Component {
public:
    static constexpr float kRemoteWaitSeconds = 5.0f;

    float minTimeSeconds = 3.0f;
    float startTime = 0;
    bool gotRemoteConfig = false;
    bool readyToStart = false;

    void Start() override;
    void Update() override;

    void onRemoteConfigUpdate();
    void startInit();

    // How far start-up has come, 0..1, for the loading screen.
    float progress() const;

private:
    Routine Loading();

    std::shared_ptr<AsyncOperation> load_;
    bool noAttributionNoted_ = false;
};

} // namespace gh::game
