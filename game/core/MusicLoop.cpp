/*
 * Start picks one clip, sets up the audio source and plays it; Update then refreshes only the
 * mute, so switching music back on resumes a tune that was never stopped. Without a clip source_
 * stays empty and Update does nothing.
 */
#include "game/core/MusicLoop.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameManager.h"

namespace gh::game {

GH_REFLECT(MusicLoop)
{
    t.Field("clips", &MusicLoop::clips);
    t.Field("volume", &MusicLoop::volume);
}

namespace {
// Before the game core exists (the loading screen) the stored switch decides.
bool MusicOn(World& world)
{
    if (GameManager* gm = GameManager::Instance.get()) return gm->music;
    PlayerPrefs& prefs = world.Sub<PlayerPrefs>();
    return !prefs.HasKey("music") || prefs.GetInt("music", 0) == 1;
}
} // namespace

AudioClip* MusicLoop::Chosen() const
{
    if (clips.empty()) return nullptr;
    GameManager* gm = GameManager::Instance.get();
    // With two clips, level 3 plays index 1 and level 4 index 0. A negative level counts as 0, and
    // without a game core the first clip is used.
    size_t i = gm && clips.size() > 1 ? size_t(std::max(0, gm->levelIndex)) % clips.size() : 0;
    return clips[i].get();
}

void MusicLoop::Start()
{
    AudioClip* clip = Chosen();
    if (!clip) return;
    AudioSource* s = gameObject().GetComponent<AudioSource>();
    if (!s) s = gameObject().AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = true;
    s->volume = volume;
    s->spatialBlend = 0;
    s->mute = !MusicOn(world());
    s->Play();
    source_ = s;
}

void MusicLoop::Update()
{
    if (source_) source_->mute = !MusicOn(world());
}

} // namespace gh::game
