// The music of a screen, for scene files:
//   {"type": "MusicLoop", "clips": ["@audio/music_play_a", "@audio/music_play_b"], "volume": 0.3}
// It loops one of its clips on an audio source of its object, under the scene's ambience and effects,
// silent while the player has the music switched off. With several clips the level scene takes them in
// turn by level, so neighbouring levels do not share a tune.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include <vector>

namespace gh {
class AudioSource;
}

namespace gh::game {

class MusicLoop : public Component {
public:
    std::vector<Ref<AudioClip>> clips;
    float volume = 0.3f;
    void Start() override;
    void Update() override;
    // The clip this screen plays: by level when there are several.
    AudioClip* Chosen() const;
    AudioSource* source() const { return source_.get(); }

private:
    Ref<AudioSource> source_;
};

} // namespace gh::game
