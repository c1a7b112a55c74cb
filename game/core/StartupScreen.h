// What the splash and loading screens show while start-up runs: a text from the text table (the game
// core, which holds the table in play, is not there yet), the loading bar that follows the `Loader`,
// and a turning spinner.
#pragma once
#include "engine/core/Component.h"
#include <string>

namespace gh::game {

// Sets the text renderer on this object to the text table's `id`, in the player's language.
class StartupText : public Component {
public:
    std::string id;
    bool upperCase = false;
    std::string localeJson = "text/locale.json";
    void Start() override;
};

// On the bar's fill rectangle (pivot at its left end): its width follows the loader's progress.
class LoadingBar : public Component {
public:
    float fullWidth = 6.0f;
    void Update() override;
};

// Turns the object about the view axis; unscaled, so it keeps turning while the game clock stands.
class StartupSpinner : public Component {
public:
    float degreesPerSecond = -240.0f;
    void Update() override;
};

} // namespace gh::game
