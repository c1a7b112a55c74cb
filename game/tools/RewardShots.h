// For screenshots of the reward screens: GRAVHAND_REWARDS holds a comma list of steps taken when the
// level scene (or the shop) starts and a moment later, e.g. "keys=3,coins=900" before a win, "shop",
// "tab=2", "settings", "gift=250", "chest" (the chest screen at once), "unlock=2.0", "abilities=3",
// "open=3" (chests, once the chest screen is up), "claim" (the win screen's skin claim, once offered).
// Without the setting it does nothing.
#pragma once
#include "engine/core/Component.h"
#include <string>
#include <utility>
#include <vector>

namespace gh::game {

class RewardShots : public Component {
public:
    void Start() override;
    void Update() override;

    // "a=1,b" -> {("a","1"), ("b","")}; false for an empty name.
    static bool Parse(const std::string& text, std::vector<std::pair<std::string, std::string>>& steps);

private:
    std::vector<std::pair<std::string, std::string>> steps_;
    bool late_ = false;
    int chestsToOpen_ = 0;
    bool claim_ = false;
    float chestSeen_ = -1;
};

} // namespace gh::game
