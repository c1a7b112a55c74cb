/*
 * Takes pictures of the running game in four ways: a range of levels, one level in a list of
 * languages, every frame, and on a key press. The two level series wait for the game core and then
 * go round by timers: load a level, move it to the wanted state, save the picture, count on, load
 * again. They steer the game through GameManager's levelIndex, which a win also moves, so both
 * write it back. All four save through SaveScreen, which logs a failure and returns false.
 */
#include "game/tools/CaptureTools.h"
#include "engine/core/WallClock.h"
#include "engine/core/CaptureClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/text/TextRenderer.h"
#include "game/core/GameManager.h"
#include "game/play/EnemySpawner.h"
#include "game/core/Level.h"
#include "game/core/LevelContracts.h"
#include "game/services/GameServices.h"
#include "game/tools/BuildDate.h"
#include "game/tools/ToolOutput.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiLayout.h"
#include <chrono>
#include <cstdio>
#include <ctime>

namespace gh::game {

GH_REFLECT(LevelScreenShotGenerator)
{
    t.Field("startLevel", &LevelScreenShotGenerator::startLevel);
    t.Field("endLevel", &LevelScreenShotGenerator::endLevel);
    t.Field("folder", &LevelScreenShotGenerator::folder);
    t.Field("shotState", &LevelScreenShotGenerator::shotState);
    t.Method("LoadNextAndGrabScreenshot", &LevelScreenShotGenerator::LoadNextAndGrabScreenshot);
    t.Method("GrabScreenshot", &LevelScreenShotGenerator::GrabScreenshot);
}

GH_REFLECT(LocalizationScreenShotGenerator)
{
    t.Field("level", &LocalizationScreenShotGenerator::level);
    t.Field("langCode", &LocalizationScreenShotGenerator::langCode);
    t.Field("count", &LocalizationScreenShotGenerator::count);
    t.Field("langText", &LocalizationScreenShotGenerator::langText);
    t.Field("locales", &LocalizationScreenShotGenerator::locales);
    t.Field("folder", &LocalizationScreenShotGenerator::folder);
    t.Field("shotState", &LocalizationScreenShotGenerator::shotState);
    t.Method("LoadNextAndGrabScreenshot", &LocalizationScreenShotGenerator::LoadNextAndGrabScreenshot);
    t.Method("GrabScreenshot", &LocalizationScreenShotGenerator::GrabScreenshot);
}

GH_REFLECT(SimpleRecorder)
{
    t.Field("folder", &SimpleRecorder::folder);
    t.Field("frameRate", &SimpleRecorder::frameRate);
}

GH_REFLECT(ScreenShot)
{
    t.Field("captureKey", &ScreenShot::captureKey);
    t.Field("resolutionMultiplier", &ScreenShot::resolutionMultiplier);
    t.Field("folder", &ScreenShot::folder);
}

namespace {

// Asked for anew at each step, as the core can be gone by the time a timer or wait ends.
GameManager* Core() { return GameManager::Instance.get(); }

// Pictures of the levels alone: no advert, consent card, welcome gift or base on the way.
void PlainLevels(World& world, GameManager& gm)
{
    gm.showAds = false;
    gm.BaseEnabled = false;
    world.Sub<GameServices>().advertising().HideBanner();
    world.Sub<PlayerPrefs>().SetInt("first", 1);
}

// The level moved to `state` the way play gets there: the start tap, every enemy's death reported to
// the level, or the player's death.
void MoveLevelTo(State state)
{
    GameManager* gm = Core();
    if (!gm || state == State::Start) return;
    // Win and Fail are reached from Playing, so a level still waiting for its tap is started
    // first. For Playing this is the only step.
    if (gm->currentState() == State::Start) gm->SetState(State::Playing);
    if (state == State::Win && gm->level) {
        for (CountedEnemy* e : gm->level->gameObject().GetComponentsInChildren<CountedEnemy>(true))
            if (e->isAlive) {
                // Marked dead before the event, so that its listeners find the enemy dead; the
                // isAlive test keeps one that died during play from reporting twice. The spawner
                // loop below reports enemies not yet made: with count 5 and 2 spawned it reports 3
                // deaths and leaves spawnCount at 5.
                e->isAlive = false;
                e->OnDie.Invoke();
            }
        // What a spawner has still to make dies with the rest, and the stream is spent.
        for (EnemySpawner* s : gm->level->gameObject().GetComponentsInChildren<EnemySpawner>(true))
            for (; s->spawnCount < s->count; ++s->spawnCount) s->OnDie.Invoke();
    }
    if (state == State::Fail)
        if (auto* life = dynamic_cast<PlayerLife*>(gm->player.get())) life->isDead = true;
}

// After a level's load has been asked for: when to move it to the state wanted, and when to take the
// picture. A level shown as it opens is taken a second after the request, as the scene settles.
constexpr float kStateAt = 0.6f;
// Counted from the same request as kStateAt: a level moved at 0.6 s has 1.4 s for its win or fail
// screen to come up before the picture at 2.0 s.
float GrabAfter(State s) { return s == State::Start ? 1.0f : 2.0f; }

// Gives up without a word after 3600 frames, about a minute at 60 frames a second, so callers look
// at Core() again afterwards.
Routine WaitForCore()
{
    // From a cold start the game core comes with the first level scene, after the start-up scenes.
    for (int frames = 0; !Core() && frames < 60 * 60; ++frames) co_await NextFrame();
}

} // namespace

bool SaveScreen(World& world, const std::string& path, int multiplier)
{
    std::string error;
    if (!world.Sub<GraphicsDevice>().CaptureScreenshot(path, multiplier, error)) {
        Log::Error("screenshot " + path + ": " + error);
        return false;
    }
    return true;
}

bool ParseShotState(const std::string& text, State& out)
{
    // The text must match a state's name exactly. Any other text, a state outside these four
    // included, gives false and leaves the output as it was.
    for (State s : {State::Start, State::Playing, State::Win, State::Fail})
        if (text == EnumToString(s)) {
            out = s;
            return true;
        }
    return false;
}

// ---- LevelScreenShotGenerator -------------------------------------------------------------------

void LevelScreenShotGenerator::Start()
{
    // Loading a level changes the scene; this object must outlive that, or its pending timers
    // would go with it.
    world().DontDestroyOnLoad(gameObject());
    StartCoroutine(Begin());
}

Routine LevelScreenShotGenerator::Begin()
{
    co_await WaitForCore();
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("LevelScreenShotGenerator: there is no game core whose levels to load");
        Finish();
        co_return;
    }
    if (plainLevels) PlainLevels(world(), *gm);
    gm->levelIndex = startLevel;
    LoadNextAndGrabScreenshot();
}

