// The local in-world advert source: it fills every registered unit that its camera can see with a
// poster made by our own code and reports views once a unit stayed on screen for its view time. A
// key that is set but malformed (the service's keys are 88 characters of base64) makes every
// activation fail, as a refused key would.
#pragma once
#include "engine/core/Object.h"
#include "game/services/InWorldAds.h"
#include <string>
#include <vector>

namespace gh {
class World;
}

namespace gh::game {

class InWorldAdUnit;

class LocalInWorldAds final : public IInWorldAds {
public:
    explicit LocalInWorldAds(World& world);

    void Init(const std::string& apiKey, InWorldAdsMode mode, const InWorldAdsUser& user) override;
    void InitFromStoredSettings(const InWorldAdsUser& user) override;
    bool isInitialized() const override { return initialized_; }
    void SetCamera(Camera* camera) override;

    void Register(InWorldAdUnit& unit) override;
    void Unregister(InWorldAdUnit& unit) override;
    // Activations and views; called every frame with the frame's length.
    void Update(float deltaSeconds);

    static bool IsWellFormedKey(const std::string& key);
    int activations() const { return activations_; }

private:
    bool Visible(InWorldAdUnit& unit) const;
    void Activate(InWorldAdUnit& unit);

    World& world_;
    bool initialized_ = false;
    bool keyRefused_ = false;
    std::string storedKey_;
    Ref<Camera> camera_;
    std::vector<Ref<InWorldAdUnit>> units_;
    int activations_ = 0;
};

} // namespace gh::game
