// The object that holds one in-world advert unit. It hides itself for the rest of the scene when
// adverts or in-world units are off, and falls back to a plain material when no advert could be
// put on its unit. `InGameMenuAd` is the start screen's panel, whose back shows once an advert is up.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace gh {
class Material;
}

namespace gh::game {

class InWorldAdUnit;

class InGameAd : public Component {
public:
    Ref<Material> defaultMaterial;
    Ref<InWorldAdUnit> gameUnit;
    Ref<Material> startMaterial;

    void Start() override;
    void Update() override;
    virtual void OnActivateFail();
    virtual void OnActivate();
};

class InGameMenuAd : public InGameAd {
public:
    Ref<GameObject> backObject;

    void Start() override;
    void OnActivate() override;
};

// The in-world advert object for a unit that was reported: the unit's own or its nearest parent's.
InGameAd* InGameAdOf(GameObject& unit);

} // namespace gh::game
