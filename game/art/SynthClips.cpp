// Recipes of the game's synthesised sounds: effects ("coin", "impact_heavy" ...) and ambient loops
// ("ambient_city" ...), made by the engine's audio library on first use.
#include "game/art/GameArt.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Synth.h"
#include <functional>

namespace gh {
namespace {

using namespace synth;

// ---- effects --------------------------------------------------------------------------------------

// Air pushed past the hand: band-passed noise whose centre sweeps, with a faint tonal zap under it.
Samples Whoosh(float length, float fromHz, float toHz, float attack, uint32_t seed, float zapFrom, float zapTo)
{
    Samples s(Frames(length));
    Noise n(seed);
    Svf band, low;
    Osc zap;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i), u = t / length;
        // The envelope is half a sine: the attack covers its first quarter turn and the rest of
        // the length its second, so the peak falls exactly at `attack`. With "grab" (attack 0.12),
        // t = 0.06 gives sin(pi/4) = 0.71, raised to 1.6 = 0.57. The clamp stops the angle at half
        // a turn, since pow with a fractional exponent gives NaN for a negative sine.
        float env = std::pow(std::sin(kPi * std::min(1.0f, t < attack ? 0.5f * t / attack : 0.5f + 0.5f * (t - attack) / (length - attack))), 1.6f);
        // The sweep is geometric, so it covers equal octaves in equal time: 350 to 2800 Hz passes
        // about 990 Hz halfway. Both ends must be above zero.
        float fc = fromHz * std::pow(toHz / fromHz, u);
        float air = band.Band(n.White(), fc, 1.4f) * 1.6f + low.Low(n.White(), fc * 0.35f) * 0.5f;
        // A `zapFrom` of 0 leaves the tone out, which is how "throw" and the helpers that want
        // plain air call this.
        float z = zapFrom > 0 ? zap.Fm(zapFrom + (zapTo - zapFrom) * u, 0.15f * std::sin(t * 90.0f)) * Perc(t, 0.01f, length * 0.7f) * 0.22f : 0.0f;
        s[i] = air * env + z;
    }
    // Levelled here so that callers can scale the air by a known factor before mixing their own
    // layers over it, as Upgrade and Score do.
    Normalize(s);
    FadeEdges(s);
    return s;
}

// A body striking something: a falling thump, a noise body and, for light hits, a woody knock.
Samples Impact(float strength, uint32_t seed)
{
    // Strength runs from 0 to 1 and drives length, pitch, drive, room and level together. At 0.25
    // the hit lasts 0.4 s and starts at 130 Hz; at 1.0 it lasts 0.85 s and starts at 70 Hz.
    float length = 0.25f + 0.6f * strength;
    Samples s(Frames(length));
    Noise n(seed);
    Svf body, knock, crack;
    Osc thump;
    float f0 = 70.0f + 80.0f * (1 - strength);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        // The pitch drops quickly to 55% of its start, so a full-strength hit falls from 70 to
        // 38.5 Hz.
        float f = f0 * (0.55f + 0.45f * std::exp(-t * 28.0f));
        float th = thump.Sine(f) * Perc(t, 0.002f, 0.10f + 0.35f * strength);
        // One noise sample feeds three filters, so body, knock and crack move together as one
        // event. Each filter holds its own state and can't be shared between layers.
        float w = n.White();
        float b = body.Low(w, 400.0f + 2600.0f * std::exp(-t * 18.0f)) * Perc(t, 0.001f, 0.06f + 0.25f * strength);
        float k = knock.Band(w, 750.0f + 500.0f * (1 - strength), 9.0f) * Perc(t, 0.001f, 0.07f) * 2.5f;
        float c = crack.High(w, 2500.0f) * Perc(t, 0.0005f, 0.012f);
        s[i] = th * (0.7f + 0.5f * strength) + b * 0.8f + k * (0.45f * (1 - strength) + 0.1f) + c * 0.4f;
        s[i] = Drive(s[i], 1.0f + 2.0f * strength);
    }
    // Lighter hits stay dry: "impact_light" skips the room, while "impact_medium" at 0.6 gets a
    // small one of 0.072.
    if (strength > 0.5f) Room(s, 0.12f * strength, 0.35f, 0.3f);
    // Levelled after the room, which changes the peak. Loudness follows strength: about 0.6 for
    // 0.25 and 0.89 for 1.0.
    Normalize(s, 0.5f + 0.39f * strength);
    FadeEdges(s);
    return s;
}

// A fist landing: a thump falling from 130 towards 60 Hz, a slap of high noise that is gone in a
// few hundredths of a second and a dull body under them. The three are summed before Drive, so
// they saturate together as one sound, and no room is added, which keeps it close and short.
Samples Punch()
{
    Samples s(Frames(0.28f));
    Noise n(77);
    Svf slap, body;
    Osc thump;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float th = thump.Sine(60.0f + 70.0f * std::exp(-t * 35.0f)) * Perc(t, 0.001f, 0.14f);
        float w = n.White();
        float sl = slap.High(w, 1600.0f) * Perc(t, 0.0005f, 0.035f);
        float bo = body.Low(w, 900.0f) * Perc(t, 0.001f, 0.09f);
        s[i] = Drive(th * 1.1f + sl * 0.7f + bo * 0.9f, 2.2f);
    }
    Normalize(s);
    FadeEdges(s);
    return s;
}

