// The small parts every menu scene has before its own controller arrives: what the scene tells the
// game core when it starts, its title, and a touch rectangle that leaves the scene.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/State.h"
#include <string>

namespace gh::game {

// Tells the game core which scene has started: the state it shows and, for the base, that StartGame
// should come back here.
class MenuSceneEntry : public Component {
public:
    State state = State::Menu;
    bool baseBuildingScene = false;
    bool challenge = false;
    void Start() override;
};

// The scene's title line, drawn by the screen layer.
class SceneTitle : public Component {
public:
    std::string text;
};

// A screen rectangle (fractions of the screen from its bottom-left: x, y, width, height) that, when the
// pointer goes down inside it, either calls a game-core operation by name (`call`, with `arg` when it
// takes one) or moves to `toScene`, through the interstitial step while adverts are on.
class ScreenRectButton : public Component {
public:
    Vector4 rect{0.05f, 0.05f, 0.4f, 0.1f};
    std::string call;
    std::string arg;
    std::string toScene;
    void Update() override;
    bool Contains(Vector2 screenPoint, Vector2 screenSize) const;
    void Press();
};

} // namespace gh::game
