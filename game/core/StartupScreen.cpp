/*
 * Drives the visible parts of the splash and loading screens. The text is looked up once at start,
 * while the bar and the spinner are refreshed on each update. The bar finds the Loader in the
 * world every time, so it simply waits while there is none.
 */
#include "game/core/StartupScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/Startup.h"
#include "game/ui/LocaleManager.h"

namespace gh::game {

GH_REFLECT(StartupText)
{
    t.Field("id", &StartupText::id);
    t.Field("upperCase", &StartupText::upperCase);
    t.Field("localeJson", &StartupText::localeJson);
}

GH_REFLECT(LoadingBar) { t.Field("fullWidth", &LoadingBar::fullWidth); }

GH_REFLECT(StartupSpinner) { t.Field("degreesPerSecond", &StartupSpinner::degreesPerSecond); }

void StartupText::Start()
{
    auto* label = gameObject().GetComponent<TextRenderer>();
    // Without a label or an id the method stops here, before any file is read.
    if (!label || id.empty()) return;
    std::string text, error;
    if (!ReadTextFile(world().contentDir() + "/" + localeJson, text, error)) {
        Log::Error("StartupText \"" + gameObject().name + "\": " + error);
        return;
    }
    LocaleManager locale;
    locale.init(text, localeJson, LocaleManager::LaunchLanguage(world()), LocaleManager::DeviceLanguage(world()));
    label->text = locale.getText(id, upperCase);
}

void LoadingBar::Update()
{
    auto* fill = gameObject().GetComponent<ShapeRectangle>();
    Loader* loader = world().FindObjectOfType<Loader>();
    if (!fill || !loader) return;
    // Never narrower than the rounded ends, so the bar reads as a bar from the first frame.
    float minimum = std::min(fullWidth, 2 * fill->cornerRadius);
    // With fullWidth 6 and a corner radius of 0.2, progress 0.02 gives max(0.4, 0.12) = 0.4 and
    // progress 0.5 gives 3.
    fill->width = std::max(minimum, fullWidth * loader->progress());
}

void StartupSpinner::Update()
{
    transform().Rotate(Vector3(0, 0, degreesPerSecond * time().unscaledDeltaTime));
}

} // namespace gh::game