std::string LevelScreenShotGenerator::PathFor(int32_t levelIndex) const
{
    // The index counts from 0 and the name from 1: index 0 in version 1.122.9854.21600 gives
    // Level1_1.122.9854.21600.png.
    return folder + "/Level" + std::to_string(levelIndex + 1) + "_" + BuildDate::Version().ToString() + ".png";
}

void LevelScreenShotGenerator::LoadNextAndGrabScreenshot()
{
    GameManager* gm = Core();
    // endLevel is included: 0 to 2 makes three pictures, and a start beyond the end finishes with
    // none.
    if (!gm || gm->levelIndex > endLevel) {
        Finish();
        return;
    }
    // Kept aside because moving the level to Win raises levelIndex before the picture is taken.
    shown_ = gm->levelIndex;
    gm->StartNextLevel();
    if (shotState != State::Start) Invoke("MoveToState", [this] { MoveLevelTo(shotState); }, kStateAt);
    Invoke("GrabScreenshot", [this] { GrabScreenshot(); }, GrabAfter(shotState));
}

void LevelScreenShotGenerator::GrabScreenshot()
{
    GameManager* gm = Core();
    if (!gm) {
        Finish();
        return;
    }
    // A won level has already moved the index on: the picture is of the level that was loaded.
    gm->levelIndex = shown_;
    std::string path = PathFor(gm->levelIndex);
    int total = endLevel - startLevel + 1;
    int n = gm->levelIndex - startLevel + 1;
    if (SaveScreen(world(), path)) {
        ++written_;
        std::string name = gm->level ? gm->level->LevelName : std::string("?");
        ProgressLine("shots: level " + std::to_string(gm->levelIndex + 1) + " \"" + name + "\" (" + std::to_string(n) + " of " +
                     std::to_string(total) + "): " + path);
    }
    // Moves on after a failed picture too, so one bad write costs one level and not the series.
    gm->levelIndex = GameManager::AddCount(gm->levelIndex, 1);
    Invoke("LoadNextAndGrabScreenshot", [this] { LoadNextAndGrabScreenshot(); }, 1.0f);
}

