// The random source gives the same numbers whatever the compiler and standard library: this program
// prints the generator's words and every mapping for a few seeds and streams and checks them against
// the values pinned below. scripts/test also builds it against a second standard library and compares
// the two outputs line by line. It uses no test framework, so it builds with nothing but the header.
#include "engine/audio/Synth.h"
#include "engine/core/Random.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    char s[16];
    std::snprintf(s, sizeof s, "%08x", u);
    return s;
}

std::vector<std::string> Compute()
{
    std::vector<std::string> lines;
    auto line = [&](std::string name, auto&& draw, int count) {
        for (int i = 0; i < count; ++i) name += " " + draw();
        lines.push_back(name);
    };
    auto hex = [](uint32_t w) {
        char s[16];
        std::snprintf(s, sizeof s, "%08x", w);
        return std::string(s);
    };
    // The generator's published reference run (seed 42, stream 54).
    gh::Random reference(42, 54);
    line("words 42/54", [&] { return hex(reference.NextU32()); }, 6);
    gh::Random plain(12345);
    line("Range(0,100) 12345", [&] { return std::to_string(plain.Range(0, 100)); }, 8);
    gh::Random play = gh::Random::Named(12345, "play");
    line("play Range(-3,4)", [&] { return std::to_string(play.Range(-3, 4)); }, 8);
    line("play value", [&] { return Bits(play.value()); }, 4);
    line("play Range(-1.5,2.5)", [&] { return Bits(play.Range(-1.5f, 2.5f)); }, 4);
    gh::Random wide = gh::Random::Named(7, "spawners");
    line("spawners Range(min,max)", [&] { return std::to_string(wide.Range(INT32_MIN, INT32_MAX)); }, 3);
    line("spawners insideUnitSphere", [&] {
        gh::Vector3 v = wide.insideUnitSphere();
        return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z);
    }, 2);
    line("spawners insideUnitCircle", [&] {
        gh::Vector2 v = wide.insideUnitCircle();
        return Bits(v.x) + "," + Bits(v.y);
    }, 2);
    gh::synth::Noise noise(77);
    line("synthesis noise 77", [&] { return Bits(noise.White()); }, 4);
    return lines;
}

// Pinned on the first toolchain; every toolchain must print exactly these.
const char* const kPinned[] = {
    "words 42/54 a15c02b7 7b47f409 ba1d3330 83d2f293 bfa4784b cbed606e",
    "Range(0,100) 12345 9 26 14 74 3 82 86 75",
    "play Range(-3,4) -1 -2 3 0 -1 0 -2 -3",
    "play value 3e78f16c 3f6e8117 3e38ca38 3f72bb5c",
    "play Range(-1.5,2.5) 3ec88980 bf1a4e48 bf69b9ec 3dea7b20",
    "spawners Range(min,max) -682819717 1915870686 281946959",
    "spawners insideUnitSphere bf4160c0,bdd89e40,3d105e20 bee88914,bf11b2e6,bd2d2300",
    "spawners insideUnitCircle 3e825444,3f6f062a be98fd00,3e43bc30",
    "synthesis noise 77 bf24f4e8 bd466f40 beaae2b8 beecac64",
};

} // namespace

int main()
{
    std::vector<std::string> lines = Compute();
    int wrong = 0;
    size_t pinned = sizeof kPinned / sizeof kPinned[0];
    for (size_t i = 0; i < lines.size(); ++i) {
        std::printf("%s\n", lines[i].c_str());
        if (i >= pinned || lines[i] != kPinned[i]) {
            std::fprintf(stderr, "portable_random: line %zu differs from the pinned values:\n  got      %s\n  expected %s\n", i + 1,
                         lines[i].c_str(), i < pinned ? kPinned[i] : "(nothing)");
            ++wrong;
        }
    }
    if (lines.size() != pinned) {
        std::fprintf(stderr, "portable_random: %zu lines computed, %zu pinned\n", lines.size(), pinned);
        ++wrong;
    }
    return wrong ? 1 : 0;
}
