/*
 * Keeps a marker at a fixed offset from its target and shows it for a short time on request. Warn
 * switches the object on and schedules resetWarn, which hides it again and puts back the colour
 * remembered in Awake.
 */
#include "game/play/InGameUIMarker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeGroup.h"

namespace gh::game {

void InGameUIMarker::Awake()
{
    // A shape group set beforehand wins over one found on this object. Its current colour replaces
    // whatever startColor held.
    if (!shapeGroup) shapeGroup = gameObject().GetComponent<ShapeGroup>();
    if (shapeGroup) startColor = shapeGroup->color;
}

void InGameUIMarker::Update()
{
    if (target) transform().SetPosition(target->transform().position() + offset);
}

void InGameUIMarker::Warn()
{
    gameObject().SetActive(true);
    if (shapeGroup) shapeGroup->SetEnabled(true);
    // A second warning inside the window does not stretch it.
    if (!IsInvoking("resetWarn")) Invoke("resetWarn", [this] { resetWarn(); }, 1.5f);
}

void InGameUIMarker::resetWarn()
{
    if (shapeGroup) {
        // Blinking may have left the shape white or fully transparent, so the colour is restored
        // before the next warning.
        shapeGroup->SetEnabled(false);
        shapeGroup->color = startColor;
    }
    gameObject().SetActive(false);
}

void InGameUIMarker::toggleBlink()
{
    Log::Info("blink?");
    if (shapeGroup) shapeGroup->color = Color(1, 1, 1, isOn ? 0.0f : 1.0f);
    isOn = !isOn;
    // Each toggle schedules the next, and the chain ends once the object is inactive. The default
    // rate of -1 gives a single toggle.
    if (gameObject().activeInHierarchy() && blinkRate > 0) Invoke("toggleBlink", [this] { toggleBlink(); }, blinkRate);
}

GH_REFLECT(InGameUIMarker)
{
    t.Field("offset", &InGameUIMarker::offset);
    t.Field("target", &InGameUIMarker::target);
    t.Field("shapeGroup", &InGameUIMarker::shapeGroup);
    t.Field("startColor", &InGameUIMarker::startColor);
    t.Field("blinkRate", &InGameUIMarker::blinkRate);
    t.Method("Warn", &InGameUIMarker::Warn);
}

} // namespace gh::game