// A shot in three layers, each slower than the last: a high crack of about 25 ms, noise whose
// low-pass closes from 2800 towards 300 Hz, and a boom falling from 155 to 45 Hz. Heavy drive
// fuses them before the room adds the tail.
Samples Gunshot()
{
    Samples s(Frames(0.45f));
    Noise n(1911);
    Svf crack, body;
    Osc boom;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float w = n.White();
        float c = crack.High(w, 2200.0f) * Perc(t, 0.0003f, 0.025f);
        float b = body.Low(w, 300.0f + 2500.0f * std::exp(-t * 25.0f)) * Perc(t, 0.0008f, 0.2f);
        float m = boom.Sine(45.0f + 110.0f * std::exp(-t * 40.0f)) * Perc(t, 0.0008f, 0.16f);
        s[i] = Drive(c * 1.3f + b * 1.0f + m * 0.9f, 3.0f);
    }
    Room(s, 0.28f, 0.7f, 0.6f);
    Normalize(s);
    // The first fade is kept to half a millisecond because the crack is at its loudest right at
    // the start; the longer one lets the room's tail die out.
    FadeEdges(s, 0.0005f, 0.05f);
    return s;
}

// A blast of 2.2 s before its room: rumbling noise that darkens as its filter closes from 2750
// towards 150 Hz, a sub tone sinking from 81 towards 26 Hz, and random crackles on top. The
// crackles have their own generator, so retiming them leaves the rumble's noise as it was.
Samples Explosion()
{
    const float length = 2.2f;
    Samples s(Frames(length));
    Noise n(4242), crackle(99);
    Svf rumble, crk;
    Osc sub;
    float nextCrackle = 0.02f;
    float crackleLevel = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float r = rumble.Low(n.Brown() + n.White() * 0.3f, 150.0f + 2600.0f * std::exp(-t * 2.2f), 0.9f) * Perc(t, 0.004f, 1.9f);
        float m = sub.Sine(26.0f + 55.0f * std::exp(-t * 6.0f)) * Perc(t, 0.002f, 0.9f);
        // Debris crackles thin out as the blast dies.
        if (t >= nextCrackle) {
            crackleLevel = 0.6f + 0.4f * crackle.Uniform();
            // The wait grows with time. A draw of 0.5 gives 0.07 s at the start but 0.25 s one
            // second in.
            nextCrackle = t + 0.01f + 0.12f * crackle.Uniform() * (1 + t * 3);
        }
        // The decay is applied per sample, halving the level in about 86 samples, so its length in
        // seconds depends on the sample rate.
        crackleLevel *= 0.992f;
        float c = crk.Band(crackle.White(), 1800.0f, 2.0f) * crackleLevel * Perc(t, 0.05f, 1.2f);
        s[i] = Drive(r * 1.4f + m * 1.2f + c * 0.5f, 2.5f);
    }
    Room(s, 0.3f, 0.9f, 1.0f);
    Normalize(s);
    FadeEdges(s, 0.001f, 0.2f);
    return s;
}

// Water hit by something: a wash of noise whose band sinks from 2200 Hz towards 400 Hz, with
// fourteen droplets mixed over it. The droplets draw from a fixed seed, so the scatter is the same
// each time the clip is made.
Samples Splash()
{
    const float length = 0.9f;
    Samples s(Frames(length));
    Noise n(5150), drops(8);
    Svf wash;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float env = Perc(t, 0.012f, 0.55f);
        s[i] = wash.Band(n.White(), 1800.0f * std::exp(-t * 1.5f) + 400.0f, 0.9f) * env * 1.3f;
    }
    // Droplets: tiny rising blips scattered after the hit.
    for (int d = 0; d < 14; ++d) {
        // Time, pitch and then one level per sample come from the same generator in this order, so
        // adding a draw or changing the blip's length moves each later droplet.
        float at = 0.06f + 0.65f * drops.Uniform();
        float f = 700.0f + 1600.0f * drops.Uniform();
        Samples blip(Frames(0.06f));
        Osc o;
        for (size_t i = 0; i < blip.size(); ++i) {
            float t = TimeOf(i);
            // The pitch climbs by 84% over the 0.06 s blip. The level is drawn anew for each
            // sample, which roughens the tone.
            blip[i] = o.Sine(f * (1 + t * 14.0f)) * Perc(t, 0.002f, 0.035f) * (0.25f + 0.2f * drops.Uniform());
        }
        // Later droplets are quieter: one at 0.1 s is mixed at 0.9, one at 0.6 s at 0.4.
        MixInto(s, blip, Frames(at), 1.0f - at);
    }
    Room(s, 0.15f, 0.4f, 0.3f);
    Normalize(s, 0.8f);
    FadeEdges(s);
    return s;
}

