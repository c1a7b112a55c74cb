/*
 * Swaps a label's authored text for its localized form, once per component. OnEnable tries first,
 * and Start tries again if the text table was not there yet; `applied_` keeps the second from
 * repeating the first.
 */
#include "game/ui/Localize.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/core/World.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/UiHooks.h"

namespace gh::game {

GH_REFLECT(Localize)
{
    t.Field("text", &Localize::text);
    t.Field("upperCase", &Localize::upperCase);
}

void Localize::OnEnable()
{
    if (applied_ || text.empty() || !world().Sub<UiHooks>().TextTable()) return;
    Apply();
}

void Localize::Start()
{
    if (applied_) return;
    if (!world().Sub<UiHooks>().TextTable()) {
        Log::Error("[Localize] NO LOCALEMANAGER FOUND");
        return;
    }
    if (text.empty()) return;
    Apply();
}

void Localize::Apply()
{
    // Set before the label lookup, so an object without a TextRenderer also counts as done.
    applied_ = true;
    LocaleManager* table = world().Sub<UiHooks>().TextTable();
    if (auto* label = gameObject().GetComponent<TextRenderer>(); label && table) label->text = table->fixText(text, upperCase);
}

} // namespace gh::game