void LevelScreenShotGenerator::Finish()
{
    // The flag keeps onFinished to a single call, whichever step ends the series.
    if (finished_) return;
    finished_ = true;
    ProgressLine("shots: " + std::to_string(written_) + " level picture" + (written_ == 1 ? "" : "s") + " in " + folder);
    if (onFinished) onFinished(written_);
}

// ---- LocalizationScreenShotGenerator ------------------------------------------------------------

void LocalizationScreenShotGenerator::Start()
{
    world().DontDestroyOnLoad(gameObject());
    StartCoroutine(Begin());
}

Routine LocalizationScreenShotGenerator::Begin()
{
    co_await WaitForCore();
    GameManager* gm = Core();
    if (!gm) {
        Log::Error("LocalizationScreenShotGenerator: there is no game core whose level to load");
        if (onFinished) onFinished(0);
        co_return;
    }
    if (plainLevels) PlainLevels(world(), *gm);
    gm->levelIndex = level;
    LoadNextAndGrabScreenshot();
}

void LocalizationScreenShotGenerator::ShowLanguageCode()
{
    // In the reference layout's bottom left corner, clear of the edge by about a letter.
    constexpr float kHalfHeight = kReferenceOrthographicSize;
    // The orthographic size is half the view's height, so times the aspect it is half the width: a
    // size of 5 at 1080 by 1920 would give 2.8125.
    constexpr float kHalfWidth = kReferenceOrthographicSize * kReferenceWidth / kReferenceHeight;
    constexpr float kInsetX = 1.025f, kInsetY = 0.6f;
    constexpr float kFontSize = 0.45f;
    constexpr int kAboveTheScreens = 90;
    gameObject().layer = UiLayer(world());
    transform().SetPosition({-kHalfWidth + kInsetX, -kHalfHeight + kInsetY, 0});
    auto* code = gameObject().AddComponent<TextRenderer>();
    code->fontSize = kFontSize;
    code->bold = true;
    code->sortingOrder = kAboveTheScreens;
    code->depthTest = false;
    code->shadowOffset = Vector2(0.04f, -0.06f);
    code->shadowColor = Color(0, 0, 0, 0.5f);
    // LoadNextAndGrabScreenshot writes each language code into this text; until it is set the
    // pictures carry none.
    langText = code;
}

std::string LocalizationScreenShotGenerator::PathFor(const std::string& code) const
{
    return folder + "/" + code + "_" + BuildDate::Version().ToString() + ".png";
}

void LocalizationScreenShotGenerator::LoadNextAndGrabScreenshot()
{
    GameManager* gm = Core();
    if (!gm || count < 0 || count >= int32_t(locales.size())) {
        // An empty list, or a count set past its end, has nothing to show.
        ProgressLine("shots: " + std::to_string(written_) + " language picture" + (written_ == 1 ? "" : "s") + " in " + folder);
        if (onFinished) onFinished(written_);
        return;
    }
    // The count is not reset by a run, so setting it to 2 beforehand skips the first two
    // languages.
    const std::string& code = locales[size_t(count)];
    if (langText) langText->text = code;
    if (gm->localeManager) {
        // Set before StartNextLevel, so that the level already loads under the new language.
        gm->localeManager->OVERRIDE_LOCALE = code;
        gm->localeManager->overrideIntended = true;
    }
    langCode = code;
    // Every language pictures the same level, though the last one's win moved the index on.
    gm->levelIndex = level;
    gm->StartNextLevel();
    if (shotState != State::Start) Invoke("MoveToState", [this] { MoveLevelTo(shotState); }, kStateAt);
    Invoke("GrabScreenshot", [this] { GrabScreenshot(); }, GrabAfter(shotState));
}