// A bright two-note pickup.
Samples Coin()
{
    Samples s(Frames(0.55f));
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float f = t < 0.075f ? NoteHz(83) : NoteHz(88); // B5, then E6
        // Time restarts at the second note so that it gets its own attack and its own short burst
        // of square-wave brightness.
        float tt = t < 0.075f ? t : t - 0.075f;
        float env = t < 0.075f ? Perc(tt, 0.002f, 0.5f) : Perc(tt, 0.002f, 0.42f);
        float tone = a.Sine(f) + 0.35f * b.Square(f * 2, 0.5f) * std::exp(-tt * 20.0f);
        s[i] = tone * env;
    }
    Normalize(s, 0.75f);
    FadeEdges(s);
    return s;
}

// A struck metal tone by frequency modulation. The modulator runs at `ratio` times the pitch; a
// ratio that isn't whole gives the clang of metal, while Score's 2.0 stays sweeter. `index` sets
// the brightness at the strike, which fades faster than the note, leaving nearly a pure tone. The
// result is neither levelled nor faded: callers mix it first and finish the whole clip.
Samples Bell(float hz, float length, float index, float ratio = 3.5f)
{
    Samples s(Frames(length));
    Osc car, mod;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float env = Perc(t, 0.002f, length);
        float m = mod.Sine(hz * ratio) * index * std::exp(-t * 6.0f);
        s[i] = car.Fm(hz, m * 0.25f) * env;
    }
    return s;
}

// Keys on a ring: three quick metallic hits.
Samples Key()
{
    Samples s(Frames(0.8f));
    const float notes[] = {96, 100, 103}; // C7 E7 G7
    // The hits start 70 ms apart at gains 0.6, 0.5 and 0.4, the middle one 1% sharp so the ring
    // isn't a clean chord. The last ends at 0.64 s, inside the 0.8 s buffer.
    for (int k = 0; k < 3; ++k) MixInto(s, Bell(NoteHz(notes[k]) * (k == 1 ? 1.01f : 1.0f), 0.5f, 2.5f, 2.76f), Frames(0.07f * float(k)), 0.6f - 0.1f * float(k));
    Noise n(31);
    Svf clink;
    // This writes straight into `s`, so the 0.03 s burst must stay shorter than the buffer.
    for (size_t i = 0; i < Frames(0.03f); ++i) s[i] += clink.High(n.White(), 5000.0f) * Perc(TimeOf(i), 0.0005f, 0.02f) * 0.4f;
    Room(s, 0.15f, 0.3f, 0.3f);
    Normalize(s, 0.7f);
    FadeEdges(s);
    return s;
}

// A button's tap: a tone sliding from 1700 to 1200 Hz across 70 ms, with a few milliseconds of
// high noise as its edge. The fades are short to suit so brief a clip.
Samples Click()
{
    Samples s(Frames(0.07f));
    Osc o;
    Noise n(3);
    Svf tick;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        s[i] = o.Sine(1700.0f - 500.0f * t / 0.07f) * Perc(t, 0.001f, 0.03f) + tick.High(n.White(), 4000.0f) * Perc(t, 0.0002f, 0.006f) * 0.6f;
    }
    Normalize(s, 0.6f);
    FadeEdges(s, 0.0005f, 0.01f);
    return s;
}

// A tone for melodies: triangle and sine with a touch of FM brightness at the attack.
Samples Note(float midi, float length, float brightness = 1, float vibrato = 0)
{
    Samples s(Frames(length));
    Osc tri, sine, mod;
    float hz = NoteHz(midi);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        // `vibrato` is a depth from 0 to 1, where 1 means 1.2% of the pitch either way. It grows
        // in over the first third of a second, so the note starts in tune.
        float f = hz * (1 + vibrato * 0.012f * std::sin(t * kTwoPi * 5.5f) * std::min(1.0f, t * 3));
        float m = mod.Sine(f * 2) * brightness * std::exp(-t * 8.0f);
        float v = tri.Triangle(f) * 0.55f + sine.Fm(f, m * 0.2f) * 0.6f;
        // The release is capped at 40% of the length so that short notes still have a body: 0.32 s
        // gets 0.128 s, while 0.95 s gets the full 0.15 s.
        s[i] = v * Adsr(t, 0.008f, 0.6f, 0.15f, std::min(0.15f, length * 0.4f), length);
    }
    return s;
}

