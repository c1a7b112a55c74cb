#include "app/CommandLine.h"
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace gh::app {
namespace {

bool ParseInt(const char* text, long long lo, long long hi, long long& out)
{
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end && out >= lo && out <= hi;
}

// The languages of the text table, as --lang takes them.
constexpr const char* kLanguages[] = {"EN", "DE", "ES", "FR", "IT", "JA", "KO", "PT", "RU", "ZH", "ZT"};

std::string LanguageList()
{
    std::string list;
    for (const char* code : kLanguages) list += (list.empty() ? "" : ", ") + std::string(code);
    return list;
}

// "ja" and "JA" both name Japanese; anything else not in the table is refused.
bool KnownLanguage(std::string& code)
{
    for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* known : kLanguages)
        if (code == known) return true;
    return false;
}

} // namespace

std::string HelpText()
{
    return "Usage: gravhand [options]\n"
           "  --headless          run without a window, sound or haptics\n"
           "  --frames N          stop after N frames\n"
           "  --seed S            seed of the game's random source (default 12345)\n"
           "  --data-dir DIR      folder for saved progress and logs (default: the XDG data folder)\n"
           "  --scene NAME        start in this scene\n"
           "  --level N           start at level index N\n"
           "  --lang XX           language override (" + LanguageList() + ")\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --size WxH          window size in pixels (default 720x1280)\n"
           "  --ads MODE          advert provider: normal, fail, nofill, slow\n"
           "  --autoplay          the playing bot plays from level to level, pressing the screens' buttons\n"
           "  --bot               the playing bot plays the level order to its end and reports each level\n"
           "  --autotest          run the level checks over both level lists, write autotest-report.json to\n"
           "                      the data folder; exit status 0 only when every level passed\n"
           "  --shots DIR         with --autoplay: write grab.png, throw.png and ragdoll.png to DIR\n"
           "  --record FILE       record every change of the input to FILE, one JSON object a line\n"
           "  --replay FILE       play the input recorded in FILE (same --seed and a fresh --data-dir: same result)\n"
           "  --stats             print frame time median and p95, draw calls and triangles each second\n"
           "  --no-pacing         no vsync and no waiting for the frame rate: frames as fast as they draw\n"
           "  --verbose           every log line on the terminal (the full log is always in DIR/logs/gravhand.log)\n"
           "  --help              this text\n";
}

ParseResult ParseCommandLine(int argc, char** argv, Options& out, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = "option " + a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--help" || a == "-h") return ParseResult::Help;
        if (a == "--headless") { out.headless = true; continue; }
        if (a == "--autoplay") { out.autoplay = true; continue; }
        if (a == "--bot") { out.bot = true; continue; }
        if (a == "--autotest") { out.autotest = true; continue; }
        if (a == "--stats") { out.stats = true; continue; }
        if (a == "--no-pacing") { out.noPacing = true; continue; }
        if (a == "--verbose") { out.verbose = true; continue; }
        if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return ParseResult::Error;
            if (!ParseInt(v, 0, 1000000000, n)) { error = "--frames: \"" + std::string(v) + "\" is not a number of frames"; return ParseResult::Error; }
            out.frames = int(n);
            continue;
        }
        if (a == "--seed") {
            const char* v = value("a seed");
            if (!v) return ParseResult::Error;
            if (!ParseInt(v, 0, 4294967295LL, n)) { error = "--seed: \"" + std::string(v) + "\" is not a number from 0 to 4294967295"; return ParseResult::Error; }
            out.seed = uint32_t(n);
            continue;
        }
        if (a == "--level") {
            const char* v = value("a level index");
            if (!v) return ParseResult::Error;
            if (!ParseInt(v, 0, 100000, n)) { error = "--level: \"" + std::string(v) + "\" is not a level index"; return ParseResult::Error; }
            out.level = int(n);
            continue;
        }
        if (a == "--data-dir" || a == "--scene" || a == "--screenshot" || a == "--lang" || a == "--ads" || a == "--shots"
            || a == "--record" || a == "--replay") {
            const char* v = value(a == "--data-dir" ? "a folder" : a == "--screenshot" ? "a file name" : "a value");
            if (!v) return ParseResult::Error;
            if (!*v) { error = a + " needs a non-empty value"; return ParseResult::Error; }
            if (a == "--data-dir") out.dataDir = v;
            else if (a == "--scene") out.scene = v;
            else if (a == "--screenshot") out.screenshot = v;
            else if (a == "--lang") {
                std::string code = v;
                if (!KnownLanguage(code)) { error = "--lang: \"" + std::string(v) + "\" is not one of " + LanguageList(); return ParseResult::Error; }
                out.lang = code;
            }
            else if (a == "--shots") out.shots = v;
            else if (a == "--record") out.record = v;
            else if (a == "--replay") out.replay = v;
            else {
                std::string m = v;
                if (m != "normal" && m != "fail" && m != "nofill" && m != "slow") { error = "--ads: \"" + m + "\" is not one of normal, fail, nofill, slow"; return ParseResult::Error; }
                out.ads = m;
            }
            continue;
        }
        if (a == "--size") {
            const char* v = value("WIDTHxHEIGHT");
            if (!v) return ParseResult::Error;
            std::string s = v;
            size_t x = s.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), 64, 8192, w) || !ParseInt(s.substr(x + 1).c_str(), 64, 8192, h)) {
                error = "--size: \"" + s + "\" is not WIDTHxHEIGHT (64 to 8192 each)";
                return ParseResult::Error;
            }
            out.width = int(w);
            out.height = int(h);
            continue;
        }
        error = "unknown option \"" + a + "\"";
        return ParseResult::Error;
    }
    if (!out.replay.empty() && (out.autoplay || out.bot || !out.record.empty())) {
        error = "--replay plays recorded input; it cannot be combined with --autoplay, --bot or --record";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

std::string DefaultDataDir()
{
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/gravhand";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/gravhand";
    return ".gravhand";
}

} // namespace gh::app
