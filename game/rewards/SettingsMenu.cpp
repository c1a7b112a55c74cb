/*
 * Slides the settings panel in and out and mirrors the game core's haptics, sound and music flags
 * in its switches. The gear button and the back key both go through Toggle, which alone moves the
 * panel. The switch methods only pass the request on; Update reads the flags back while the panel
 * is open, so the tints follow any change.
 */
#include "game/rewards/SettingsMenu.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeGroup.h"
#include "game/core/GameManager.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

GH_REFLECT(SettingsMenu)
{
    t.Field("expanded", &SettingsMenu::expanded);
    t.Field("settingsButton", &SettingsMenu::settingsButton);
    t.Field("startX", &SettingsMenu::startX);
    t.Field("first", &SettingsMenu::first);
    t.Field("hapticsOffTint", &SettingsMenu::hapticsOffTint);
    t.Field("soundOffTint", &SettingsMenu::soundOffTint);
    t.Field("musicOffTint", &SettingsMenu::musicOffTint);
    t.Field("lastToggle", &SettingsMenu::lastToggle);
    t.Method("Toggle", &SettingsMenu::Toggle);
    t.Method("toggleHaptics", &SettingsMenu::toggleHaptics);
    t.Method("toggleSound", &SettingsMenu::toggleSound);
    t.Method("toggleMusic", &SettingsMenu::toggleMusic);
}

namespace {
// The tint dims the switch's icon; an object named "Off" below it (a slash) shows with the tint.
void ShowOff(ShapeGroup* tint, bool off)
{
    if (!tint) return;
    tint->SetEnabled(off);
    if (Transform* mark = tint->transform().Find("Off"); mark && mark->gameObject().activeSelf() != off) mark->gameObject().SetActive(off);
}
} // namespace

void SettingsMenu::Start()
{
    startX = 0;
    first = true;
    if (settingsButton) settingsButton->onMouseDown.AddListener(this, [this] { Toggle(); });
}

// Registered only while enabled, so a hidden menu does not take the back key.
void SettingsMenu::OnEnable() { world().Sub<BackKey>().Add(*this, *this); }
void SettingsMenu::OnDisable() { world().Sub<BackKey>().Remove(*this); }

bool SettingsMenu::OnBack()
{
    // Returning false for a closed panel leaves the key unhandled here.
    if (!expanded) return false;
    Toggle();
    return true;
}

void SettingsMenu::Toggle()
{
    float now = time().time;
    // A second call within 0.2 seconds is dropped; the -1 at the start lets the first one through.
    if (lastToggle >= 0 && now - lastToggle < 0.2f) return;
    lastToggle = now;
    Transform& t = transform();
    world().Sub<Tweens>().Kill(t);
    if (expanded) {
        expanded = false;
        Tween::LocalMoveX(t, startX, 0.35f);
        return;
    }
    // The resting place is taken once, before the first slide. Read on each opening, it could be a
    // point in mid-slide and the panel would drift. From x = -2 it opens to 1.75 and closes to -2
    // again.
    if (first) {
        startX = t.localPosition().x;
        first = false;
    }
    expanded = true;
    Tween::LocalMoveX(t, startX + kSlide, 0.35f);
}

void SettingsMenu::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (!expanded || !gm) return;
    ShowOff(hapticsOffTint.get(), !gm->haptics);
    ShowOff(soundOffTint.get(), !gm->sound);
    ShowOff(musicOffTint.get(), !gm->music);
}

void SettingsMenu::toggleHaptics()
{
    if (GameManager* gm = GameManager::Instance.get()) gm->toggleHaptics();
}

void SettingsMenu::toggleSound()
{
    if (GameManager* gm = GameManager::Instance.get()) gm->toggleSound();
}

void SettingsMenu::toggleMusic()
{
    if (GameManager* gm = GameManager::Instance.get()) gm->toggleMusic();
}

} // namespace gh::game
