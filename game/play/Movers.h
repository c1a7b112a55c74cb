// Small components level designers put on objects: oscillating and rotating movers, motors and authored
// animations that wait for play to start, self-destroying effects, a sound that outlives its animated
// parent, and an editor-only mesh switched off in play.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace gh::game {

class SineMove : public Component {
public:
    float duration = 1;
    float offset = 0;
    Vector3 values{0.0f};
    Vector3 startPos{0.0f};
    float startTime = 0;

    // Start, not Awake: a mover switched on later (a helicopter after its fly-in) starts from there.
    void Start() override;
    void Update() override;
    Vector3 PositionAt(float now) const;
};

class Rotator : public Component {
public:
    float rotationSpeed = 0;
    void Update() override;
};

class DontStartMotorUntilPlay : public Component {
public:
    float motorStartForce = 0;
    bool started = false;
    void Awake() override;
    void Update() override;
};

class DontStartTweenUntilPlay : public Component {
public:
    bool started = false;
    void Start() override;
    void Update() override;
};

class AutoDestroy : public Component {
public:
    float maxLifeSeconds = 10;
    float startTime = 0;
    void Awake() override;
    void Update() override;
};

class AudioInAnimation : public Component {
public:
    void OnEnable() override;
};

class DeactivateMeshRendererOnStart : public Component {
public:
    void Start() override;
};

// The game is in play (the state the movers wait for).
bool InPlay();

} // namespace gh::game