// A rising arpeggio that lands on a held chord with a bell on top. The buffer starts empty and
// relies on MixInto to lengthen it as notes are added: the four steps start 0.11 s apart, the
// chord and bell share 0.48 s, and the chord ends at 1.43 s.
Samples WinJingle()
{
    Samples s;
    const float arp[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) MixInto(s, Note(arp[k], 0.32f, 1.2f), Frames(0.11f * float(k)), 0.55f);
    for (float m : {72.0f, 76.0f, 79.0f, 84.0f}) MixInto(s, Note(m, 0.95f, 0.8f, 1.0f), Frames(0.48f), 0.32f);
    MixInto(s, Bell(NoteHz(96), 0.9f, 2.0f), Frames(0.48f), 0.25f);
    Room(s, 0.25f, 0.6f, 0.6f);
    Normalize(s);
    FadeEdges(s);
    return s;
}

// Falling "wah" notes through a moving filter.
Samples FailSting()
{
    Samples s;
    const float notes[] = {67, 66, 65, 64}; // G4 F#4 F4 E4
    for (int k = 0; k < 4; ++k) {
        // Notes start every 0.3 s, so the first three leave a 20 ms gap, and the last is held for
        // 0.75 s.
        float len = k == 3 ? 0.75f : 0.28f;
        Samples note(Frames(len));
        Osc saw, sq;
        Svf wah;
        float hz = NoteHz(notes[k]);
        for (size_t i = 0; i < note.size(); ++i) {
            float t = TimeOf(i);
            float vib = k == 3 ? 0.02f * std::sin(t * kTwoPi * 6.0f) * std::min(1.0f, t * 4) : 0.0f;
            // The held note also sags by 4% a second, about 3% flat by its end.
            float f = hz * (1 + vib) * (k == 3 ? (1 - 0.04f * t) : 1.0f);
            float raw = saw.Saw(f) * 0.6f + sq.Square(f * 0.5f) * 0.25f;
            // The filter opens from 500 to 2000 Hz at the middle of the note and closes again,
            // once per note, which makes the "wah".
            float fc = 500.0f + 1500.0f * std::sin(kPi * std::min(1.0f, t / len));
            note[i] = wah.Low(raw, fc, 2.5f) * Adsr(t, 0.015f, 0.8f, 0.1f, 0.08f, len);
        }
        MixInto(s, note, Frames(0.3f * float(k)), 0.8f);
    }
    Room(s, 0.18f, 0.5f, 0.4f);
    Normalize(s, 0.8f);
    FadeEdges(s);
    return s;
}

// Power building up in the gun: a buzzing tone that climbs and brightens.
Samples ChargeHum()
{
    const float length = 2.5f;
    Samples s(Frames(length));
    Osc saw, saw2, sub, trem;
    Svf lp;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i), u = t / length;
        // The pitch climbs geometrically from 70 Hz to 3.2 times that, 224 Hz.
        float f = 70.0f * std::pow(3.2f, u);
        // The second saw is 0.7% sharp, so the pair beats slowly, about once in two seconds at 70
        // Hz and faster as the pitch climbs.
        float raw = saw.Saw(f) * 0.5f + saw2.Saw(f * 1.007f) * 0.5f + sub.Sine(f * 0.5f) * 0.6f;
        float tremolo = 0.75f + 0.25f * trem.Sine(7.0f + 16.0f * u);
        // Squaring the progress holds the brightness back: halfway the cutoff is 1050 Hz, and it
        // reaches 3450 Hz at the end.
        float v = lp.Low(raw, 250.0f + 3200.0f * u * u, 3.0f) * tremolo;
        s[i] = v * std::min(1.0f, t / 0.25f) * (0.5f + 0.5f * u);
    }
    Normalize(s, 0.7f);
    FadeEdges(s, 0.01f, 0.05f);
    return s;
}

// A quiet rising whoosh under five climbing bells. The air peaks at 0.45 s, while the bells are
// still entering, and the last bell runs from 0.43 to 1.03 s, so MixInto extends the clip past the
// whoosh's 0.6 s.
Samples Upgrade()
{
    Samples s = Whoosh(0.6f, 300.0f, 4000.0f, 0.45f, 515, 0, 0);
    for (float& v : s) v *= 0.35f;
    const float notes[] = {84, 88, 91, 96, 100};
    for (int k = 0; k < 5; ++k) MixInto(s, Bell(NoteHz(notes[k]), 0.6f, 1.5f), Frames(0.07f * float(k) + 0.15f), 0.4f);
    Room(s, 0.25f, 0.5f, 0.5f);
    Normalize(s);
    FadeEdges(s);
    return s;
}

// Raising a building: three mallet knocks on timber, a heavy settling thud and a rising sparkle.
Samples Build()
{
    Samples s(Frames(1.3f));
    // Each knock is a little stronger than the one before and has its own seed, so the three don't
    // sound like one sample repeated.
    for (int k = 0; k < 3; ++k) MixInto(s, Impact(0.3f + 0.05f * float(k), uint32_t(601 + k)), Frames(0.13f * float(k)), 0.75f);
    MixInto(s, Impact(0.95f, 611), Frames(0.42f), 0.9f);
    const float notes[] = {79, 83, 86, 91};
    for (int k = 0; k < 4; ++k) MixInto(s, Bell(NoteHz(notes[k]), 0.5f, 1.2f), Frames(0.55f + 0.06f * float(k)), 0.28f);
    Room(s, 0.18f, 0.4f, 0.35f);
    Normalize(s, 0.85f);
    FadeEdges(s);
    return s;
}

