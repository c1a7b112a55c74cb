// Effect objects made of particle systems and feedback players, started over or drawn at a size.
#pragma once

namespace gh {
class GameObject;
}

namespace gh::game {

// Switches an effect object off and on and plays its particles and feedbacks from the start.
void RestartEffect(GameObject* fx);
// Plays every particle system below `fx` from the start, its sizes, speeds and spread times `scale`.
void PlayEffectAtScale(GameObject& fx, float scale);

} // namespace gh::game
