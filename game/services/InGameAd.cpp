/*
 * Ties the advert unit under this object to the outcome of its activation. Start finds the unit
 * and remembers the material its renderer began with, Update switches the object off, and
 * OnActivateFail puts a plain material on the unit. Start has to come first, because without
 * gameUnit the failure path returns at once.
 */
#include "game/services/InGameAd.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/World.h"
#include "game/services/ServiceHooks.h"
#include "game/services/InWorldAdUnit.h"

namespace gh::game {

GH_REFLECT(InGameAd)
{
    t.Field("defaultMaterial", &InGameAd::defaultMaterial);
}

GH_REFLECT_DERIVED(InGameMenuAd, InGameAd) { t.Field("backObject", &InGameMenuAd::backObject); }

void InGameAd::Start()
{
    gameUnit = gameObject().GetComponentInChildren<InWorldAdUnit>(true);
    if (!gameUnit) return;
    if (auto* r = gameUnit->gameObject().GetComponent<MeshRenderer>()) startMaterial = r->sharedMaterial;
}

void InGameAd::Update()
{
    bool on = world().Sub<ServiceHooks>().InWorldAdsShown();
    // Off stays off until the scene loads again.
    if (gameObject().activeSelf() && !on) gameObject().SetActive(false);
}

void InGameAd::OnActivateFail()
{
    if (!gameUnit) return;
    auto* r = gameUnit->gameObject().GetComponent<MeshRenderer>();
    if (!r) return;
    // The configured material wins over the one recorded in Start; with neither, the renderer
    // keeps what it has.
    if (defaultMaterial) r->SetMaterial(defaultMaterial.get());
    else if (startMaterial) r->SetMaterial(startMaterial.get());
}

void InGameAd::OnActivate() {}

void InGameMenuAd::Start()
{
    InGameAd::Start();
    if (backObject) backObject->SetActive(false);
}

void InGameMenuAd::OnActivate()
{
    if (backObject) backObject->SetActive(true);
}

InGameAd* InGameAdOf(GameObject& unit) { return unit.GetComponentInParent<InGameAd>(); }

} // namespace gh::game