// A basket: the net's swish, then a bright two-note pop.
Samples Score()
{
    Samples s = Whoosh(0.28f, 2600.0f, 900.0f, 0.05f, 707, 0, 0);
    for (float& v : s) v *= 0.5f;
    // Pads the whoosh with silence to hold the bells, the later of which ends at 0.65 s.
    s.resize(Frames(0.7f), 0.0f);
    MixInto(s, Bell(NoteHz(88), 0.35f, 1.0f, 2.0f), Frames(0.12f), 0.55f);
    MixInto(s, Bell(NoteHz(95), 0.45f, 1.0f, 2.0f), Frames(0.2f), 0.6f);
    Normalize(s, 0.8f);
    FadeEdges(s);
    return s;
}

// The last seconds of a countdown: a short wooden tick.
Samples Tick()
{
    Samples s(Frames(0.09f));
    Osc o;
    Noise n(909);
    Svf body;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        s[i] = o.Sine(1250.0f) * Perc(t, 0.0008f, 0.04f) * 0.7f + body.Band(n.White(), 2200.0f, 5.0f) * Perc(t, 0.0005f, 0.015f);
    }
    Normalize(s, 0.6f);
    FadeEdges(s, 0.0005f, 0.01f);
    return s;
}

// A lid opening in three stages: a creak, a light knock at 0.3 s as the creak ends, then four
// rising bells from 0.42 s. The buffer starts at the creak's length, and the mixes lengthen it.
Samples ChestOpen()
{
    Samples s(Frames(0.35f));
    Osc creak;
    Noise n(12);
    Svf band;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        // The saw's pitch is disturbed anew on each sample, which turns a steady tone into a
        // scrape.
        float jitter = 1 + 0.3f * n.White();
        s[i] = band.Band(creak.Saw(160.0f * jitter + 60.0f * t), 900.0f, 4.0f) * Adsr(t, 0.03f, 0.7f, 0.1f, 0.08f, 0.35f) * 0.8f;
    }
    MixInto(s, Impact(0.35f, 808), Frames(0.3f), 0.7f);
    const float notes[] = {88, 91, 95, 100};
    for (int k = 0; k < 4; ++k) MixInto(s, Bell(NoteHz(notes[k]), 0.5f, 1.8f), Frames(0.42f + 0.06f * float(k)), 0.3f);
    Room(s, 0.2f, 0.5f, 0.4f);
    Normalize(s);
    FadeEdges(s);
    return s;
}

// A short grunt with a blow under it. A saw falling from 150 to 90 Hz stands in for the voice, and
// two resonant bands at 700 and 1200 Hz shape it like an open vowel. The impact starts at time 0,
// so voice and blow are heard as one.
Samples Hurt()
{
    Samples s(Frames(0.38f));
    Osc voice;
    Svf formant, formant2;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        float raw = voice.Saw(150.0f - 60.0f * t / 0.38f);
        float v = formant.Band(raw, 700.0f, 5.0f) + formant2.Band(raw, 1200.0f, 6.0f) * 0.6f;
        s[i] = Drive(v * 2.0f, 2.0f) * Adsr(t, 0.01f, 0.7f, 0.08f, 0.15f, 0.38f);
    }
    MixInto(s, Impact(0.7f, 202), 0, 0.9f);
    Normalize(s, 0.85f);
    FadeEdges(s);
    return s;
}

// ---- level machines and hazards -------------------------------------------------------------------

// Loops here are made a little longer and folded so their end runs into their start.
constexpr float kMachineFold = 0.25f;

// Rotor blades chopping the air over a turbine's whine.
Samples Rotor()
{
    const float length = 2.0f;
    Samples s(Frames(length + kMachineFold));
    Noise n(3131);
    Svf chop, whine;
    Osc turbine, sub;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        // Thirteen chops a second make 26 whole ones in the two-second loop, so the folded tail
        // meets the start in step. A rate that doesn't fit a whole number of times would stumble
        // at the seam. The 52 Hz tone and the whine's one-second sway fit too.
        float phase = std::fmod(t * 13.0f, 1.0f);
        float pulse = std::exp(-phase * 9.0f);
        float c = chop.Low(n.White(), 260.0f + 500.0f * pulse, 1.2f) * (0.25f + pulse);
        float w = whine.Band(turbine.Saw(1900.0f + 25.0f * std::sin(t * 6.2831853f)), 2000.0f, 6.0f) * 0.08f;
        float b = sub.Sine(52.0f) * (0.2f + 0.5f * pulse);
        s[i] = c * 1.2f + w + b;
    }
    // Folded before levelling, since the overlap can change the peak. Loops skip FadeEdges, which
    // would put a dip at each repeat.
    MakeSeamless(s, kMachineFold);
    Normalize(s, 0.8f);
    return s;
}

