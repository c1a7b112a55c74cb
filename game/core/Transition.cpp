#include "game/core/Transition.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT(Transition) { t.Field("duration", &Transition::duration); }

GH_REFLECT(FadeTransition)
{
    t.Field("animator", &FadeTransition::animator);
    t.Field("panel", &FadeTransition::panel);
    t.Field("color", &FadeTransition::color);
    t.Field("fadeIn", &FadeTransition::fadeIn);
    t.Field("fadeSeconds", &FadeTransition::fadeSeconds);
    t.Method("PlayFade", &FadeTransition::PlayFade);
}

void FadeTransition::PlayFade()
{
    if (animator) animator->SetTrigger("PlayFade");
}

float FadeTransition::Length() const
{
    if (Transition* tr = gameObject().GetComponent<Transition>()) return tr->duration;
    return fadeSeconds;
}

void FadeTransition::Start()
{
    startTime_ = time().time;
    // The panel sits just in front of the UI camera, wherever that camera is, and covers every aspect.
    if (Camera* ui = UiCamera()) {
        Transform& cam = ui->transform();
        transform().SetPosition(cam.position() + cam.forward() * (ui->nearClipPlane + 0.5f));
        transform().SetRotation(cam.rotation());
    }
    Apply();
}

void FadeTransition::Update() { Apply(); }

Camera* FadeTransition::UiCamera()
{
    if (!uiCamera_) uiCamera_ = Camera::ui(world());
    return uiCamera_.get();
}

void FadeTransition::Apply()
{
    float length = Length();
    float t = length > 0 ? std::clamp((time().time - startTime_) / length, 0.0f, 1.0f) : 1.0f;
    // Smoothstep reads as a soft fade rather than a linear ramp.
    float s = t * t * (3 - 2 * t);
    cover_ = fadeIn ? s : 1 - s;
    if (ShapeRectangle* p = panel.get()) {
        p->color = Color(color.r, color.g, color.b, color.a * cover_);
        if (Camera* ui = UiCamera()) {
            float h = 2 * ui->orthographicSize + 2;
            p->height = h;
            p->width = h * std::max(ui->aspect(), 0.3f) + 2;
        }
    }
    // An arriving fade that has cleared has nothing left to do.
    if (!fadeIn && t >= 1) world().Destroy(gameObject());
}

} // namespace gh::game
