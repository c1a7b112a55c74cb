// A level's look: background gradients, the two lights, an environment, water and an ambient loop.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/audio/AudioClip.h"
#include "engine/reflect/Asset.h"

namespace gh::game {

class LevelTheme : public Asset {
public:
    Color backColorTop{0, 0, 0, 1};
    Color backColorBottom{0, 0, 0, 1};
    Color AlternativebackColorTop{0, 0, 0, 1};
    Color AlternativebackColorBottom{0, 0, 0, 1};
    Color MainLightColor{1, 1, 1, 1};
    float MainLightIntensity = 1;
    Color BounceLightColor{0, 0, 0, 1};
    float BounceLightIntensity = 1;
    Ref<GameObject> EnvironmentPrefab;
    bool water = false;
    Ref<AudioClip> AmbientSound;
};

} // namespace gh::game