// A spinning blade: a gritty buzz with a grinding edge.
Samples SawBuzz()
{
    const float length = 1.0f;
    Samples s(Frames(length + kMachineFold));
    Noise n(4545);
    Osc a, b, wob;
    Svf grind, tone;
    for (size_t i = 0; i < s.size(); ++i) {
        // The wobble turns five whole times in the one-second loop, so the pitch is at the same
        // point of its sway on both sides of the seam.
        float f = 190.0f + 6.0f * wob.Sine(5.0f);
        // The square is tuned just off the octave, so it beats against the saw about twice a
        // second.
        float raw = a.Saw(f) * 0.6f + b.Square(f * 2.01f) * 0.25f;
        float v = tone.Low(raw, 2400.0f, 2.0f) + grind.Band(n.White(), 3800.0f, 3.0f) * 0.35f;
        s[i] = Drive(v, 1.8f);
    }
    MakeSeamless(s, kMachineFold);
    Normalize(s, 0.7f);
    return s;
}

// A burning fuse: hiss with sparks popping in it.
Samples Fuse()
{
    const float length = 1.0f;
    Samples s(Frames(length + kMachineFold));
    Noise n(777), pops(778);
    Svf hiss, pop;
    float level = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // The chance is tested on each sample, so sparks per second follow the sample rate. The
        // sparks' timing has its own generator, apart from the hiss.
        if (pops.Uniform() < 0.0012f) level = 0.6f + 0.4f * pops.Uniform();
        level *= 0.985f;
        float h = hiss.High(n.White(), 4500.0f) * 0.35f;
        float p = pop.Band(n.White(), 2500.0f, 2.0f) * level;
        s[i] = h + p;
    }
    MakeSeamless(s, kMachineFold);
    Normalize(s, 0.6f);
    return s;
}

// A launcher's thump: a deep boom and the rush of what it threw.
Samples Cannon()
{
    Samples s(Frames(0.7f));
    Osc boom;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = TimeOf(i);
        s[i] = boom.Sine(40.0f + 90.0f * std::exp(-t * 18.0f)) * Perc(t, 0.002f, 0.35f);
    }
    // Both layers come from the shared recipes: the impact lands with the boom, and the falling
    // whoosh follows 20 ms later.
    MixInto(s, Impact(0.8f, 606), 0, 0.8f);
    MixInto(s, Whoosh(0.4f, 1800.0f, 400.0f, 0.05f, 607, 0, 0), Frames(0.02f), 0.5f);
    Room(s, 0.2f, 0.6f, 0.5f);
    Normalize(s);
    FadeEdges(s);
    return s;
}

// An enemy arriving through a door: a soft puff of air and a low knock.
Samples Spawn()
{
    Samples s = Whoosh(0.45f, 500.0f, 1600.0f, 0.08f, 919, 0, 0);
    // Whoosh comes back at full level; this lowers it so the knock can be heard through it.
    for (float& v : s) v *= 0.6f;
    MixInto(s, Impact(0.3f, 920), Frames(0.03f), 0.7f);
    Normalize(s, 0.8f);
    FadeEdges(s);
    return s;
}

// The throw is fully charged: a bright ring over a short rising zap.
Samples Charged()
{
    Samples s = Whoosh(0.3f, 800.0f, 5000.0f, 0.1f, 321, 600.0f, 1800.0f);
    for (float& v : s) v *= 0.4f;
    MixInto(s, Bell(NoteHz(96), 0.5f, 1.2f), Frames(0.05f), 0.6f);
    MixInto(s, Bell(NoteHz(103), 0.45f, 1.0f), Frames(0.08f), 0.4f);
    Room(s, 0.15f, 0.4f, 0.4f);
    Normalize(s, 0.85f);
    FadeEdges(s);
    return s;
}

// ---- ambient loops --------------------------------------------------------------------------------
// Made a second longer than they play, then folded so the end runs into the start.
constexpr float kLoopSeconds = 8.0f;
// Makers must fill the fold as well as the loop, nine seconds in all, and finish what they mix in
// before its end: a sound reaching further would lengthen the buffer and with it the loop.
constexpr float kFold = 1.0f;

// The frame shared by the ambient loops: it hands `make` a silent buffer and a seeded noise
// source, then folds and levels the result. The order matters because the fold overlaps sound and
// can change the peak. `peak` is kept low, at 0.4 to 0.45, so these beds sit under the effects.
Samples Ambience(const std::function<void(Samples&, Noise&)>& make, uint32_t seed, float peak)
{
    Samples s(Frames(kLoopSeconds + kFold));
    Noise n(seed);
    make(s, n);
    MakeSeamless(s, kFold);
    Normalize(s, peak);
    return s;
}

