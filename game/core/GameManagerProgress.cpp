// The player's saved progress: loading at creation, saving, and the progress operations.
#include "engine/core/Log.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/LevelContracts.h"
#include "game/core/PlayerItem.h"
#include "game/art/HandSkinArt.h"
#include "game/art/HandSkin.h"
#include "game/services/GameServices.h"
#include <algorithm>
#include <cmath>

namespace gh::game {
namespace {

// A missing key gives 0 silently. A wrong type, a value that is not finite, a negative or one
// above kMaxCount gives 0 with a warning, so a bad value is dropped here where ReadSaved would
// clamp it.
float ReadProgress(const PlayerPrefs& p, const char* key)
{
    if (!p.HasKey(key)) return 0.0f;
    float v = p.GetFloat(key, 0.0f);
    // NaN compares false with both bounds, so the range tests alone would let it through; isfinite
    // is what stops it.
    if (p.TypeOf(key) != PlayerPrefs::Type::Float || !std::isfinite(v) || v < 0.0f || v > float(GameManager::kMaxCount)) {
        Log::Warning(std::string("[GAMEMANAGER] saved \"") + key + "\" is not a number in 0.." + std::to_string(GameManager::kMaxCount) + "; 0 is used");
        return 0.0f;
    }
    return v;
}

} // namespace

// Reads a saved whole number and keeps it in 0..max. A missing key or a wrong type gives 0, while
// an Int out of range moves to the nearer bound: with max 5, a stored 9 loads as 5 and a stored -3
// as 0.
int32_t GameManager::ReadSaved(const PlayerPrefs& p, const std::string& key, int32_t max)
{
    if (!p.HasKey(key)) return 0;
    if (p.TypeOf(key) != PlayerPrefs::Type::Int) {
        Log::Warning("[GAMEMANAGER] saved \"" + key + "\" is not a whole number; 0 is used");
        return 0;
    }
    int32_t v = p.GetInt(key, 0);
    int32_t clamped = std::clamp(v, 0, max);
    if (clamped != v)
        Log::Warning("[GAMEMANAGER] saved \"" + key + "\" = " + std::to_string(v) + " is outside 0.." + std::to_string(max) + "; " +
                     std::to_string(clamped) + " is used");
    return clamped;
}

// The sum is made in 64 bits so that it cannot wrap before the clamp. Taking 10 from 3 gives 0,
// and a sum above kMaxCount stays at kMaxCount.
int32_t GameManager::AddCount(int32_t value, int64_t delta)
{
    return int32_t(std::clamp<int64_t>(int64_t(value) + delta, 0, kMaxCount));
}

void GameManager::LoadProgress()
{
    PlayerPrefs& p = prefs();
    levelIndex = ReadSaved(p, "levelIndex");
    coins = ReadSaved(p, "coins");
    keys = ReadSaved(p, "keys");
    unlockLevel = ReadProgress(p, "unlockLevel");
    chargeAbilityForce = ReadSaved(p, "ab_charge_force", kMaxAbilityLevel);
    chargeAbilitySpeed = ReadSaved(p, "ab_charge_speed", kMaxAbilityLevel);

    // Haptics are off until the player switches them on.
    Haptics& device = world().Sub<Haptics>();
    haptics = true;
    device.SetHapticsEnabled(true);
    haptics = false;
    device.SetHapticsEnabled(false);
    // A stored choice replaces the off default, and only the value 1 counts as on.
    if (p.HasKey("haptics")) {
        haptics = p.GetInt("haptics", 0) == 1;
        device.SetHapticsEnabled(haptics);
    }
    // Runs only when a stored switch holds something other than 1; otherwise the mixer and `sound`
    // keep what they had. Silence comes from zero volume, with the listener's pause lifted.
    if (p.HasKey("sound") && p.GetInt("sound", 0) != 1) {
        AudioMixer& mixer = world().Sub<AudioMixer>();
        mixer.SetListenerPause(false);
        mixer.SetListenerVolume(0.0f);
        sound = false;
    }
    // Music plays unless the player has switched it off.
    music = !p.HasKey("music") || p.GetInt("music", 0) == 1;

    // The key's presence is the whole record; its value is not read, so even a stored 0 would
    // count as bought.
    if (p.HasKey("boughtBomb")) playerBoughtBomb = true;
    // Must follow the reading of `coins`, so that both start from the same loaded amount.
    coinsAtLastComplete = coins;
}

// Rebuilds the sorted skin list, then matches stored ids against skins and items. A stored id that
// matches nothing leaves handSkin or playerItem as it was.
void GameManager::RestoreSkinsAndItems()
{
    PlayerPrefs& p = prefs();
    sortedSkins.clear();
    for (size_t i = 0; i < allSkins.size(); ++i) {
        if (allSkins[i]) sortedSkins.push_back(allSkins[i]);
        else Log::Error("GameManager: allSkins[" + std::to_string(i) + "] names no skin; it is left out");
    }
    // Null entries were dropped above because the comparison dereferences both sides. The stable
    // sort keeps skins of equal unlockLevel in their allSkins order.
    std::stable_sort(sortedSkins.begin(), sortedSkins.end(),
                     [](const Ref<HandSkin>& a, const Ref<HandSkin>& b) { return a->unlockLevel < b->unlockLevel; });

    // The win screen's progress and the chest read from these lists; a content mistake that leaves one
    // empty is reported here, and those widgets then stay hidden.
    if (!sortedSkins.empty() && progressSkins.empty()) Log::Error("GameManager: progressSkins is empty; the win screen's skin progress stays hidden");
    if (!sortedSkins.empty() && chestSkins.empty()) Log::Error("GameManager: chestSkins is empty; the chest pays coins only");
    for (auto& skin : sortedSkins) PrepareSkinArt(*skin);

    std::string storedSkin = p.GetString("skin", "");
    p.SetInt("version", VERSION_NUMBER);
    Log::Info("CURRENTSKINID" + storedSkin);
    for (auto& skin : sortedSkins) {
        // A key named after the skin's id marks it as unlocked, whatever its value; unlockSkin
        // writes that key.
        skin->locked = !p.HasKey(skin->id);
        if (skin->id == storedSkin) handSkin = skin;
    }

    std::string storedItem = p.GetString("playerItem", "");
    for (auto& item : playerItems) {
        if (!item) continue;
        item->level = 0;
        // The item's level is stored under its bare id, the key PlayerItem::Save writes, and is
        // capped at kMaxItemLevel.
        item->level = ReadSaved(p, item->id, kMaxItemLevel);
        if (item->id == storedItem) playerItem = item;
    }
}

// Writes the counters and the current choices. Ability levels, skin unlocks and item levels are
// not repeated here, because their own methods set them as they change. With no skin or item
// chosen, the key stored earlier is left alone.
void GameManager::Save()
{
    PlayerPrefs& p = prefs();
    p.SetInt("levelIndex", levelIndex);
    p.SetInt("coins", coins);
    p.SetInt("keys", keys);
    p.SetFloat("unlockLevel", unlockLevel);
    if (handSkin) p.SetString("skin", handSkin->id);
    if (playerItem) p.SetString("playerItem", playerItem->id);
    p.Save();
    Log::Info("[GAMEMANAGER] SAVED");
}

// Only the level index goes back to 0; coins, keys, skins and abilities are kept.
void GameManager::ResetSave()
{
    levelIndex = 0;
    prefs().SetInt("levelIndex", 0);
    prefs().Save();
    Log::Info("Reset Save");
}

// The count and GotKeyInLevel change before the event, so listeners see the new values. While that
// flag is set, a level that wakes hides its key pickups.
void GameManager::pickupKey()
{
    keys = AddCount(keys, 1);
    prefs().SetInt("keys", keys);
    GotKeyInLevel = true;
    OnKeyPickup.Invoke();
}

// Unlocking also puts the skin on: the id key records the unlock and "skin" the choice, and
// RestoreSkinsAndItems reads both at the next load.
void GameManager::unlockSkin(HandSkin* skin)
{
    if (!skin) {
        Log::Error("unlockSkin: no skin given; nothing unlocked");
        return;
    }
    handSkin = skin;
    PlayerPrefs& p = prefs();
    p.SetInt(skin->id, 1);
    p.SetString("skin", skin->id);
    Log::Info("UNLOCKED SKIN:" + skin->id);
    p.Save();
}

// Grants level 1 of both abilities only while both are at 0; in other cases it just reports the
// claim and saves. The `true` keeps the second upgrade from showing the effect again.
void GameManager::unlockAbility()
{
    if (chargeAbilitySpeed == 0 && chargeAbilityForce == 0) {
        upgradeAbilityForce();
        upgradeAbilitySpeed(true);
    }
    services().analytics().DesignEvent("UI:ClaimAbility:Base");
    prefs().Save();
}

// Level 1 is the unlock and sends no upgrade event; reaching level 2 sends
// "UI:PowerUp:Power:Level2" and "Upgrade_AbilityPower_2".
void GameManager::upgradeAbilityForce()
{
    chargeAbilityForce += 1;
    prefs().SetInt("ab_charge_force", chargeAbilityForce);
    // Without a player the cast gives null, so the effect is skipped and the upgrade still counts.
    if (auto* life = dynamic_cast<PlayerLife*>(player.get())) life->showUpgradeAbilityFX();
    if (chargeAbilityForce > 1) {
        std::string n = std::to_string(chargeAbilityForce);
        services().analytics().DesignEvent("UI:PowerUp:Power:Level" + n);
        services().analyticsSecond().Event("Upgrade_AbilityPower_" + n);
    }
}

void GameManager::upgradeAbilitySpeed(bool noFx)
{
    chargeAbilitySpeed += 1;
    prefs().SetInt("ab_charge_speed", chargeAbilitySpeed);
    if (!noFx)
        if (auto* life = dynamic_cast<PlayerLife*>(player.get())) life->showUpgradeAbilityFX();
    if (chargeAbilitySpeed > 1) {
        std::string n = std::to_string(chargeAbilitySpeed);
        services().analytics().DesignEvent("UI:PowerUp:Charge:Level" + n);
        services().analyticsSecond().Event("Upgrade_AbilityCharge_" + n);
    }
}

// Searches allSkins, so it does not depend on sortedSkins having been built. The first match wins,
// and an unknown id gives null.
HandSkin* GameManager::getSkinByID(const std::string& id) const
{
    for (auto& skin : allSkins)
        if (skin && skin->id == id) return skin.get();
    return nullptr;
}

} // namespace gh::game
