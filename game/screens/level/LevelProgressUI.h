// The bar at the top of the level: the current and next level numbers at its ends (or the boss marker
// in one of their places), a line that fills with the share of enemies killed, and the kill-streak
// text that pops when enemies die within a short time of the first kill of a run.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include <cstdint>

namespace gh {
class TextRenderer;
class ShapeLine;
}

namespace gh::game {

class Level;

class LevelProgressUI : public Component {
public:
    Ref<TextRenderer> levelTitle;
    Ref<TextRenderer> levelText1;
    Ref<TextRenderer> levelText2;
    Ref<ShapeLine> progressLine;
    Ref<GameObject> bossButton;
    float percent = 0;
    Vector3 lineEndP{0, 0, 0};
    Ref<TextRenderer> killText;
    float killStreakStartTime = 0;
    bool killStreakInProgress = false;
    int32_t killstreakCount = 0;

    static constexpr float kStreakWindow = 0.3f;

    void Start() override;
    void Update() override;
    void onStateChange();
    void OnKill();
    Level* getLevelFromIndex(int index);

private:
    void ApplyFill();
    void PopKillText();
};

} // namespace gh::game
