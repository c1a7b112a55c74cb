// Figures for the presentation services: mixing cost per audio block, tween and animator cost per
// frame, and the time to synthesise the clip library.
#include "bench/BenchSupport.h"
#include "engine/anim/Animator.h"
#include "game/art/Rigs.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/reflect/Templates.h"
#include <chrono>
#include <cstdio>

using namespace gh;
using Clock = std::chrono::steady_clock;

static double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

int main()
{
    gh::bench::RegisterEverything();
    std::printf("load average %.1f\n", gh::bench::LoadAverage());
    {
        // The clock covers the synthesis of the whole clip list. The byte total is built in the
        // same loop from the returned sample vectors, two bytes a sample.
        auto t0 = Clock::now();
        size_t bytes = 0;
        for (const std::string& n : AudioLibrary::Names()) bytes += AudioLibrary::Synthesized(n)->samples.size() * sizeof(int16_t);
        auto t1 = Clock::now();
        std::printf("synthesising %zu clips: %.0f ms, %.1f MB of samples\n", AudioLibrary::Names().size(), Ms(t0, t1), double(bytes) / 1e6);
    }
    {
        World world;
        AudioMixer& mixer = world.Sub<AudioMixer>();
        // The timed loop below pulls the blocks by hand through Render.
        mixer.SetAutoAdvance(false);
        const int voices = 32;
        for (int i = 0; i < voices; ++i) {
            GameObject* go = world.CreateObject("Source");
            // The sources stand in a grid of eight by four: x runs from -4 to 3 and z from 0 to 3,
            // so source 13 is at (1, 0, 1).
            go->transform().SetPosition(Vector3(float(i % 8) - 4, 0, float(i / 8)));
            auto* s = go->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->clip = AudioLibrary::Get(world, i % 2 ? "ambient_city" : "charge");
            s->loop = true;
            s->spatialBlend = 1;
            // Pitches step from 0.80 to 1.11, so no two voices read their clip at the same rate.
            s->pitch = 0.8f + 0.01f * float(i);
            s->Play();
        }
        // One frame runs before the clock starts, which keeps first-frame work out of the block
        // figure.
        world.Frame(1.0f / 60.0f);
        // Room for 512 frames of two channels, which is 1024 floats; Render gets the frame count,
        // not the float count.
        std::vector<float> out(512 * 2);
        const int blocks = 2000;
        auto t0 = Clock::now();
        for (int b = 0; b < blocks; ++b) mixer.Render(out.data(), 512);
        auto t1 = Clock::now();
        double perBlock = Ms(t0, t1) / blocks;
        // At 48 frames a millisecond a block lasts 512 / 48 = 10.67 ms, so a mixing time of 0.32
        // ms prints as 3.0%.
        std::printf("mixing %d voices: %.3f ms per 512-frame block (%.1f%% of its %.2f ms of sound)\n", voices, perBlock,
                    100.0 * perBlock / (512.0 / 48.0), 512.0 / 48.0);
    }
    {
        World world;
        const int n = 2000;
        for (int i = 0; i < n; ++i) {
            GameObject* go = world.CreateObject("Box");
            // The endless back-and-forth loop keeps the tweens moving for the whole measured run,
            // whatever its length.
            Tween::Move(go->transform(), Vector3(float(i), 1, 0), 10.0f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
        }
        world.Frame(1.0f / 60.0f);
        auto t0 = Clock::now();
        const int frames = 300;
        world.RunFrames(frames);
        auto t1 = Clock::now();
        std::printf("%d moving tweens: %.3f ms per frame\n", n, Ms(t0, t1) / frames);
    }
    {
        World world;
        const int n = 20;
        for (int i = 0; i < n; ++i) {
            GameObject* rig = BuildMannequinSkeleton(world);
            auto* a = rig->AddComponent<Animator>();
            a->controller = world.Sub<AssetLibrary>().Get<AnimatorController>("anim/enemy");
            // SetFloat makes the animator prepare its controller and enter the default state, so
            // that cost falls before the clock. The controller therefore has to be assigned first.
            a->SetFloat("RunSpeed", 0.7f);
        }
        world.Frame(1.0f / 60.0f);
        auto t0 = Clock::now();
        const int frames = 300;
        world.RunFrames(frames);
        auto t1 = Clock::now();
        std::printf("%d enemy animators (blended locomotion): %.3f ms per frame\n", n, Ms(t0, t1) / frames);
    }
    return 0;
}
