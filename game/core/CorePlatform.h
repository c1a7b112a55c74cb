// The device services the game core drives, behind one seam: the screen-button test, render quality,
// haptics, the audio listener, the store-review prompt and the game-services leaderboard. Each keeps its state here so that play runs the same with or without a device; the
// engine modules plug in by setting the hooks.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include <functional>
#include <string>
#include <vector>

namespace gh {
class World;
class GameObject;
}

namespace gh::game {

enum class HapticPreset { Success, Failure, LightImpact, MediumImpact, HeavyImpact, SoftImpact };

class CorePlatform : public Subsystem {
public:
    explicit CorePlatform(World&) {}

    // Whether any active 2D collider of the loaded scenes contains the screen point as seen by the
    // given UI camera object (at depth 10).
    std::function<bool(GameObject& uiCamera, Vector2 screenPoint)> anyCollider2DAt;

    Vector2 screenSize{720, 1280}; // pixels of the drawable

    // Render pipeline.
    float renderScale = 1.0f;
    float shadowDistance = 50.0f;
    std::function<void(float)> onRenderScale;
    void SetRenderScale(float s)
    {
        renderScale = s;
        if (onRenderScale) onRenderScale(s);
    }

    // Haptics library: a global switch and presets.
    bool hapticsEnabled = true;
    std::vector<HapticPreset> played; // presets played while enabled, oldest first
    std::function<void(HapticPreset)> onHaptic;
    void SetHapticsEnabled(bool on) { hapticsEnabled = on; }
    void PlayHaptic(HapticPreset p)
    {
        if (!hapticsEnabled) return;
        played.push_back(p);
        if (onHaptic) onHaptic(p);
    }

    // Audio listener.
    float listenerVolume = 1.0f;
    bool listenerPaused = false;
    std::function<void(float volume, bool paused)> onListener;
    void SetListener(float volume, bool paused)
    {
        listenerVolume = volume;
        listenerPaused = paused;
        if (onListener) onListener(volume, paused);
    }

    // Platform prompts.
    int storeReviewRequests = 0;
    bool gameServicesReady = false;
    std::vector<std::string> leaderboardsShown;
};

} // namespace gh::game
