// The in-world advertising service: surfaces placed in the 3D world ("units") whose picture it fills
// with an advert. It is started once with a key, told which camera sees the units, and reports each
// unit that was viewed, activated, or could not be activated.
#pragma once
#include "engine/core/EventList.h"
#include <string>

namespace gh {
class Camera;
class GameObject;
}

namespace gh::game {

class InWorldAdUnit;

// Who is watching, as far as the game tells: nothing beyond "not given".
struct InWorldAdsUser {
    std::string ageSegment = "unknown";
    std::string gender = "unknown";
};

enum class InWorldAdsMode { Mobile };

class IInWorldAds {
public:
    virtual ~IInWorldAds() = default;
    virtual void Init(const std::string& apiKey, InWorldAdsMode mode, const InWorldAdsUser& user) = 0;
    // Starts with the settings the service keeps itself (the last key it was given).
    virtual void InitFromStoredSettings(const InWorldAdsUser& user) = 0;
    virtual bool isInitialized() const = 0;
    virtual void SetCamera(Camera* camera) = 0;
    // Units announce themselves while active.
    virtual void Register(InWorldAdUnit&) {}
    virtual void Unregister(InWorldAdUnit&) {}

    // The unit's object each time.
    EventList<GameObject&> unitViewed;
    EventList<GameObject&> unitActivated;
    EventList<GameObject&> unitActivationFailed;
};

} // namespace gh::game
