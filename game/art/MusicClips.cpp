// Recipes of the game's music loops ("music_menu", "music_base", "music_challenge", "music_play_a",
// "music_play_b") and of the rewarded-grant jingle. A loop is a few bars rendered into a buffer of
// exactly their length, every note's tail wrapping round to the start, so it repeats without a seam.
#include "game/art/GameArt.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"
#include <array>
#include <vector>

namespace gh {
namespace {

using namespace synth;

// ---- instruments (each a short buffer starting at its note-on) -----------------------------------

// `seconds` of an instrument, each sample `voice(t)` at its time t from the note-on.
template <class Voice>
Samples Play(float seconds, Voice&& voice)
{
    Samples s(Frames(seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = voice(TimeOf(i));
    return s;
}

Samples Kick(float punch = 1)
{
    Osc o;
    return Play(0.32f, [&](float t) { return Drive(o.Sine(45.0f + 110.0f * std::exp(-t * 38.0f)) * Perc(t, 0.002f, 0.26f) * punch, 1.6f); });
}

Samples Snare()
{
    Noise n(303);
    Svf band;
    Osc tone;
    return Play(0.22f, [&](float t) {
        return band.Band(n.White(), 1900.0f, 0.8f) * Perc(t, 0.001f, 0.16f) * 1.4f + tone.Sine(190.0f) * Perc(t, 0.001f, 0.07f) * 0.5f;
    });
}

Samples Hat(float length = 0.05f, uint32_t seed = 404)
{
    Noise n(seed);
    Svf high;
    return Play(length + 0.02f, [&](float t) { return high.High(n.White(), 7000.0f) * Perc(t, 0.0005f, length); });
}

Samples Shaker()
{
    Noise n(505);
    Svf band;
    return Play(0.09f, [&](float t) { return band.Band(n.White(), 5200.0f, 1.2f) * Adsr(t, 0.02f, 0.6f, 0.02f, 0.04f, 0.09f); });
}

// A round synth bass: saw and sub through a low-pass that closes after the attack.
Samples Bass(float midi, float length, float brightness = 1)
{
    Osc saw, sub;
    Svf lp;
    float hz = NoteHz(midi);
    return Play(length + 0.05f, [&](float t) {
        float cutoff = 220.0f + 1400.0f * brightness * std::exp(-t * 9.0f);
        float v = lp.Low(saw.Saw(hz) * 0.6f + sub.Sine(hz * 0.5f) * 0.7f, cutoff, 1.1f);
        return v * Adsr(t, 0.005f, 0.75f, 0.08f, 0.04f, length + 0.05f);
    });
}

// Soft chord: detuned triangles under a gentle filter, slow to rise and fall.
Samples Pad(const std::vector<float>& notes, float length)
{
    Samples s(Frames(length + 0.4f));
    for (float m : notes)
        for (float detune : {-0.06f, 0.06f}) {
            Osc o;
            float hz = NoteHz(m + detune);
            for (size_t i = 0; i < s.size(); ++i) s[i] += o.Triangle(hz) * 0.18f;
        }
    Svf lp;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        s[i] = lp.Low(s[i], 1800.0f) * Adsr(t, 0.25f, 0.85f, 0.3f, 0.4f, length + 0.4f);
    }
    return s;
}

// A plucked tone for melodies and arpeggios: FM that mellows as it rings.
Samples Pluck(float midi, float length, float brightness = 1)
{
    Osc car, mod;
    float hz = NoteHz(midi);
    return Play(length + 0.25f, [&](float t) {
        float m = mod.Sine(hz * 2.0f) * brightness * 0.45f * std::exp(-t * 7.0f);
        return car.Fm(hz, m) * Perc(t, 0.004f, length + 0.2f);
    });
}

// A square lead, a little vibrato once the note settles.
Samples Lead(float midi, float length)
{
    Osc sq, vib;
    Svf lp;
    float hz = NoteHz(midi);
    return Play(length + 0.08f, [&](float t) {
        float f = hz * (1 + 0.008f * vib.Sine(5.5f) * std::min(1.0f, t * 4));
        return lp.Low(sq.Square(f, 0.35f), 2600.0f) * Adsr(t, 0.01f, 0.7f, 0.1f, 0.06f, length + 0.08f) * 0.5f;
    });
}

// ---- arranging --------------------------------------------------------------------------------------

struct Chord {
    float root;               // bass note (MIDI)
    std::vector<float> tones; // pad notes
};

// A loop of `bars` bars of 4/4 whose notes wrap round its end.
class Song {
public:
    Song(float bpm, int bars) : beat_(60.0f / bpm), bars_(bars), out_(Frames(float(bars * 4) * 60.0f / bpm), 0.0f) {}
    float beat() const { return beat_; }
    int beats() const { return bars_ * 4; }
    void Add(const Samples& s, float atBeat, float gain)
    {
        size_t n = out_.size(), at = Frames(atBeat * beat_) % n;
        for (size_t i = 0; i < s.size(); ++i) out_[(at + i) % n] += s[i] * gain;
    }
    // Finishes the loop: a room whose tail also wraps, then the level set for a bed under the effects.
    Samples Finish(float room, float peak)
    {
        size_t n = out_.size();
        if (room > 0) {
            Samples wet = out_;
            Room(wet, room, 0.5f, 1.0f);
            for (size_t i = 0; i < wet.size(); ++i) {
                if (i < n) out_[i] = wet[i];
                else out_[i % n] += wet[i];
            }
        }
        Normalize(out_, peak);
        return out_;
    }

private:
    float beat_;
    int bars_;
    Samples out_;
};

struct Style {
    float bpm;
    int bars;
    std::vector<Chord> chords; // one a bar, repeated over the bars
    bool fourOnTheFloor;       // a kick on every beat, or on 1 and 3
    bool backbeat;             // snare on 2 and 4
    int hatsPerBeat;           // 0, 2 or 4
    bool shaker;
    int bassPerBeat;           // 1 or 2
    bool arpeggio;             // a pluck on every eighth, walking the chord
    std::vector<std::array<float, 3>> melody; // beat, MIDI, length in beats (lead)
    float room;
};

Samples Arrange(const Style& st)
{
    Song song(st.bpm, st.bars);
    const float b = song.beat();
    Samples kick = Kick(), snare = Snare(), hat = Hat(), openHat = Hat(0.16f, 405), shaker = Shaker();
    for (int beat = 0; beat < song.beats(); ++beat) {
        int inBar = beat % 4;
        if (st.fourOnTheFloor || inBar == 0 || inBar == 2) song.Add(kick, float(beat), st.fourOnTheFloor ? 0.9f : 0.7f);
        if (st.backbeat && (inBar == 1 || inBar == 3)) song.Add(snare, float(beat), 0.45f);
        for (int h = 0; h < st.hatsPerBeat; ++h) {
            bool off = st.hatsPerBeat == 2 && h == 1;
            song.Add(off && inBar == 3 ? openHat : hat, float(beat) + float(h) / float(st.hatsPerBeat), off ? 0.22f : 0.12f);
        }
        if (st.shaker) {
            song.Add(shaker, float(beat), 0.12f);
            song.Add(shaker, float(beat) + 0.5f, 0.2f);
        }
    }
    for (int bar = 0; bar < st.bars; ++bar) {
        const Chord& c = st.chords[size_t(bar) % st.chords.size()];
        float at = float(bar * 4);
        song.Add(Pad(c.tones, 4 * b), at, 0.3f);
        float step = 1.0f / float(st.bassPerBeat);
        for (float q = 0; q < 4; q += step) {
            bool octave = st.bassPerBeat == 2 && int(q * 2) % 4 == 3;
            song.Add(Bass(c.root + (octave ? 12.0f : 0.0f), step * b * 0.85f), at + q, 0.55f);
        }
        if (st.arpeggio) {
            const int walk[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int e = 0; e < 8; ++e) {
                float note = c.tones[size_t(walk[e]) % c.tones.size()] + 12.0f;
                song.Add(Pluck(note, 0.5f * b, e % 2 ? 0.6f : 1.0f), at + 0.5f * float(e), e % 2 ? 0.16f : 0.22f);
            }
        }
    }
    for (const auto& n : st.melody) song.Add(Lead(n[1], n[2] * b * 0.92f), n[0], 0.3f);
    return song.Finish(st.room, 0.55f);
}

// ---- the loops ---------------------------------------------------------------------------------------

Samples MenuMusic()
{
    // C  Am  F  G, bright and easy: the shop and the menus.
    Style st{112, 4, {{36, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}}, false, true, 2, false, 1, true, {}, 0.25f};
    st.melody = {{0, 76, 1.5f}, {1.5f, 74, 0.5f}, {2, 72, 2}, {4, 72, 1}, {5, 76, 1}, {6, 79, 2}, {8, 77, 1.5f}, {9.5f, 76, 0.5f},
                 {10, 72, 2}, {12, 74, 1}, {13, 71, 1}, {14, 67, 2}};
    return Arrange(st);
}

Samples BaseMusic()
{
    // F  Dm  Bb  C, slow and warm: building the base.
    Style st{100, 4, {{41, {60, 65, 69}}, {38, {57, 62, 65}}, {46, {58, 62, 65}}, {48, {60, 64, 67}}}, false, false, 0, true, 1, true, {}, 0.35f};
    st.melody = {{2, 72, 1}, {3, 74, 1}, {4, 77, 3}, {10, 74, 1}, {11, 72, 1}, {12, 72, 3}};
    return Arrange(st);
}

Samples ChallengeMusic()
{
    // Am  F  C  G against the clock: a kick on every beat, eighth-note bass, sixteenth hats.
    Style st{132, 4, {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {36, {55, 60, 64}}, {43, {55, 59, 62}}}, true, true, 4, false, 2, false, {}, 0.15f};
    st.melody = {{0, 81, 0.5f}, {0.5f, 79, 0.5f}, {1, 76, 1}, {2.5f, 76, 0.5f}, {3, 79, 1}, {4, 77, 0.5f}, {4.5f, 76, 0.5f}, {5, 72, 1},
                 {6.5f, 72, 0.5f}, {7, 76, 1}, {8, 76, 0.5f}, {8.5f, 74, 0.5f}, {9, 72, 1}, {10.5f, 72, 0.5f}, {11, 74, 1},
                 {12, 74, 0.5f}, {12.5f, 71, 0.5f}, {13, 67, 1}, {14, 71, 1}, {15, 74, 1}};
    return Arrange(st);
}

Samples PlayMusicA()
{
    // Dm  Bb  C  A: a busy fight.
    Style st{120, 4, {{38, {57, 62, 65}}, {46, {58, 62, 65}}, {48, {60, 64, 67}}, {45, {57, 61, 64}}}, true, true, 2, false, 2, true, {}, 0.15f};
    return Arrange(st);
}

Samples PlayMusicB()
{
    // G  Em  C  D: bouncy.
    Style st{104, 4, {{43, {59, 62, 67}}, {40, {59, 64, 67}}, {36, {60, 64, 67}}, {38, {57, 62, 66}}}, false, true, 2, true, 2, false, {}, 0.2f};
    st.melody = {{0, 74, 1}, {1, 71, 0.5f}, {1.5f, 74, 0.5f}, {2, 79, 2}, {4, 76, 1}, {5, 74, 1}, {6, 71, 2}, {8, 72, 1}, {9, 76, 1},
                 {10, 79, 1.5f}, {11.5f, 76, 0.5f}, {12, 74, 2}, {14, 78, 2}};
    return Arrange(st);
}

// Coins pouring into the purse after a rewarded video: a run of bright pings over a rising chime.
Samples RewardJingle()
{
    Samples s;
    const float run[] = {84, 88, 91, 96, 91, 96, 100};
    for (int k = 0; k < 7; ++k) MixInto(s, Pluck(run[k], 0.18f, 1.4f), Frames(0.06f * float(k)), 0.35f);
    for (float m : {72.0f, 76.0f, 79.0f}) MixInto(s, Pluck(m, 0.9f, 0.6f), Frames(0.42f), 0.25f);
    Samples coins(Frames(0.5f));
    Noise n(909);
    Svf high;
    for (size_t i = 0; i < coins.size(); ++i) {
        float t = TimeOf(i);
        float jingle = std::max(0.0f, std::sin(t * kTwoPi * 23.0f));
        coins[i] = high.High(n.White(), 6500.0f) * jingle * Perc(t, 0.01f, 0.45f) * 0.3f;
    }
    MixInto(s, coins, 0);
    Room(s, 0.2f, 0.5f, 0.5f);
    Normalize(s, 0.8f);
    FadeEdges(s);
    return s;
}

} // namespace

void RegisterGameMusic()
{
    AudioLibrary::Register("music_menu", MenuMusic, true);
    AudioLibrary::Register("music_base", BaseMusic, true);
    AudioLibrary::Register("music_challenge", ChallengeMusic, true);
    AudioLibrary::Register("music_play_a", PlayMusicA, true);
    AudioLibrary::Register("music_play_b", PlayMusicB, true);
    AudioLibrary::Register("reward_coins", RewardJingle, false);
}

} // namespace gh
