/*
 * Fills in-world advert units with generated posters and times how long each stays in view. Init
 * judges the key once, Register and Unregister keep the list of units, and Update does the work
 * each frame: a visible unit is first activated, and in later frames its viewing time grows until
 * the view is reported. Until Init has run, Update does nothing, though units may already be
 * registered.
 */
#include "game/services/LocalInWorldAds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/AdPosters.h"
#include "game/services/InWorldAdUnit.h"
#include <algorithm>

namespace gh::game {

LocalInWorldAds::LocalInWorldAds(World& world) : world_(world) {}

bool LocalInWorldAds::IsWellFormedKey(const std::string& key)
{
    if (key.size() != 88) return false;
    size_t padding = 0;
    for (size_t i = 0; i < key.size(); ++i) {
        char c = key[i];
        bool b64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Padding may stand only in the last two places, and nothing may follow it: endings "AA",
        // "A=" and "==" pass, "=A" doesn't.
        if (c == '=' && i >= key.size() - 2) {
            ++padding;
            continue;
        }
        if (!b64 || padding) return false;
    }
    return true;
}

void LocalInWorldAds::Init(const std::string& apiKey, InWorldAdsMode, const InWorldAdsUser&)
{
    // The first call wins; a later one changes neither the key nor the verdict on it.
    if (initialized_) return;
    initialized_ = true;
    storedKey_ = apiKey;
    // The local source needs no key; a key that is set must still look like one.
    keyRefused_ = !apiKey.empty() && !IsWellFormedKey(apiKey);
    if (keyRefused_) Log::Warning("[InWorldAds] the key is not 88 characters of base64: units will show their own material");
}

void LocalInWorldAds::InitFromStoredSettings(const InWorldAdsUser& user) { Init(storedKey_, InWorldAdsMode::Mobile, user); }

void LocalInWorldAds::SetCamera(Camera* camera) { camera_ = camera; }

void LocalInWorldAds::Register(InWorldAdUnit& unit)
{
    Ref<InWorldAdUnit> ref(&unit);
    if (std::find(units_.begin(), units_.end(), ref) == units_.end()) units_.push_back(ref);
}

void LocalInWorldAds::Unregister(InWorldAdUnit& unit)
{
    // References whose unit is already gone are dropped in the same pass.
    units_.erase(std::remove_if(units_.begin(), units_.end(), [&](const Ref<InWorldAdUnit>& r) { return !r || r.get() == &unit; }),
                 units_.end());
}

bool LocalInWorldAds::Visible(InWorldAdUnit& unit) const
{
    const uint32_t bit = 1u << unsigned(unit.gameObject().layer);
    Camera* cam = camera_.get();
    // A unit on a screen panel is seen by the screen's camera rather than the game's.
    if (!cam || !(cam->cullingMask & bit)) cam = Camera::ui(world_);
    if (!cam || !cam->isActiveAndEnabled() || !(cam->cullingMask & bit)) return false;
    // Only the unit's position is tested, not its extent: a wide poster whose position projects to
    // x = 1.1 counts as unseen even if part of it shows. A positive z means in front of the
    // camera.
    Vector3 v = cam->WorldToViewportPoint(unit.transform().position());
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

void LocalInWorldAds::Activate(InWorldAdUnit& unit)
{
    auto* renderer = unit.gameObject().GetComponent<MeshRenderer>();
    if (keyRefused_ || !renderer) {
        // Update skips failed units, so the failure is reported once and not retried while the
        // flag stays set.
        unit.failed = true;
        unitActivationFailed.Invoke(unit.gameObject());
        return;
    }
    // Only successful activations advance the counter, so posters are numbered 0, 1, 2 without
    // gaps from failures.
    renderer->material().texture = AdPosters::Make(activations_++);
    renderer->material().unlit = true;
    unit.activated = true;
    unitActivated.Invoke(unit.gameObject());
}

void LocalInWorldAds::Update(float deltaSeconds)
{
    if (!initialized_) return;
    // Reports may destroy units: walk a copy.
    std::vector<Ref<InWorldAdUnit>> units = units_;
    for (const Ref<InWorldAdUnit>& ref : units) {
        InWorldAdUnit* unit = ref.get();
        if (!unit || !unit->isActiveAndEnabled() || unit->failed) continue;
        if (!Visible(*unit)) {
            // The view time must be unbroken: leaving the view for one frame starts the count
            // again.
            unit->seenFor = 0;
            continue;
        }
        if (!unit->activated) {
            Activate(*unit);
            continue;
        }
        unit->seenFor += deltaSeconds;
        if (!unit->viewed && unit->seenFor >= unit->viewSeconds) {
            // The flag is set before the report because a listener may destroy the unit; the unit
            // is not touched afterwards.
            unit->viewed = true;
            unitViewed.Invoke(unit->gameObject());
        }
    }
    units_.erase(std::remove_if(units_.begin(), units_.end(), [](const Ref<InWorldAdUnit>& r) { return !r; }), units_.end());
}

} // namespace gh::game