// A street heard from afar: a slow low rumble, two cars going by at 2.5 and 6.3 s, and one faint
// horn at 4.6 s, between them.
Samples City()
{
    return Ambience([](Samples& s, Noise& n) {
        Svf rumble, pass;
        for (size_t i = 0; i < s.size(); ++i) {
            float t = TimeOf(i);
            float r = rumble.Low(n.Brown(), 260.0f, 0.8f) * (0.8f + 0.2f * std::sin(t * 0.7f));
            // Two cars passing at different distances.
            float c1 = std::exp(-std::pow((t - 2.5f) / 1.1f, 2.0f)), c2 = std::exp(-std::pow((t - 6.3f) / 1.5f, 2.0f)) * 0.6f;
            // A passing car is brighter as well as louder: the band rises from 500 to about 1400
            // Hz for the nearer car and 1040 Hz for the farther one.
            float fc = 500.0f + 900.0f * (c1 + c2);
            float p = pass.Band(n.White(), fc, 1.2f) * (c1 + c2) * 0.9f;
            s[i] = r * 0.9f + p;
        }
        Samples horn(Frames(0.5f));
        Osc a, b;
        Svf lp;
        for (size_t i = 0; i < horn.size(); ++i) {
            float t = TimeOf(i);
            horn[i] = lp.Low(a.Square(392.0f) + b.Square(494.0f), 900.0f) * Adsr(t, 0.03f, 0.8f, 0.1f, 0.1f, 0.5f) * 0.06f;
        }
        MixInto(s, horn, Frames(4.6f));
    }, 1001, 0.45f);
}

// Wind over open ground. A single gust value drives the loudness and pitch of the wind and the
// whistle above it, so they swell together.
Samples Desert()
{
    return Ambience([](Samples& s, Noise& n) {
        Svf wind, whistle;
        for (size_t i = 0; i < s.size(); ++i) {
            float t = TimeOf(i);
            // Multiplying two sines of different periods makes the gusts uneven; the result stays
            // between 0.2 and 1.
            float gust = 0.6f + 0.4f * std::sin(t * kTwoPi / 4.5f) * std::sin(t * kTwoPi / 9.0f + 1.0f);
            float w = wind.Band(n.White(), 380.0f + 320.0f * gust, 1.6f) * gust;
            // The whistle is silent until the gust passes 0.6, then grows to 0.8 at the strongest
            // gust.
            float wh = whistle.Band(n.White(), 1500.0f + 400.0f * gust, 14.0f) * std::max(0.0f, gust - 0.6f) * 2.0f;
            s[i] = w + wh * 0.5f;
        }
    }, 2002, 0.45f);
}

// Soft, muffled air that swells every six seconds, with five very quiet bells scattered over it.
// The latest bell starts by 7.5 s and lasts 1.2 s, which keeps it inside the nine seconds.
Samples Snow()
{
    return Ambience([](Samples& s, Noise& n) {
        Svf air;
        for (size_t i = 0; i < s.size(); ++i) {
            float t = TimeOf(i);
            float swell = 0.55f + 0.45f * std::sin(t * kTwoPi / 6.0f);
            s[i] = air.Low(n.White(), 700.0f + 600.0f * swell, 0.7f) * swell * 0.8f;
        }
        Noise chimes(73);
        for (int k = 0; k < 5; ++k) {
            float at = 0.5f + 7.0f * chimes.Uniform();
            // Notes are picked in whole-tone steps up from 96, so any two that overlap still sound
            // agreeable.
            float note = 96.0f + float(int(chimes.Uniform() * 5)) * 2.0f;
            MixInto(s, Bell(NoteHz(note), 1.2f, 1.0f), Frames(at), 0.05f);
        }
    }, 3003, 0.4f);
}

// A low hum with two crickets over it. Their periods, 0.72 and 0.95 s, differ so the chirps keep
// drifting against each other, and the higher cricket is quieter, as if farther off.
Samples Night()
{
    return Ambience([](Samples& s, Noise& n) {
        Svf hum;
        for (size_t i = 0; i < s.size(); ++i) s[i] = hum.Low(n.Brown(), 180.0f) * 0.35f;
        // Two crickets chirping at their own pace.
        for (int c = 0; c < 2; ++c) {
            float hz = c == 0 ? 4400.0f : 5100.0f;
            float period = c == 0 ? 0.72f : 0.95f;
            // Stopping 0.3 s before the end leaves room for a whole 0.16 s chirp in the buffer.
            for (float at = 0.1f + 0.3f * float(c); at < kLoopSeconds + kFold - 0.3f; at += period) {
                Samples chirp(Frames(0.16f));
                Osc o;
                for (size_t i = 0; i < chirp.size(); ++i) {
                    float t = TimeOf(i);
                    // Keeping just the upper half of a 28 Hz sine cuts the tone into about five
                    // pips per chirp.
                    float pulses = std::max(0.0f, std::sin(t * kTwoPi * 28.0f));
                    chirp[i] = o.Sine(hz) * pulses * Adsr(t, 0.01f, 1.0f, 0.0f, 0.03f, 0.16f);
                }
                MixInto(s, chirp, Frames(at), c == 0 ? 0.12f : 0.07f);
            }
        }
    }, 4004, 0.4f);
}

