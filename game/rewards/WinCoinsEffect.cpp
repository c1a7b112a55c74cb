/*
 * A burst fixes one target point before its loop, then gives each coin it makes a random offset,
 * delay and flight time, so the tweens alone spread the coins out and no Update is needed. The
 * coins become children of the effect and are shrunk on arrival, not destroyed.
 */
#include "game/rewards/WinCoinsEffect.h"
#include "engine/anim/Tween.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Templates.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace gh::game {

GH_REFLECT(WinCoinsEffect)
{
    t.Field("coinPrefab", &WinCoinsEffect::coinPrefab);
    t.Field("coinTarget", &WinCoinsEffect::coinTarget);
    t.Field("scale", &WinCoinsEffect::scale);
    t.Method("showCoins", &WinCoinsEffect::showCoins);
}
GH_REFLECT(WinFX) {}

namespace {
void SetLayerDeep(GameObject& o, int layer)
{
    o.layer = layer;
    for (Transform* c : o.transform().children()) SetLayerDeep(c->gameObject(), layer);
}
} // namespace

void WinCoinsEffect::Start()
{
    showCoins();
    if (GameObject* counter = world().Find("UICoins")) coinTarget = counter;
}

Vector3 WinCoinsEffect::TargetPoint() const
{
    if (coinTarget) return coinTarget->transform().position();
    if (GameObject* ui = world().FindWithTag("UICamera"))
        if (Camera* cam = ui->GetComponent<Camera>()) {
            const Screen& screen = world().Sub<Screen>();
            // In from the corner by 30 pixels across and 25 down: a 1080 by 1920 screen gives the
            // point (1050, 1895).
            return cam->ScreenToWorldPoint(Vector3(float(screen.width) - 30, float(screen.height) - 25, 10));
        }
    return Vector3(3, 8, transform().position().z);
}

void WinCoinsEffect::showCoins()
{
    if (!coinPrefab) return;
    Vector3 target = TargetPoint();
    int uiLayer = world().layers().NameToLayer("UI");
    Random& rnd = world().Stream("effects");
    // Half the scale bounds both the scatter and the extra flight time: scale 1 gives offsets of
    // up to 0.5 and flights of 0.5 to 1 second.
    float h = scale / 2;
    for (int i = 0; i < kCoinCount; ++i) {
        GameObject* coin = Instantiate(*coinPrefab, &transform());
        if (!coin) return;
        if (uiLayer >= 0) SetLayerDeep(*coin, uiLayer);
        Transform& t = coin->transform();
        float x = rnd.Range(-h, h), y = rnd.Range(-h, h);
        t.SetLocalPosition(Vector3(x, y, 0));
        // Turned in the screen's plane: a flat coin tipped over would read as a sliver.
        t.SetLocalRotation(Euler(Vector3(0, 0, rnd.Range(0.0f, 360.0f))));
        t.SetLocalScale(Vector3(scale));
        float wait = rnd.Range(0.01f, 0.25f);
        float flight = 0.5f + rnd.Range(0.0f, h);
        Tween::Move(t, Vector3(target.x - 0.25f, target.y, target.z), flight)
            .SetDelay(wait)
            .SetEase(Ease::InQuad)
            .OnComplete([&t] { t.SetLocalScale(Vector3(0.01f)); });
        // The pop starts at once and takes 0.2 seconds, while the earliest arrival is after 0.51,
        // so it has finished before OnComplete shrinks the coin.
        Tween::Scale(t, Vector3(scale), 0.2f).From(Vector3(scale * 0.25f)).SetEase(Ease::OutBack);
    }
}

} // namespace gh::game
