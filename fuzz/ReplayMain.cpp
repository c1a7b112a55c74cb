// The fuzz targets without libFuzzer, for the test suite: replays the seeds (shipped content and each
// target's own) and the inputs that once found bugs (fuzz/regressions/<target>/), then mutates them for
// a few seconds. scripts/fuzz does the long, coverage-guided runs.
//
//   fuzz_replay TARGET --content DIR --regressions DIR [--seconds S] [--seed N]
#include "engine/core/Log.h"
#include "fuzz/FuzzTargets.h"
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Present only when a sanitizer runtime is linked in; a plain build saves the input from a signal handler.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// Global because the sanitizer's death callback takes no arguments. It must hold the input before
// each run starts.
std::string current;

// A crash shows the input that caused it, so it can be kept as a regression case. Only calls that are
// safe inside a signal handler.
void SaveCurrent()
{
    int fd = ::open("fuzz-crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        for (size_t done = 0; done < current.size();) {
            ssize_t n = ::write(fd, current.data() + done, current.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        ::close(fd);
    }
    static const char note[] = "fuzz_replay: the crashing input is in ./fuzz-crash-input\n";
    [[maybe_unused]] ssize_t ignored = ::write(2, note, sizeof note - 1);
}

void SaveAndDie(int signal)
{
    SaveCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string ReadAll(const std::filesystem::path& p)
{
    // A file that cannot be opened reads as an empty string, which is still a usable input.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void AddFiles(const std::filesystem::path& dir, std::vector<std::string>& corpus)
{
    std::error_code ec;
    // The path may name a single file, as the "settings.json" seed does. A missing path sets `ec`
    // and adds nothing, so a target without a regression folder is fine. In a folder every regular
    // file is taken, whatever its extension.
    if (std::filesystem::is_regular_file(dir, ec)) {
        corpus.push_back(ReadAll(dir));
        return;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) corpus.push_back(ReadAll(it->path()));
}

// Mutations that reach the loaders' edges: bytes flipped, inserted and cut, pieces repeated and
// spliced, and tokens that have broken JSON readers before.
std::string Mutate(const std::vector<std::string>& corpus, std::mt19937_64& rng)
{
    // Gives 0 to n - 1, and 0 for n = 0 so that an empty string causes no division by zero.
    auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    std::string s = corpus[pick(corpus.size())];
    static const char* tokens[] = {"1e400", "-1e999", "18446744073709551616", "[", "{", "]", "}", "\"", ",", ":", "null",
                                   "\"\\u0000\"", "\"\\ud800\"", "\xff", "@templates/", "#", "-1", "2147483648", "1.5",
                                   "true", "\"#\"", "\"@\"", "[[[[[[[[[[[[[[[[", "\n"};
    int steps = 1 + int(pick(4));
    for (int i = 0; i < steps; ++i) {
        // Can equal s.size(), which insert, erase, substr and resize all accept as the end of the
        // string.
        size_t at = pick(s.size() + 1);
        switch (pick(7)) {
        case 0:
            // Flips exactly one bit of one byte.
            if (!s.empty()) s[pick(s.size())] ^= char(1 << pick(8));
            break;
        case 1: s.insert(at, 1, char(rng())); break;
        // Asks for 1 to 16 bytes; erase stops at the end of the string.
        case 2: s.erase(at, pick(16) + 1); break;
        case 3: s.insert(at, tokens[pick(sizeof tokens / sizeof *tokens)]); break;
        case 4: {
            size_t from = pick(s.size() + 1), len = pick(64);
            // Copied out first, because `s` changes with each insertion. Up to 63 bytes repeated
            // up to 8 times add at most 504 bytes.
            std::string piece = s.substr(from, len);
            for (size_t r = pick(8) + 1; r > 0; --r) s.insert(at, piece);
            break;
        }
        case 5: {
            const std::string& other = corpus[pick(corpus.size())];
            size_t from = pick(other.size() + 1);
            // Keeps the head of `s` up to `at` and continues with up to 255 bytes from any point
            // of another input.
            s = s.substr(0, at) + other.substr(from, pick(256));
            break;
        }
        default: s.resize(at); break;
        }
        // Caps the input at 1 MiB after each step, so a large seed cannot make the runs ever
        // slower.
        if (s.size() > (1u << 20)) s.resize(1u << 20);
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET --content DIR --regressions DIR [--seconds S] [--seed N]\n");
        return 2;
    }
    const gh::fuzz::Target* target = gh::fuzz::FindTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzz_replay: no target \"%s\"\n", argv[1]);
        return 2;
    }
    std::string content, regressions;
    double seconds = 3;
    uint64_t seed = 1;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--content")) content = argv[i + 1];
        else if (!std::strcmp(argv[i], "--regressions")) regressions = argv[i + 1];
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    gh::Log::SetEcho(false);
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(SaveCurrent);
    } else {
        for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(signal, SaveAndDie);
    }

    std::vector<std::string> corpus;
    for (const char* s : target->builtinSeeds) corpus.push_back(s);
    for (const char* dir : target->contentSeeds) AddFiles(std::filesystem::path(content) / dir, corpus);
    size_t seeds = corpus.size();
    std::vector<std::string> found;
    AddFiles(std::filesystem::path(regressions) / target->name, found);
    corpus.insert(corpus.end(), found.begin(), found.end());
    if (corpus.empty()) corpus.push_back("{}");

    long runs = 0;
    for (const std::string& input : corpus) {
        current = input;
        target->run(current);
        ++runs;
    }
    std::mt19937_64 rng(seed);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        current = Mutate(corpus, rng);
        target->run(current);
        ++runs;
    }
    std::printf("fuzz %s: %zu seeds, %zu regression inputs, %ld runs, no crash\n", target->name, seeds, found.size(), runs);
    return 0;
}
