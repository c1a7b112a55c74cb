// The developer menu's screen, built from the game's content when the scene starts: the level lists
// of both groups, every hand skin, every language of the text table, the switches and the actions.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/reflect/Templates.h"
#include "game/core/GameManager.h"
#include "game/core/LevelGroup.h"
#include "game/art/HandSkin.h"
#include "game/tools/BuildDate.h"
#include "game/tools/DebugMenu.h"
#include "game/tools/DebugOverlays.h"
#include "game/tools/LevelTestCases.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/MultiButtonsMenu.h"
#include "game/ui/UiKit.h"
#include <algorithm>
#include <cctype>

namespace gh::game {
namespace {

// The smallest size is 0.16 unless the wanted size is below that: 0.3 may shrink to 0.16, while
// 0.1 keeps 0.1, so the minimum never exceeds the size itself.
LabelStyle Style(float size, bool bold = true)
{
    LabelStyle s;
    s.fontSize = size;
    s.minFontSize = std::min(0.16f, size);
    s.bold = bold;
    return s;
}

// The box has a fixed width and left alignment, so captions of different lengths start at the same
// edge.
TextRenderer* Heading(World& w, Transform* parent, const std::string& text, float y)
{
    LabelStyle s = Style(0.3f);
    s.color = Rgb(255, 222, 120);
    TextRenderer* t = MakeLabel(w, parent, "Heading", {0, y, 0}, {10.8f, 0.42f}, text, s);
    t->alignment = TextAlignment::Left;
    return t;
}

// A button that can be switched on and off, its ring showing the state.
template <class B = SimpleButton>
B* Choice(World& w, Transform* parent, const std::string& name, Vector3 at, Vector2 size, const std::string& label, const Color& color,
          float fontSize)
{
    // The type parameter lets level and skin buttons carry their extra fields with the same look.
    // The ring starts hidden to match an unselected button; ShowSettings lights the ones that are
    // on after the build.
    B* b = MakeButtonOf<B>(w, parent, name, at, size, label, color, Style(fontSize));
    b->selectable = true;
    b->selectedState = MakeSelectionRing(w, b->transform(), size);
    b->selectedState->SetActive(false);
    return b;
}

// allowUnselect is false for the level group, where one list has to be in use, and true for
// levels, skins and languages, where no selection means no override.
MultiButtonsMenu* List(World& w, Transform* parent, const std::string& name, bool allowUnselect)
{
    GameObject* o = w.CreateObject(name, parent);
    o->layer = UiLayer(w);
    auto* menu = o->AddComponent<MultiButtonsMenu>();
    menu->allowUnselect = allowUnselect;
    return menu;
}

// "skin_dragon" reads "DRAGON" on its button.
std::string SkinLabel(const HandSkin& s)
{
    std::string id = s.id;
    // Searching backwards from position 0 can match only at the start, so "skin_" further inside
    // an id is kept.
    if (id.rfind("skin_", 0) == 0) id = id.substr(5);
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

} // namespace

// Lays the sections out from top to bottom, each starting height derived from the one above plus a
// fixed number of rows. Adding rows to a section therefore means changing the height calculation
// that follows it. DebugMenu::Start calls this before it lights any switch.
void BuildDebugMenuScreen(DebugMenu& menu)
{
    World& w = menu.world();
    // Without a manager the level and skin lists stay empty, and the rest of the screen is still
    // built.
    GameManager* gm = GameManager::Instance.get();
    Transform* root = &menu.transform();
    menu.gameObject().layer = UiLayer(w);
    // DebugMenu::Update sends touches through this camera, so the buttons depend on the field
    // being set.
    menu.UICamera = MakeUiCamera(w, true, Rgb(26, 32, 50));
    auto call = [&menu](SimpleButton* b, void (DebugMenu::*op)()) {
        DebugMenu* m = &menu;
        // The listener runs long after this function has returned, so it holds the menu pointer
        // and the operation by value.
        b->onMouseDown.AddListener(m, [m, op] { (m->*op)(); });
    };

    // Title and the frame-rate counter.
    LabelStyle title = Style(0.62f);
    TextRenderer* heading = MakeLabel(w, root, "Title", {-2.05f, 9.3f, 0}, {6.6f, 0.8f}, "DEVELOPER MENU", title);
    heading->alignment = TextAlignment::Left;
    LabelStyle small = Style(0.24f, false);
    small.shadow = false;
    small.color = Color(1, 1, 1, 0.85f);
    TextRenderer* fpsText = MakeLabel(w, root, "FpsText", {3.55f, 9.3f, 0}, {3.7f, 0.8f}, "FPS: -", small);
    fpsText->alignment = TextAlignment::Right;
    auto* fps = fpsText->gameObject().AddComponent<FpsCounter>();
    fps->_fpsText = fpsText;

    // The level list (A or B) and the price group.
    MultiButtonsMenu* groups = List(w, root, "LevelGroupMenu", false);
    const char* groupLabels[] = {"LEVEL LIST A", "LEVEL LIST B"};
    // The order is fixed: ShowSettings and groupBSelected take index 0 as list A and index 1 as
    // list B.
    for (int i = 0; i < 2; ++i) {
        SimpleButton* b = Choice(w, &groups->transform(), i == 0 ? "GroupA" : "GroupB", {-4.15f + 2.7f * float(i), 8.25f, 0}, {2.5f, 0.75f},
                                 groupLabels[i], ButtonColor("blue"), 0.3f);
        b->value = i;
        groups->buttons.push_back(b);
    }
    menu.levelGroupMenu = groups;
    // Starts empty; DebugMenu::Update fills in the price group.
    TextRenderer* price = MakeLabel(w, root, "PriceGroupText", {3.05f, 8.25f, 0}, {4.8f, 0.6f}, "", Style(0.28f, false));
    price->alignment = TextAlignment::Right;
    menu.PriceGroupText = price;

    // The level index.
    const Vector2 stepSize(1.25f, 0.8f);
    struct Step {
        const char* label;
        float x;
        void (DebugMenu::*op)();
    };
    // The inner buttons leave room for the index text: it is 5.4 wide and ends at 2.7, while a
    // 1.25 wide button centred at 3.5 begins at 2.875.
    const Step steps[] = {{"-10", -4.85f, &DebugMenu::DecreaseLevelIndex10},
                          {"-1", -3.5f, &DebugMenu::DecreaseLevelIndex},
                          {"+1", 3.5f, &DebugMenu::IncreaseLevelIndex},
                          {"+10", 4.85f, &DebugMenu::IncreaseLevelIndex10}};
    for (const Step& s : steps) call(MakeButton(w, root, std::string("Index") + s.label, {s.x, 7.2f, 0}, stepSize, s.label, ButtonColor("quiet"), Style(0.36f)), s.op);
    menu.levelIndexText = MakeLabel(w, root, "LevelIndexText", {0, 7.2f, 0}, {5.4f, 0.7f}, "", Style(0.34f));

    // Levels: both lists, the chosen one shown. None chosen plays from the level index.
    Heading(w, root, "LEVEL (NONE: FROM THE LEVEL INDEX)", 6.5f);
    MultiButtonsMenu* levels = List(w, root, "LevelsMenu", true);
    const Vector2 levelSize(0.98f, 0.6f);
    // Both lists use the same grid positions, so they would overlap if ShowChosenGroup did not
    // hide one of them.
    for (int g = 0; g < 2; ++g) {
        LevelGroup* group = gm ? (g == 0 ? gm->LevelGroupA.get() : gm->LevelGroupB.get()) : nullptr;
        if (!group) continue;
        for (size_t i = 0; i < group->levels.size(); ++i) {
            // Ten to a row: index 23 goes to column 3, row 2, at x -1.62 and y 4.55, and is
            // labelled 24.
            int col = int(i % 10), row = int(i / 10);
            // Appended, not "A" + string: GCC 12 at -O3 warns falsely (stringop-overflow) on that form.
            auto* b = Choice<LevelDebugButton>(w, &levels->transform(), std::string(g == 0 ? "A" : "B").append(std::to_string(i + 1)),
                                               {-4.86f + 1.08f * float(col), 5.95f - 0.7f * float(row), 0}, levelSize, std::to_string(i + 1),
                                               ButtonColor(g == 0 ? "play" : "coins"), 0.28f);
            b->level = group->levels[i];
            // ShowChosenGroup compares this number with the chosen group to decide whether the
            // button is visible.
            b->levelGroup = g;
            b->value = int32_t(i);
            levels->buttons.push_back(b);
        }
    }
    // Setting this field also marks the screen as built, because DebugMenu::Start tests it before
    // calling the builder.
    menu.levelsMenu = levels;

    // Hand skins.
    float skinsTop = 5.95f - 0.7f * 5 - 0.05f;
    Heading(w, root, "HAND SKIN", skinsTop + 0.05f);
    MultiButtonsMenu* skins = List(w, root, "SkinsMenu", true);
    const Vector2 skinSize(1.72f, 0.58f);
    if (gm) {
        // Counts the skins placed, not the list positions, so an empty entry leaves no gap in the
        // grid.
        int n = 0;
        for (const Ref<HandSkin>& s : gm->allSkins) {
            if (!s) continue;
            int col = n % 6, row = n / 6;
            // The button wears the skin's own material colour, with the quiet colour as a stand-by
            // when it has no material.
            Color face = s->handMaterial ? s->handMaterial->color : ButtonColor("quiet");
            auto* b = Choice<SkinsDebugButton>(w, &skins->transform(), "Skin_" + s->id, {-4.5f + 1.8f * float(col), skinsTop - 0.55f - 0.68f * float(row), 0},
                                               skinSize, SkinLabel(*s), face, 0.26f);
            // A light face takes a dark label.
            if (0.299f * face.r + 0.587f * face.g + 0.114f * face.b > 0.62f && b->text) {
                // The weighted sum estimates brightness: a white face gives 1.0 and gets the dark
                // label, a pure red one gives 0.299 and keeps the light label.
                b->text->color = Rgb(30, 36, 56);
                b->text->shadowOffset = Vector2(0);
            }
            b->skin = s;
            b->value = n++;
            skins->buttons.push_back(b);
        }
    }
    menu.skinsMenu = skins;

    // Languages.
    float langTop = skinsTop - 0.55f - 0.68f * 4;
    Heading(w, root, "LANGUAGE", langTop + 0.05f);
    MultiButtonsMenu* langs = List(w, root, "LocaleMenu", true);
    const auto& codes = GameLanguages();
    for (size_t i = 0; i < codes.size(); ++i) {
        int col = int(i % 6), row = int(i / 6);
        auto* b = Choice<SkinsDebugButton>(w, &langs->transform(), "Lang_" + codes[i], {-4.5f + 1.8f * float(col), langTop - 0.55f - 0.68f * float(row), 0},
                                           skinSize, codes[i], ButtonColor("blue"), 0.28f);
        // This is the text ApplyChoices copies into the locale override; the skin field stays
        // unset.
        b->valueString = codes[i];
        b->value = int32_t(i);
        langs->buttons.push_back(b);
    }
    menu.localeMenu = langs;

    // The switches.
    float switchTop = langTop - 0.55f - 0.68f * 2;
    Heading(w, root, "OPTIONS", switchTop + 0.05f);
    struct Switch {
        const char* name;
        const char* label;
        // Points at the menu field that receives the button. ShowSettings and ApplyChoices reach
        // the switches through those fields, so a new switch needs a row here, a field, and
        // handling in both.
        Ref<SimpleButton> DebugMenu::*field;
    };
    const Switch switches[] = {{"Water", "WATER", &DebugMenu::waterButton},
                               {"KillInstant", "INSTANT KILL", &DebugMenu::killInstantButton},
                               {"DebugInfo", "DEBUG INFO", &DebugMenu::debugInfoButton},
                               {"NoAds", "NO ADS", &DebugMenu::noAdsButton},
                               {"NoUI", "NO UI", &DebugMenu::noUIButton},
                               {"BaseOn", "BASE ON", &DebugMenu::baseOnButton},
                               {"IntBeforeWin", "INT. BEFORE WIN", &DebugMenu::intBeforeWinButton},
                               {"DevKeys", "DEV KEYS", &DebugMenu::devKeysButton}};
    const Vector2 switchSize(2.6f, 0.62f);
    for (size_t i = 0; i < std::size(switches); ++i) {
        // Four to a row: entry 5, NO ADS being 3 and BASE ON 5, goes to column 1, row 1. The eight
        // entries fill the two rows that the action height below allows for.
        int col = int(i % 4), row = int(i / 4);
        menu.*(switches[i].field) = Choice(w, root, switches[i].name, {-4.05f + 2.7f * float(col), switchTop - 0.55f - 0.72f * float(row), 0},
                                           switchSize, switches[i].label, ButtonColor("quiet"), 0.28f);
    }

    // The actions.
    float actionTop = switchTop - 0.55f - 0.72f * 2 - 0.2f;
    struct Action {
        const char* name;
        const char* label;
        const char* color;
        void (DebugMenu::*op)();
    };
    const Action actions[] = {{"ResetSave", "RESET SAVE", "danger", &DebugMenu::ResetSave},
                              {"Give500Coins", "+500 COINS", "coins", &DebugMenu::give500coins},
                              {"TestInterstitial", "INTERSTITIAL", "video", &DebugMenu::TestInterstitial},
                              {"TestRV", "REWARDED VIDEO", "video", &DebugMenu::TestRV},
                              {"BasketChallenge", "BASKET CHALLENGE", "blue", &DebugMenu::startBasketChallenge},
                              {"RunAutotesting", "AUTOMATED CHECKS", "blue", &DebugMenu::RunAutotesting}};
    const Vector2 actionSize(3.45f, 0.78f);
    // Six actions fill two rows. A seventh would sit at -6.81, overlapping START GAME, which is
    // centred at -7.16 and 1.1 high.
    for (size_t i = 0; i < std::size(actions); ++i) {
        int col = int(i % 3), row = int(i / 3);
        call(MakeButton(w, root, actions[i].name, {-3.6f + 3.6f * float(col), actionTop - 0.92f * float(row), 0}, actionSize, actions[i].label,
                        ButtonColor(actions[i].color), Style(0.3f)),
             actions[i].op);
    }
    call(MakeButton(w, root, "StartGame", {0, actionTop - 0.92f * 2 - 0.35f, 0}, {7.4f, 1.1f}, "START GAME", ButtonColor("play"), Style(0.5f)),
         &DebugMenu::StartGame);

    // The build's date.
    TextRenderer* date = MakeLabel(w, root, "BuildDate", {0, actionTop - 0.92f * 2 - 1.35f, 0}, {10.4f, 0.45f}, "", small);
    date->gameObject().AddComponent<BuildDate>();

    // The template is the one reference the builder cannot make itself. The button is still there
    // without it, and pressing it logs an error instead of starting a run.
    if (!menu.autoTestingPrefab) Log::Warning("DebugMenu: no test runner template; the automated checks cannot start from here");
}

} // namespace gh::game
