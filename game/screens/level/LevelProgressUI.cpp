/*
 * Start writes the labels and subscribes to the game state; entering play subscribes to the
 * level's kills. From then on two paths meet in Update: the fill is polled from the level's enemy
 * counts, while OnKill only counts a streak that Update later closes and announces. The streak
 * fields are the sole link between the kill event and the text, so the wording is chosen once the
 * final count is known.
 */
#include "game/screens/level/LevelProgressUI.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeLine.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/screens/level/StartScreen.h"
#include "game/ui/LocaleManager.h"
#include <algorithm>

namespace gh::game {

GH_REFLECT(LevelProgressUI)
{
    t.Field("levelTitle", &LevelProgressUI::levelTitle);
    t.Field("levelText1", &LevelProgressUI::levelText1);
    t.Field("levelText2", &LevelProgressUI::levelText2);
    t.Field("progressLine", &LevelProgressUI::progressLine);
    t.Field("bossButton", &LevelProgressUI::bossButton);
    t.Field("percent", &LevelProgressUI::percent);
    t.Field("killText", &LevelProgressUI::killText);
}

namespace {
void SetActive(GameObject* o, bool on)
{
    if (o) o->SetActive(on);
}
// The label's parent is what gets hidden, so whatever else sits under that parent disappears with
// the number.
GameObject* ParentOf(const Ref<TextRenderer>& text)
{
    if (!text) return nullptr;
    Transform* p = text->transform().parent();
    return p ? &p->gameObject() : nullptr;
}
// The id lets Update tell the drop apart from the scale tweens that PopKillText runs on the same
// transform.
const char* kDropTween = "LevelProgressUI.killTextDrop";
constexpr float kDroppedY = -3.67f;
} // namespace

Level* LevelProgressUI::getLevelFromIndex(int index)
{
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->LevelForIndex(index) : nullptr;
}

void LevelProgressUI::ApplyFill()
{
    ShapeLine* line = progressLine.get();
    if (!line) return;
    // Only the drawn share is clamped; percent keeps the raw value that Update compares with. A
    // line from x = -2 to a full end of x = 2 ends at x = -1 when percent is 0.25.
    float p = std::clamp(percent, 0.0f, 1.0f);
    line->end = line->start + (lineEndP - line->start) * p;
    // A zero-length round-capped line would still draw a dot; an empty bar shows nothing.
    bool visible = p > 0.001f;
    if (line->enabled() != visible) line->SetEnabled(visible);
}

void LevelProgressUI::Start()
{
    // The full end must be saved before the first ApplyFill, which overwrites the line's end; read
    // later, it would be the shortened one.
    if (progressLine) lineEndP = progressLine->end;
    ApplyFill();
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;

    if (levelTitle) levelTitle->text = LevelTitle(gm->levelIndex);
    // The index counts from zero: at levelIndex 4 the bar's ends read 5 and 6.
    if (levelText1) levelText1->text = std::to_string(gm->levelIndex + 1);
    if (levelText2) levelText2->text = std::to_string(gm->levelIndex + 2);

    gm->OnStateChange.AddListener(this, [this] { onStateChange(); });

    Level* next = getLevelFromIndex(gm->levelIndex + 1);
    Level* current = getLevelFromIndex(gm->levelIndex);
    // The next level is tested first, so when both are boss levels the marker takes the next
    // level's place. For the current level alone it is moved across to x = -3.
    if (next && next->bossLevel) {
        SetActive(ParentOf(levelText2), false);
        SetActive(bossButton.get(), true);
    } else if (current && current->bossLevel) {
        SetActive(ParentOf(levelText1), false);
        if (bossButton) {
            bossButton->SetActive(true);
            Vector3 p = bossButton->transform().localPosition();
            bossButton->transform().SetLocalPosition(Vector3(-3, p.y, p.z));
        }
    }
}

void LevelProgressUI::onStateChange()
{
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    if (gm->currentState() != State::Playing) {
        if (killText) killText->gameObject().SetActive(false);
        return;
    }
    if (gm->level) {
        gm->level->OnKill.AddListener(this, [this] { OnKill(); });
        Log::Info("ADDING LISTENERS TO LEVEL");
    }
}

void LevelProgressUI::OnKill()
{
    Log::Info("LevelProgress OnKill");
    // Later kills raise the count but leave the start time alone, so the window runs from the
    // first kill and a steady stream cannot stretch it.
    if (killStreakInProgress) {
        killstreakCount += 1;
        return;
    }
    killStreakStartTime = time().time;
    killStreakInProgress = true;
    killstreakCount = 1;
}

void LevelProgressUI::Update()
{
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->level) {
        Level& level = *gm->level;
        // A level without enemies never ends; its share stays 0 rather than 0 / 0.
        float a = level.totalEnemies > 0 ? float(level.killedEnemies) / float(level.totalEnemies) : 0.0f;
        // The bar is redrawn only when the share changes. With fewer than 100 enemies the 0.99
        // test below passes only after the last kill: 98 of 99 is still about 0.9899.
        if (a != percent) {
            percent = a;
            ApplyFill();
        }
        // Once the bar is full the text moves below it; a move already under way is left to finish.
        if (percent >= 0.99f && killText && killText->transform().localPosition().y != kDroppedY &&
            !world().Sub<Tweens>().IsTweening(kDropTween))
            Tween::LocalMoveY(killText->transform(), kDroppedY, 0.25f).SetId(kDropTween);
    }

    // Kills at 0, 0.1 and 0.25 seconds make a count of 3, announced as a triple on the first frame
    // past 0.3. A single kill shows nothing, and four or more share the last wording.
    if (killStreakInProgress && time().time - killStreakStartTime > kStreakWindow) {
        killStreakInProgress = false;
        Log::Info("KILL STREAK ENDED: " + std::to_string(killstreakCount));
        if (killstreakCount < 2 || !killText) return;
        const char* id = killstreakCount == 2 ? "doublekill" : killstreakCount == 3 ? "triplekill" : "megakill";
        killText->text = gm ? gm->getText(id) : id;
        // A text still on show just changes its words and finishes the pop it is in.
        if (killText->gameObject().activeSelf()) return;
        PopKillText();
    }
}

// Needs killText, which Update has checked. The pop lasts 0.18 + 1 + 0.3 = 1.48 seconds, or 0.18 +
// 0.35 + 0.15 = 0.68 after a win.
void LevelProgressUI::PopKillText()
{
    GameManager* gm = GameManager::Instance.get();
    bool won = gm && gm->currentState() == State::Win;
    Transform& t = killText->transform();
    killText->gameObject().SetActive(true);
    t.SetLocalScale(Vector3(1));
    world().Sub<Tweens>().Kill(t);
    GameObject* go = &killText->gameObject();
    Sequence s = Tween::MakeSequence(world());
    s.Append(Tween::Scale(t, Vector3(1), 0.18f).From(Vector3(0.6f)).SetEase(Ease::OutExpo));
    s.AppendInterval(won ? 0.35f : 1.0f);
    s.Append(Tween::Scale(t, Vector3(0.6f), won ? 0.15f : 0.3f).SetEase(Ease::InBack));
    // Switching the object off is also what lets Update start a fresh pop for the next streak.
    s.AppendCallback([go] { go->SetActive(false); });
    s.SetTarget(*go);
}

} // namespace gh::game
