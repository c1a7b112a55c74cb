/*
 * Acts on the steps of one environment setting in three ways. Start writes numbers such as keys
 * and coins straight into the GameManager, a single pass in Update works the screens, and chest
 * touches and the skin claim wait as a count and a flag until their screen turns up. A step name
 * that no pass knows is skipped without a warning.
 */
#include "game/tools/RewardShots.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/rewards/ChestScreen.h"
#include "game/rewards/SettingsMenu.h"
#include "game/rewards/ShopScene.h"
#include "game/rewards/UnlockHandProgressRV.h"
#include "game/screens/level/MainScene.h"
#include "game/ui/MultiButtonsMenu.h"
#include "game/ui/SimpleButton.h"
#include <cstdlib>

namespace gh::game {

GH_REFLECT(RewardShots) {}

// Cuts at each comma, then at the first '=' of the item, so "a=b=c" gives "a" and "b=c".
bool RewardShots::Parse(const std::string& text, std::vector<std::pair<std::string, std::string>>& steps)
{
    steps.clear();
    size_t at = 0;
    // The bound includes text.size() so that a trailing comma still yields one last, empty item:
    // "keys=3," is refused, and so is an empty text.
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        std::string item = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t eq = item.find('=');
        std::string name = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (name.empty()) return false;
        steps.emplace_back(name, value);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return !steps.empty();
}

void RewardShots::Start()
{
    const char* setting = std::getenv("GRAVHAND_REWARDS");
    if (!setting || !*setting) return;
    if (!Parse(setting, steps_)) {
        Log::Warning(std::string("GRAVHAND_REWARDS \"") + setting + "\" is not a comma list of NAME or NAME=VALUE; ignored");
        // A refused text can leave the items before the bad one in the list; clearing them keeps
        // Update from acting on half a setting.
        steps_.clear();
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    for (auto& [name, value] : steps_) {
        if (name == "keys") gm->keys = std::atoi(value.c_str());
        else if (name == "coins") gm->coins = std::atoi(value.c_str());
        else if (name == "unlock") gm->unlockLevel = float(std::atof(value.c_str()));
        else if (name == "abilities") gm->chargeAbilityForce = gm->chargeAbilitySpeed = std::atoi(value.c_str());
        else if (name == "open") chestsToOpen_ = std::atoi(value.c_str());
        else if (name == "claim") claim_ = true;
    }
}

void RewardShots::Update()
{
    if (chestsToOpen_ > 0)
        if (auto* chest = world().FindObjectOfType<ChestScreen>()) {
            if (chestSeen_ < 0) chestSeen_ = time().time;
            // Touches start 0.6 s after the chest screen is first found, and then fall in one
            // frame: "open=3" touches up to three shut chests and leaves the rest.
            if (time().time - chestSeen_ > 0.6f) {
                for (ChestButton* b : chest->gameObject().GetComponentsInChildren<ChestButton>())
                    if (!b->open && chestsToOpen_ > 0) {
                        b->OnTouch();
                        --chestsToOpen_;
                    }
            }
        }
    if (claim_)
        if (auto* ring = world().FindObjectOfType<UnlockHandProgressRV>(); ring && ring->claimBtn && ring->claimBtn->activeInHierarchy()) {
            // Dropped before the call, so the claim is made once.
            claim_ = false;
            ring->ClaimSkin();
        }
    // Set even when no GameManager is found, late_ makes this pass a single one, 0.3 s into the
    // game time at the earliest.
    if (steps_.empty() || late_ || time().time < 0.3f) return;
    late_ = true;
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // Taken once before the loop: for "shop,tab=2" outside the shop only the first step acts,
    // inside it only the second.
    bool inShop = world().FindObjectOfType<ShopScene>() != nullptr;
    for (auto& [name, value] : steps_) {
        if (name == "shop" && !inShop) gm->OpenShop();
        else if (name == "tab" && inShop) {
            if (auto* shop = world().FindObjectOfType<ShopScene>(); shop && shop->tabsMenu) {
                // Counted from 0, so "tab=2" is the third button; a negative number turns into a
                // huge size_t and fails the bound below.
                size_t i = size_t(std::atoi(value.c_str()));
                if (i < shop->tabsMenu->buttons.size())
                    if (SimpleButton* tab = shop->tabsMenu->buttons[i].get()) tab->OnTouch();
            }
        } else if (name == "settings") {
            if (auto* menu = world().FindObjectOfType<SettingsMenu>()) menu->Toggle();
        } else if (name == "gift") {
            if (auto* scene = world().FindObjectOfType<MainScene>()) {
                gm->newUserReward = std::atoi(value.c_str());
                scene->showNewUserReward();
            }
        } else if (name == "chest") {
            if (auto* scene = world().FindObjectOfType<MainScene>()) scene->showChestScreen();
        } else if (name == "sound_off" && gm->sound) {
            gm->toggleSound();
        }
    }
}

} // namespace gh::game
