/*
 * Swaps the label's text for its localized form once per component. OnEnable tries first and stays
 * quiet if the locale manager is not there yet; Start tries again and logs an error if it is still
 * missing. Both go through Apply, whose applied_ flag stops a second run.
 */
#include "game/ui/Localize.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/ui/LocaleManager.h"

namespace gh::game {

GH_REFLECT(Localize)
{
    t.Field("text", &Localize::text);
    t.Field("upperCase", &Localize::upperCase);
}

void Localize::OnEnable()
{
    GameManager* gm = GameManager::Instance.get();
    if (applied_ || text.empty() || !gm || !gm->localeManager) return;
    Apply();
}

void Localize::Start()
{
    if (applied_) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->localeManager) {
        Log::Error("[Localize] NO LOCALEMANAGER FOUND");
        return;
    }
    if (text.empty()) return;
    Apply();
}

void Localize::Apply()
{
    // Set before the label is looked up, so an object without one counts as done too. A later
    // language change does not reach this text.
    applied_ = true;
    GameManager* gm = GameManager::Instance.get();
    if (auto* label = gameObject().GetComponent<TextRenderer>()) label->text = gm->localeManager->fixText(text, upperCase);
}

} // namespace gh::game
