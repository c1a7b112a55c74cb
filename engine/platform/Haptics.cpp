/*
 * Turns a preset into timed rumble pulses on a game controller. Playing a preset records it, looks
 * for a controller and queues the pulses with their due times; the update sends those that are due
 * and drops them from the queue. SDL's controller support is started on the first play that needs
 * it, not at construction, and without a controller the preset goes to the debug log.
 */
#include "engine/platform/Haptics.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include <SDL.h>

namespace gh {

Haptics::Haptics(World& world) : world_(world), headless_(world.options().headless) {}

Haptics::~Haptics()
{
    // The controller is closed before its subsystem is shut down, as the handle belongs to that
    // subsystem.
    if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

const std::vector<Haptics::Pulse>& Haptics::PatternOf(HapticPreset preset)
{
    // Short and crisp for impacts; two rising taps for success, three dull ones for failure.
    static const std::vector<Pulse> success{{0.0f, 0.05f, 0.3f, 0.5f}, {0.12f, 0.08f, 0.6f, 1.0f}};
    static const std::vector<Pulse> failure{{0.0f, 0.10f, 0.8f, 0.3f}, {0.16f, 0.10f, 0.8f, 0.3f}, {0.32f, 0.16f, 1.0f, 0.4f}};
    static const std::vector<Pulse> soft{{0.0f, 0.04f, 0.25f, 0.1f}};
    static const std::vector<Pulse> light{{0.0f, 0.03f, 0.2f, 0.45f}};
    static const std::vector<Pulse> medium{{0.0f, 0.05f, 0.5f, 0.7f}};
    static const std::vector<Pulse> heavy{{0.0f, 0.08f, 1.0f, 1.0f}};
    switch (preset) {
    case HapticPreset::Success: return success;
    case HapticPreset::Failure: return failure;
    case HapticPreset::Soft: return soft;
    case HapticPreset::LightImpact: return light;
    case HapticPreset::MediumImpact: return medium;
    case HapticPreset::HeavyImpact: return heavy;
    }
    return light;
}

bool Haptics::OpenController()
{
    if (headless_) return false;
    if (!sdlReady_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            headless_ = true; // no controller support here: log only from now on
            Log::Debug(std::string("[HAPTIC] no game controller support: ") + SDL_GetError());
            return false;
        }
        sdlReady_ = true;
    }
    auto* current = static_cast<SDL_GameController*>(controller_);
    // A controller that is still plugged in is kept; one that was pulled out is closed and the
    // search starts afresh.
    if (current && SDL_GameControllerGetAttached(current)) return true;
    if (current) SDL_GameControllerClose(current);
    controller_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
                controller_ = c;
                return true;
            }
    return false;
}

void Haptics::Play(HapticPreset preset)
{
    if (!enabled_) return;
    // Recorded before the controller search, so headless worlds keep the history too.
    played_.push_back({preset, world_.time.unscaledTime, world_.time.frameCount});
    if (!OpenController()) {
        Log::Debug(std::string("[HAPTIC] ") + EnumToString(preset));
        return;
    }
    for (const Pulse& p : PatternOf(preset)) pending_.push_back({p, world_.time.unscaledTime + p.startSeconds});
    // Sends the pulse that starts at 0 now rather than at the next update. Success played at time
    // 10 rumbles at once and leaves its second pulse queued for 10.12.
    Update(world_);
}

int Haptics::CountPlayed(HapticPreset preset) const
{
    int n = 0;
    for (auto& p : played_)
        if (p.preset == preset) ++n;
    return n;
}

void Haptics::Update(World& w)
{
    if (pending_.empty()) return;
    auto* c = static_cast<SDL_GameController*>(controller_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The small tolerance keeps float rounding from holding a due pulse back for another
        // frame.
        if (it->at > w.time.unscaledTime + 1e-4f) {
            ++it;
            continue;
        }
        if (c) {
            // Maps 0..1 to SDL's 16-bit range, so 0.5 becomes 32767; the clamp stops a larger
            // strength from wrapping round.
            auto level = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
            SDL_GameControllerRumble(c, level(it->pulse.low), level(it->pulse.high), Uint32(it->pulse.durationSeconds * 1000.0f));
        }
        it = pending_.erase(it);
    }
}

} // namespace gh