// Leaves stirred by a breeze every 4.5 s, with nine bird calls placed at random from a fixed seed.
Samples Forest()
{
    return Ambience([](Samples& s, Noise& n) {
        Svf leaves;
        for (size_t i = 0; i < s.size(); ++i) {
            float t = TimeOf(i);
            float breeze = 0.5f + 0.5f * std::sin(t * kTwoPi / 4.5f);
            s[i] = leaves.Band(n.White(), 2500.0f, 0.8f) * (0.15f + 0.25f * breeze);
        }
        Noise birds(55);
        for (int b = 0; b < 9; ++b) {
            float at = 0.3f + 8.0f * birds.Uniform();
            float f0 = 2200.0f + 1800.0f * birds.Uniform();
            // A call has two to four notes 0.11 s apart. Even the latest, starting near 8.3 s,
            // ends before the nine seconds are up.
            int notes = 2 + int(birds.Uniform() * 3);
            for (int k = 0; k < notes; ++k) {
                Samples chirp(Frames(0.09f));
                Osc o;
                for (size_t i = 0; i < chirp.size(); ++i) {
                    float t = TimeOf(i);
                    // Each note slides up by half its pitch while a fast 300 Hz warble shakes it.
                    chirp[i] = o.Sine(f0 * (1 + 0.5f * t / 0.09f) + 300.0f * std::sin(t * 180.0f)) * Perc(t, 0.005f, 0.08f);
                }
                MixInto(s, chirp, Frames(at + 0.11f * float(k)), 0.12f);
            }
        }
    }, 5005, 0.4f);
}

// Surf made of two noise layers, a low wash and a high hiss, both following the same swell so the
// foam rises and drains with the wave.
Samples Beach()
{
    return Ambience([](Samples& s, Noise& n) {
        Svf wave, hiss;
        for (size_t i = 0; i < s.size(); ++i) {
            float t = TimeOf(i);
            // Two waves every eight seconds: a quick rise, a long wash back.
            float phase = std::fmod(t, 4.0f) / 4.0f;
            // The rise takes 1.2 s of each four-second wave, and the wash back falls to about 9%
            // before the next. Two waves fill the eight-second loop exactly, so the folded tail
            // lines up with the start.
            float swell = phase < 0.3f ? phase / 0.3f : std::exp(-(phase - 0.3f) * 3.5f);
            float w = wave.Low(n.White(), 300.0f + 1500.0f * swell, 0.7f) * (0.3f + 0.7f * swell);
            float h = hiss.High(n.White(), 3500.0f) * swell * 0.15f;
            s[i] = w + h;
        }
    }, 6006, 0.45f);
}

} // namespace

// Ties each sound name to its recipe and hands them to the audio library. Names are what the rest
// of the game asks for, so renaming one here breaks its users. Recipes that take parameters are
// wrapped in lambdas that fix their strength, sweep and seed.
void RegisterGameSounds()
{
    struct Recipe {
        const char* name;
        std::function<Samples()> make;
        // Must agree with the recipe: those marked true end in MakeSeamless, and the one-shots
        // fade their edges instead.
        bool loop;
    };
    const Recipe recipes[] = {
        {"grab", [] { return Whoosh(0.42f, 350.0f, 2800.0f, 0.12f, 11, 280.0f, 900.0f); }, false},
        {"throw", [] { return Whoosh(0.34f, 3200.0f, 380.0f, 0.04f, 12, 0, 0); }, false},
        {"impact_light", [] { return Impact(0.25f, 21); }, false},
        {"impact_medium", [] { return Impact(0.6f, 22); }, false},
        {"impact_heavy", [] { return Impact(1.0f, 23); }, false},
        {"punch", Punch, false},
        {"gunshot", Gunshot, false},
        {"explosion", Explosion, false},
        {"splash", Splash, false},
        {"coin", Coin, false},
        {"key", Key, false},
        {"click", Click, false},
        {"win", WinJingle, false},
        {"fail", FailSting, false},
        {"charge", ChargeHum, false},
        {"upgrade", Upgrade, false},
        {"chest", ChestOpen, false},
        {"build", Build, false},
        {"score", Score, false},
        {"tick", Tick, false},
        {"hurt", Hurt, false},
        {"rotor", Rotor, true},
        {"saw", SawBuzz, true},
        {"fuse", Fuse, true},
        {"cannon", Cannon, false},
        {"spawn", Spawn, false},
        {"charged", Charged, false},
        {"ambient_city", City, true},
        {"ambient_desert", Desert, true},
        {"ambient_snow", Snow, true},
        {"ambient_night", Night, true},
        {"ambient_forest", Forest, true},
        {"ambient_beach", Beach, true},
    };
    for (const Recipe& r : recipes) AudioLibrary::Register(r.name, r.make, r.loop);
    // The music is registered here too, so one call sets up both effects and loops.
    RegisterGameMusic();
}

} // namespace gh
