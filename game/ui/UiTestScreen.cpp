/*
 * Builds a sample screen out of the UI kit's pieces with texts from the language table, and can
 * report which texts overflow and which objects leave the visible area. BuildUiTestScreen creates
 * the component, loads the texts and then lays out the rows, adding labels and objects to two
 * lists as it goes. LayoutProblems later walks those lists, so a piece that was not added is not
 * checked. The texts have to be loaded before the rows are built, because labels receive their
 * strings when they are made. While the screen runs, Update hands touches to the dispatcher
 * together with the UI camera.
 */
#include "game/ui/UiTestScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeDisc.h"
#include "engine/render/shapes/ShapePolygon.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/ui/BackgroundGradient.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/MultiButtonsMenu.h"
#include "game/ui/ScreenLayout.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTouchDispatch.h"
#include <cstdio>

namespace gh::game {

GH_REFLECT(UiTestScreen) {}

// A table that cannot be read is logged and nothing is thrown, so the screen is still built.
void UiTestScreen::InitLocale()
{
    std::string table, error;
    if (ReadTextFile(TextTablePath(world().contentDir()), table, error))
        locale_.init(table, "text/locale.json", LocaleManager::LaunchLanguage(world()), LocaleManager::DeviceLanguage(world()));
    else
        Log::Error("UiTest: " + error);
}

std::string UiTestScreen::Text(const std::string& id, bool upper) { return locale_.getText(id, upper); }

void UiTestScreen::Update() { DispatchUiTouch(world(), UICamera.get(), UiTouchLog::Touches); }

// Makes two separate passes: texts against their own boxes, then objects against the screen.
// Destroyed and inactive entries are skipped in both, and without a camera only the first pass
// runs. An empty result means no problem was found.
std::vector<std::string> UiTestScreen::LayoutProblems()
{
    std::vector<std::string> out;
    for (const Ref<TextRenderer>& r : labels) {
        TextRenderer* t = r.get();
        if (!t || !t->gameObject().activeInHierarchy()) continue;
        const TextLayout& l = t->layout();
        if (!l.fits) out.push_back("\"" + t->text + "\" (" + t->gameObject().name + ") does not fit its box");
    }
    Camera* cam = UICamera.get();
    if (!cam) return out;
    const Screen& screen = world().Sub<Screen>();
    const SafeInsets& safe = world().Sub<ScreenSafeArea>().insets;
    // The corners of the safe area in world units, with the lower insets added and the upper ones
    // taken off the screen size. At 720×1280 and camera size 10 a pixel is 1/64 unit, so a notch
    // of 64 pixels lowers the top limit from 10 to 9.
    Vector3 lo = cam->ScreenToWorldPoint({safe.left, safe.bottom, 10});
    Vector3 hi = cam->ScreenToWorldPoint({float(screen.width) - safe.right, float(screen.height) - safe.top, 10});
    for (const Ref<GameObject>& p : parts) {
        GameObject* o = p.get();
        if (!o || !o->activeInHierarchy()) continue;
        // An object with neither a ButtonLook nor a text keeps a half size of zero, so only its
        // centre is tested.
        Vector2 half(0);
        if (auto* look = o->GetComponent<ButtonLook>()) half = look->size * 0.5f;
        else if (auto* t = o->GetComponent<TextRenderer>()) half = t->boxSize * 0.5f;
        Vector3 c = o->transform().position();
        Vector3 s = o->transform().lossyScale();
        // The small tolerance lets an object that sits exactly on the edge pass despite rounding.
        // Rotation is not taken into account.
        if (c.x - half.x * s.x < lo.x - 1e-3f || c.x + half.x * s.x > hi.x + 1e-3f || c.y - half.y * s.y < lo.y - 1e-3f
            || c.y + half.y * s.y > hi.y + 1e-3f) {
            char buf[160];
            std::snprintf(buf, sizeof buf, " leaves the screen: centre (%.2f, %.2f), half size (%.2f, %.2f), view x %.2f..%.2f y %.2f..%.2f",
                          c.x, c.y, half.x * s.x, half.y * s.y, lo.x, hi.x, lo.y, hi.y);
            out.push_back(o->name + buf);
        }
    }
    return out;
}

namespace {

// Pass -1 for a side that should not hold the object: (0.45, -1, -1, -1) fixes only the distance
// from the top and leaves x alone.
GameObject* Anchored(World& w, const std::string& name, float top, float bottom, float left, float right)
{
    GameObject* o = w.CreateObject(name);
    o->layer = UiLayer(w);
    auto* a = o->AddComponent<ScreenAnchor>();
    a->top = top;
    a->bottom = bottom;
    a->left = left;
    a->right = right;
    return o;
}

} // namespace

void BuildUiTestScreen(World& w)
{
    GameObject* root = w.CreateObject("UiTest");
    auto* screen = root->AddComponent<UiTestScreen>();
    screen->InitLocale();
    auto T = [&](const std::string& id, bool upper = false) { return screen->Text(id, upper); };
    // Returns its argument, so a label can be made, recorded and used in one expression.
    auto keep = [&](TextRenderer* t) {
        screen->labels.push_back(t);
        return t;
    };
    auto part = [&](GameObject* o) { screen->parts.push_back(o); };

    Camera* cam = MakeUiCamera(w, true, Rgb(30, 40, 72));
    screen->UICamera = cam;

    // The level scene's sky: a large polygon with the theme's two colours.
    GameObject* bg = w.CreateObject("Background");
    bg->layer = UiLayer(w);
    // Stands 30 units from the camera, behind the UI at z = 0 and well within the far plane. With
    // a radius of 14 it covers the reference view, whose corners are about 11.5 from the centre.
    // It is not recorded as a part, since it is meant to reach past the screen.
    bg->transform().SetPosition({0, 0, 20});
    auto* poly = bg->AddComponent<ShapeRegularPolygon>();
    poly->sides = 48;
    poly->radius = 14;
    poly->sortingOrder = -10;
    poly->depthTest = false;
    bg->AddComponent<BackgroundGradientPoly>()->SetColors(Rgb(58, 120, 226), Rgb(255, 170, 120));

    // Top bar: coins, the language shown, settings, the level title.
    LabelStyle small;
    small.fontSize = 0.34f;
    small.minFontSize = 0.2f;
    small.bold = false;
    small.color = Color(1, 1, 1, 0.85f);
    GameObject* lang = Anchored(w, "Language", 0.45f, -1, -1, -1);
    screen->langText = keep(MakeLabel(w, &lang->transform(), "LangText", {0, 0, 0}, {5, 0.5f},
                                      screen->locale().currentLanguage() + "  " + T("language_name"), small));
    part(&screen->langText->gameObject());

    // The offset is measured to the centre: with the pill 3.1 wide, 1.75 leaves 0.2 units between
    // its left end and the screen's edge. The settings button mirrors this on the right.
    GameObject* coins = Anchored(w, "Coins", 1.25f, -1, 1.75f, -1);
    auto* pill = coins->AddComponent<ButtonLook>();
    pill->size = {3.1f, 0.9f};
    // Half the height, which makes the ends full half circles.
    pill->cornerRadius = 0.45f;
    pill->color = Rgb(22, 30, 58);
    pill->lipHeight = 0.06f;
    pill->gloss = 0.08f;
    part(coins);
    GameObject* coin = w.CreateObject("CoinIcon", &coins->transform());
    coin->layer = UiLayer(w);
    // The coin spans x from -1.42 to -0.82 and the number's box starts at -0.75, so even a long
    // amount shrinks before it touches the coin.
    coin->transform().SetLocalPosition({-1.12f, 0, 0});
    auto* disc = coin->AddComponent<ShapeDisc>();
    disc->radius = 0.3f;
    disc->color = Rgb(255, 200, 40);
    disc->depthTest = false;
    disc->sortingOrder = 1;
    LabelStyle number;
    number.fontSize = 0.48f;
    // Recorded for the text check only; the pill around it already stands for it in the screen
    // check.
    keep(MakeLabel(w, &coins->transform(), "CoinText", {0.3f, 0.02f, 0}, {2.1f, 0.7f}, "1250", number));

    GameObject* settings = Anchored(w, "SettingsAnchor", 1.25f, -1, -1, 1.75f);
    SimpleButton* settingsButton = MakeButton(w, &settings->transform(), "Settings", {0, 0, 0}, {3.1f, 0.9f}, T("settings"), ButtonColor("blue"));
    keep(settingsButton->text.get());
    part(&settingsButton->gameObject());

    LabelStyle title;
    title.fontSize = 1.0f;
    title.minFontSize = 0.4f;
    GameObject* levelTitle = Anchored(w, "LevelTitle", 2.75f, -1, -1, -1);
    part(&keep(MakeLabel(w, &levelTitle->transform(), "TxtLevelBig", {0, 0, 0}, {9.5f, 1.2f}, T("level", true) + " 7", title))->gameObject());

    // The middle of the screen.
    LabelStyle big = title;
    big.fontSize = 0.95f;
    big.color = Rgb(255, 246, 214);
    part(&keep(MakeLabel(w, nullptr, "WinTitle", {0, 4.9f, 0}, {10.4f, 1.3f}, T("level_complete"), big))->gameObject());
    LabelStyle streak = title;
    streak.fontSize = 0.8f;
    streak.color = Rgb(255, 196, 60);
    part(&keep(MakeLabel(w, nullptr, "KillText", {0, 3.7f, 0}, {9.0f, 1.0f}, T("doublekill"), streak))->gameObject());

    GameObject* tabs = w.CreateObject("Tabs");
    tabs->layer = UiLayer(w);
    tabs->transform().SetLocalPosition({0, 2.35f, 0});
    auto* menu = tabs->AddComponent<MultiButtonsMenu>();
    const char* tabIds[] = {"common", "rare", "legendary", "epic"};
    const Vector2 tabSize(2.5f, 0.85f);
    LabelStyle tabStyle;
    tabStyle.fontSize = 0.42f;
    tabStyle.minFontSize = 0.2f;
    for (int i = 0; i < 4; ++i) {
        // The tabs sit 2.62 apart with centres from -3.93 to 3.93. At 2.5 wide they leave gaps of
        // 0.12, and the outer edges at 5.18 stay inside the reference half width of 5.625.
        SimpleButton* b = MakeButton(w, &tabs->transform(), std::string("Tab_") + tabIds[i], {-3.93f + 2.62f * float(i), 0, 0}, tabSize,
                                     T(tabIds[i]), ButtonColor("blue"), tabStyle);
        b->selectable = true;
        // The value equals the button's place in the menu's list, so keep the order of adding in
        // step with it. Just the first tab starts selected.
        b->value = i;
        b->isSelected = i == 0;
        b->selectedState = MakeSelectionRing(w, b->transform(), tabSize);
        menu->buttons.push_back(b);
        keep(b->text.get());
        part(&b->gameObject());
    }

    LabelStyle body;
    body.fontSize = 0.42f;
    body.minFontSize = 0.22f;
    body.bold = false;
    body.wrap = true;
    body.shadow = false;
    body.color = Color(1, 1, 1, 0.92f);
    part(&keep(MakeLabel(w, nullptr, "Consent", {0, 0.75f, 0}, {10.2f, 1.9f}, T("consent_text"), body))->gameObject());

    SimpleButton* video = MakeButton(w, nullptr, "DoubleCoins", {0, -1.1f, 0}, {7.2f, 1.3f}, T("double_coins"), ButtonColor("video"));
    SimpleButton* next = MakeButton(w, nullptr, "Continue", {0, -2.85f, 0}, {7.2f, 1.3f}, T("continue"), ButtonColor("play"));
    LabelStyle rowStyle;
    rowStyle.fontSize = 0.46f;
    SimpleButton* unlock = MakeButton(w, nullptr, "UnlockRandom", {-2.6f, -4.45f, 0}, {5.0f, 1.0f}, T("unlock_random"), ButtonColor("coins"), rowStyle);
    // Changes only the look; the collider and the SimpleButton stay as on the other buttons.
    unlock->gameObject().GetComponent<ButtonLook>()->dimmed = true;
    SimpleButton* freeCoins = MakeButton(w, nullptr, "FreeCoins", {2.6f, -4.45f, 0}, {5.0f, 1.0f}, T("free_coins"), ButtonColor("coins"), rowStyle);
    for (SimpleButton* b : {video, next, unlock, freeCoins}) {
        keep(b->text.get());
        part(&b->gameObject());
    }

    // A quiet text button.
    GameObject* noThanks = w.CreateObject("NoThanks");
    noThanks->layer = UiLayer(w);
    noThanks->transform().SetLocalPosition({0, -5.7f, 0});
    noThanks->AddComponent<BoxCollider2D>()->size = {5, 0.8f};
    auto* noThanksButton = noThanks->AddComponent<SimpleButton>();
    LabelStyle quiet = rowStyle;
    quiet.fontSize = 0.44f;
    quiet.color = Color(1, 1, 1, 0.75f);
    quiet.bold = false;
    noThanksButton->text = keep(MakeLabel(w, &noThanks->transform(), "Label", {0, 0, 0}, {5, 0.7f}, T("no_thanks"), quiet));
    // The label is recorded, not the button object, which has no size that LayoutProblems can
    // read.
    part(&noThanksButton->text->gameObject());

    // Bottom: the two switches of the settings panel and the play hint.
    GameObject* toggles = Anchored(w, "Toggles", -1, 2.4f, -1, -1);
    const char* toggleIds[] = {"sound", "haptics"};
    for (int i = 0; i < 2; ++i) {
        // Centres at ±2.6 with a width of 5 leave 0.2 between the two and end at 5.1, inside the
        // reference half width.
        SimpleButton* b = MakeButton(w, &toggles->transform(), std::string("Toggle_") + toggleIds[i], {i == 0 ? -2.6f : 2.6f, 0, 0},
                                     {5.0f, 1.0f}, T(toggleIds[i]), ButtonColor("quiet"), rowStyle);
        b->selectable = true;
        // Both start switched on, and no MultiButtonsMenu joins them as it does the tabs.
        b->isSelected = true;
        b->selectedState = MakeSelectionRing(w, b->transform(), {5.0f, 1.0f});
        keep(b->text.get());
        part(&b->gameObject());
    }
    // Copied from the body style, so the hint also goes without bold and shadow; with wrapping
    // off, a long translation has to shrink onto one line.
    LabelStyle hint = body;
    hint.fontSize = 0.4f;
    hint.wrap = false;
    hint.color = Color(1, 1, 1, 0.8f);
    GameObject* hintAnchor = Anchored(w, "Hint", -1, 0.95f, -1, -1);
    part(&keep(MakeLabel(w, &hintAnchor->transform(), "HoldHint", {0, 0, 0}, {10.4f, 0.7f}, T("hold_to_grab"), hint))->gameObject());
}

// Only stores the builder under the scene's name; nothing is created until that entry is called
// with a world. Call it before the scene is asked for.
void RegisterUiTestScene() { WorldSetup::Startup().scenes["UiTest"] = [](World& w, Scene&) { BuildUiTestScreen(w); }; }

} // namespace gh::game
