// The developer's views during play: a text overlay of the game's state, a frame-rate counter that
// also gives the frame time median and 95th percentile, and the hidden button that opens the
// developer menu after four quick taps.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <cstdint>
#include <string>
#include <vector>

namespace gh {
class GameObject;
class TextRenderer;
}

namespace gh::game {

class DebugInfo : public Component {
public:
    Ref<TextRenderer> debugText;
    float refreshTime = 0.5f;
    float nextUpdateTime = -1;
    std::string levelGroup;

    void Start() override;
    void Update() override;
    // The overlay's lines as they stand now.
    std::string Compose() const;
};

class SecretDebugButton : public Component {
public:
    int32_t debugClickCount = 0;
    // Taps closer together than this, counted from the first, make a series.
    static constexpr float kSeriesSeconds = 1.5f;

    // Offers itself to the world's touches on objects without a button (the scenes pass them on).
    void Awake() override;
    void OnTouch();
    void resetClickCount();
};

// The touch dispatch's way to the hidden button: a touched object without a screen button.
void OpenSecretButton(GameObject& touched);

class FpsCounter : public Component {
public:
    Ref<TextRenderer> _fpsText;
    float _hudRefreshRate = 1.0f;
    float _timer = 0;

    void Update() override;

    // The rate shown: the whole part of 1 / the smoothed frame time (0 before any frame).
    int frameRate() const;
    float medianMs() const { return medianMs_; }
    float p95Ms() const { return p95Ms_; }

private:
    double smoothed_ = 0; // seconds, an exponential average of the frame times
    float medianMs_ = 0, p95Ms_ = 0;
    std::vector<double> window_; // frame times (ms) since the last refresh
};

} // namespace gh::game
