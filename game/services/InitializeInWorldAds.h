// A scene's start-up of the in-world advertising service: the camera that sees the scene's units
// (the main camera unless one is set), and a start with the service's own stored settings.
#pragma once
#include "engine/core/Component.h"

namespace gh {
class Camera;
}

namespace gh::game {

class InitializeInWorldAds : public Component {
public:
    Ref<Camera> GameCamera;
    void Start() override;
};

} // namespace gh::game
