// The root of a level template: the books of the fight. It registers every enemy the level will ever
// hold, counts deaths, opens later waves (extra segments) when the visible enemies are all dead, and
// forces the kill count to its total when a recount finds nobody alive. It also decides which coin and
// key pickups show and carries the coins the level pays.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include <cstdint>
#include <string>
#include <vector>

namespace gh::game {

class LevelTheme;

class Level : public Component {
public:
    std::string LevelName = "Untitled";
    Ref<LevelTheme> theme;
    std::vector<Ref<GameObject>> extraSegments;
    bool bossLevel = false;
    EventList<> OnKill;
    int32_t totalEnemies = 0;
    int32_t killedEnemies = 0;
    int32_t aliveEnemiesLastCount = 0;
    int32_t coinsValue = 0;
    int32_t currentSegmentIndex = 0;
    float nextExtraCountTime = -1;
    Ref<GameObject> segmentToActivate;

    static constexpr float kFirstRecountDelay = 5.0f;
    static constexpr float kRecountInterval = 1.5f;
    static constexpr float kSegmentOpenDelay = 0.5f;
    static constexpr int32_t kBaseCoinsValue = 50;

    // Creation and per-frame steps; a challenge level overrides them and calls these.
    void Awake() override;
    void Update() override;

    int32_t CountAllEnemiesDeadOrAlive();
    void activateSegment(GameObject* segment);
    void setSegmentActive();
    // Run-time recolouring; each renderer gets its own material copy.
    void setGroundColor(Color color);
    void setEnemyColor(Color color);

private:
    void OnEnemyDied();
    float LongestActiveSpawnerDelay() const;
    void ShowOrHidePickups();
};

} // namespace gh::game