void LocalizationScreenShotGenerator::GrabScreenshot()
{
    std::string path = PathFor(langCode);
    if (SaveScreen(world(), path)) {
        ++written_;
        ProgressLine("shots: " + langCode + " (" + std::to_string(count + 1) + " of " + std::to_string(locales.size()) + "): " + path);
    }
    // Counts failed pictures too, so the series goes on. With three locales the count ends at 3
    // and the summary is given here, without another load.
    ++count;
    if (count < int32_t(locales.size())) Invoke("LoadNextAndGrabScreenshot", [this] { LoadNextAndGrabScreenshot(); }, 1.0f);
    else {
        ProgressLine("shots: " + std::to_string(written_) + " language picture" + (written_ == 1 ? "" : "s") + " in " + folder);
        if (onFinished) onFinished(written_);
    }
}

// ---- SimpleRecorder -----------------------------------------------------------------------------

void SimpleRecorder::FixClock()
{
    if (frameRate <= 0) {
        Log::Warning("SimpleRecorder: a frame rate of " + std::to_string(frameRate) + " cannot fix the clock; the frames are not saved");
        ok_ = false;
        return;
    }
    // Ties game time to frames and not to how long each write takes: at 30, thirty pictures make
    // one second of play.
    world().Sub<CaptureClock>().framesPerSecond = frameRate;
    Log::Info("SimpleRecorder: the game clock runs at " + std::to_string(frameRate) + " frames per second");
}

// Fixed this early so that the clock holds before Start, which sets it again in case frameRate was
// changed in between.
void SimpleRecorder::Awake() { FixClock(); }

void SimpleRecorder::Start()
{
    FixClock();
    std::string error;
    if (ok_ && !FileIO::CreateFolder(folder, error)) {
        Log::Error("SimpleRecorder: " + error + "; the frames are not saved");
        ok_ = false;
    }
}

std::string SimpleRecorder::PathFor(const std::string& folder, int64_t frame)
{
    char name[48];
    // Frame 7 gives image_0007.png. Four digits are a minimum, so frame 12345 gives
    // image_12345.png, and beyond 9999 the names no longer sort as text in frame order.
    std::snprintf(name, sizeof name, "/image_%04lld.png", static_cast<long long>(frame));
    return folder + name;
}

void SimpleRecorder::Update()
{
    // One failed write (a full disk) ends the recording rather than failing every frame.
    if (ok_ && !SaveScreen(world(), PathFor(folder, time().frameCount))) ok_ = false;
}

void SimpleRecorder::OnDestroy()
{
    // Hands back the clock only while it still holds this recorder's rate, so a different rate set
    // since then stays.
    if (CaptureClock& clock = world().Sub<CaptureClock>(); clock.framesPerSecond == frameRate) clock.framesPerSecond = 0;
}

// ---- ScreenShot ---------------------------------------------------------------------------------

std::string ScreenShot::PathFor(const std::string& folder, const std::string& localDateTime)
{
    std::string name = localDateTime;
    for (char& c : name) {
        // A slash would name a folder, and Windows allows no colon in a file name: 11:30:05
        // becomes 11-30-05.
        if (c == '/' || c == ':') c = '-';
        else if (c == ' ') c = '_';
    }
    return folder + "/Screenshot_" + name + ".png";
}

void ScreenShot::Update()
{
    if (!GameManager::DeveloperKeys()) return;
    // captureKey is a plain number that settings can fill, so its range is tested before it is
    // cast to KeyCode.
    if (captureKey < 0 || captureKey >= int32_t(kKeyCodeLimit) || !world().Sub<Input>().GetKeyDown(KeyCode(captureKey))) return;
    const std::string when = WallClock::Format("%Y/%m/%d %H:%M:%S", true);
    const std::string& data = world().options().dataDir;
    // Without a data folder, a relative folder name is taken from the working directory.
    std::string dir = data.empty() ? folder : data + "/" + folder;
    std::string error;
    if (!FileIO::CreateFolder(dir, error)) {
        Log::Error("ScreenShot: " + error);
        return;
    }
    std::string path = PathFor(dir, when);
    if (SaveScreen(world(), path, resolutionMultiplier)) Log::Info("screenshot written to " + path);
}

} // namespace gh::game
