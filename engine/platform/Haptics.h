// Haptics: a few preset vibration patterns behind one global switch. On a desktop they go to the first
// game controller's rumble when one is plugged in, and to the debug log otherwise; a headless world only
// records them. Every world records what was played, so tests and tools can read it.
#pragma once
#include "engine/core/Subsystem.h"
#include "engine/reflect/Codecs.h"
#include <vector>

namespace gh {

class World;

enum class HapticPreset { Success, Failure, Soft, LightImpact, MediumImpact, HeavyImpact };

class Haptics : public Subsystem {
public:
    // One pulse of a pattern: when it starts, how long it lasts, and the two motors' strengths (0..1).
    struct Pulse {
        float startSeconds;
        float durationSeconds;
        float low;
        float high;
    };
    struct Played {
        HapticPreset preset;
        float unscaledTime;
        int64_t frame;
    };

    explicit Haptics(World& world);
    ~Haptics() override;

    void SetHapticsEnabled(bool enabled) { enabled_ = enabled; }
    bool hapticsEnabled() const { return enabled_; }
    // Plays a preset; nothing while haptics are off.
    void Play(HapticPreset preset);
    static const std::vector<Pulse>& PatternOf(HapticPreset preset);

    const std::vector<Played>& played() const { return played_; }
    int CountPlayed(HapticPreset preset) const;
    void ClearPlayed() { played_.clear(); }
    bool hasController() const { return controller_ != nullptr; }

    void Update(World&) override;

private:
    bool OpenController();
    World& world_;
    bool enabled_ = true;
    bool headless_;
    bool sdlReady_ = false;
    void* controller_ = nullptr; // SDL_GameController
    std::vector<Played> played_;
    struct Pending { Pulse pulse; float at; };
    std::vector<Pending> pending_;
};

} // namespace gh

GH_ENUM_NAMES(gh::HapticPreset, {{gh::HapticPreset::Success, "Success"}, {gh::HapticPreset::Failure, "Failure"},
                                 {gh::HapticPreset::Soft, "Soft"}, {gh::HapticPreset::LightImpact, "LightImpact"},
                                 {gh::HapticPreset::MediumImpact, "MediumImpact"}, {gh::HapticPreset::HeavyImpact, "HeavyImpact"}});
