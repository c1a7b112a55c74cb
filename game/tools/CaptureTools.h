// Tools that capture the screen to image files: every level of a range, one level in every language,
// every rendered frame (on a game clock fixed to a frame rate, for videos), and a screenshot on a key.
// Each works on its own once placed on an object; the command line places the first three
// (--shots-levels, --shots-languages, --capture-frames).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/KeyCodes.h"
#include "game/core/State.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gh {
class TextRenderer;
class World;
}

namespace gh::game {

// Writes the screen to `path`; false with the reason logged.
bool SaveScreen(World& world, const std::string& path, int multiplier = 1);
// "Start", "Playing", "Win" or "Fail": the state a level is pictured in.
bool ParseShotState(const std::string& text, State& out);

class LevelScreenShotGenerator : public Component {
public:
    int32_t startLevel = 0;
    int32_t endLevel = 5;
    std::string folder = "LevelScreenshots";
    // Beyond the plain tool: the state each level is pictured in (moved there the way play would),
    // and pictures of the levels alone (adverts, the base and the welcome gift off).
    State shotState = State::Start;
    bool plainLevels = false;
    std::function<void(int written)> onFinished; // after the last level (or at once when there is none)

    void Start() override;
    void LoadNextAndGrabScreenshot();
    void GrabScreenshot();
    // "LevelScreenshots/Level4_1.122.9854.21600.png" for level index 3.
    std::string PathFor(int32_t levelIndex) const;
    int written() const { return written_; }

private:
    Routine Begin();
    void Finish();
    int written_ = 0;
    int32_t shown_ = 0; // the index of the level being pictured
    bool finished_ = false;
};

class LocalizationScreenShotGenerator : public Component {
public:
    int32_t level = 0;
    std::string langCode = "EN";
    int32_t count = 0;
    Ref<TextRenderer> langText;
    std::vector<std::string> locales = {"EN", "DE", "ES", "FR", "IT", "JA", "KO", "PT", "RU", "ZH", "ZT"};
    std::string folder = "LocaleScreenshots";
    State shotState = State::Start;
    bool plainLevels = false;
    std::function<void(int written)> onFinished;

    void Start() override;
    void LoadNextAndGrabScreenshot();
    void GrabScreenshot();
    std::string PathFor(const std::string& code) const;
    // Writes the code of the language shown in the picture's bottom left corner (sets `langText`).
    void ShowLanguageCode();
    int written() const { return written_; }

private:
    Routine Begin();
    int written_ = 0;
};

class SimpleRecorder : public Component {
public:
    std::string folder = "ScreenshotFolder";
    int32_t frameRate = 25;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // "ScreenshotFolder/image_0007.png"; the number has at least four digits.
    static std::string PathFor(const std::string& folder, int64_t frame);

private:
    void FixClock();
    bool ok_ = true;
};

class ScreenShot : public Component {
public:
    int32_t captureKey = int32_t(KeyCode::Space);
    int32_t resolutionMultiplier = 1;
    std::string folder = "Recordings"; // under the data folder

    void Update() override;
    // "Recordings/Screenshot_2026-12-24_11-30-05.png" from a local date and time written
    // "2026/12/24 11:30:05": every "/" and ":" becomes "-", every " " becomes "_".
    static std::string PathFor(const std::string& folder, const std::string& localDateTime);
};

} // namespace gh::game
