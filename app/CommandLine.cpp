/*
 * Turns the program's arguments into an options struct, supplies the help text and picks the
 * default data folder. Parsing runs in two stages: a loop checks and stores each option by itself,
 * then a series of tests refuses combinations that cannot work together. Nothing is printed or
 * started here: the outcome goes back as a result code plus an error text, and the caller acts on
 * it. Text options use the empty string for "not given", which is why empty values are refused
 * during the loop and why the later tests can simply ask whether a field is empty.
 */
#include "app/CommandLine.h"
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace gh::app {
namespace {

// Accepts a decimal number only if it fills the whole text and lies within lo to hi, both
// included: "12" passes, while "12x", " 12" and "+12" fail. A number too large for long long fails
// through r.ec. The range is tested after out is written, so out may hold a refused number when
// this returns false.
bool ParseInt(const char* text, long long lo, long long hi, long long& out)
{
    if (!text || !*text) return false;
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end && out >= lo && out <= hi;
}

// The languages of the text table, as --lang takes them.
constexpr const char* kLanguages[] = {"EN", "DE", "ES", "FR", "IT", "JA", "KO", "PT", "RU", "ZH", "ZT"};

// Built from the table so that the help text and the --lang error name the same codes that
// KnownLanguage accepts.
std::string LanguageList()
{
    std::string list;
    for (const char* code : kLanguages) list += (list.empty() ? "" : ", ") + std::string(code);
    return list;
}

// "ja" and "JA" both name Japanese; anything else not in the table is refused.
bool KnownLanguage(std::string& code)
{
    // Changes the caller's string to capitals in place, even when the code is then refused. The
    // cast is needed because toupper is undefined for negative char values, which bytes above 127
    // can be.
    for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const char* known : kLanguages)
        if (code == known) return true;
    return false;
}

} // namespace

std::string HelpText()
{
    // The language list comes from the table, but the limits, the defaults and the word "eleven"
    // are typed by hand, so they must be changed here whenever the table or the parser changes.
    return "Usage: gravhand [options]\n"
           "  --headless          run without a window, sound or haptics\n"
           "  --frames N          stop after N frames\n"
           "  --seed S            seed of the game's random source (default 12345)\n"
           "  --data-dir DIR      folder for saved progress and logs (default: the XDG data folder)\n"
           "  --scene NAME        start in this scene\n"
           "  --level N           start at level index N\n"
           "  --lang XX           language override (" + LanguageList() + ")\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --size WxH          window size in pixels (default 720x1280, made smaller to fit the screen)\n"
           "  --render-scale S    draw the 3D view at S times the window's resolution for the whole run\n"
           "                      (0.25 to 1; 1 is full resolution) instead of the frame-rate rule's 0.5 to 0.75\n"
           "  --ads MODE          advert provider: normal, fail, nofill, slow\n"
           "  --autoplay          the playing bot plays from level to level, pressing the screens' buttons\n"
           "  --bot               the playing bot plays the level order to its end and reports each level\n"
           "  --autotest          run the level checks over both level lists, write autotest-report.json to\n"
           "                      the data folder; exit status 0 only when every level passed\n"
           "  --difficulty DIR    the bot plays every level of both lists as a person would, 10 times each, and\n"
           "                      writes each level's win rate, median time and throws to DIR/difficulty.csv\n"
           "                      and a chart of them to DIR/difficulty.png (its progress goes to DIR/data unless\n"
           "                      --data-dir names a folder: the player's save is left alone)\n"
           "  --shots DIR         with --autoplay or --bot: write grab.png, throw.png and ragdoll.png to DIR\n"
           "  --record FILE       record every change of the input to FILE, one JSON object a line\n"
           "  --replay FILE       play the input recorded in FILE (same --seed and a fresh --data-dir: same result)\n"
           "  --shots-levels A-B DIR\n"
           "                      write a picture of each level index A to B (as --level counts) to DIR as\n"
           "                      Level<A+1>_<version>.png and on, a second of play apart; then the game ends\n"
           "  --shots-languages DIR\n"
           "                      write a picture of level --level (default 0) in each of the eleven languages\n"
           "                      to DIR as <code>_<version>.png; then the game ends\n"
           "  --shots-state STATE with --shots-levels or --shots-languages: picture the levels Start (as they\n"
           "                      open, the default), Playing, Win or Fail\n"
           "  --capture-frames DIR\n"
           "                      write every frame to DIR/image_0001.png and on, the game clock at 25 frames a second\n"
           "  --stats             print frame time median and p95, draw calls and triangles each second\n"
           "  --no-pacing         no vsync and no waiting for the frame rate: frames as fast as they draw\n"
           "  --verbose           every log line on the terminal (the full log is always in DIR/logs/gravhand.log)\n"
           "  --dev               the developer keys: Space saves a screenshot (and leaves the base), o and t pose the hand\n"
           "  --check-hit-audio LOG RAW\n"
           "                      check that every hit in the game's log (LOG, the [HIT] lines) is heard within\n"
           "                      100 ms in RAW, a recording made with SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=RAW\n"
           "  --version           the version and the date of the build\n"
           "  --help              this text\n";
}

// Fills out as it goes, so after Error it may hold the options read before the bad one. The error
// text is set on every path that returns Error. An option given twice keeps its last value.
ParseResult ParseCommandLine(int argc, char** argv, Options& out, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop's own
        // step then passes it. Whatever comes next is taken, even if it looks like an option:
        // "--scene --bot" names a scene "--bot". On null the error is already written and the
        // caller just returns.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = "option " + a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        // Returns at once: later arguments and the combination tests are not looked at, though a
        // bad option before --help is still an error.
        if (a == "--help" || a == "-h") return ParseResult::Help;
        // Unlike --help this only sets a flag, so the rest of the line must still be valid before
        // the caller prints the version.
        if (a == "--version") { out.version = true; continue; }
        if (a == "--check-hit-audio") {
            const char* log = value("a log file and a recording");
            if (!log) return ParseResult::Error;
            const char* raw = value("a recording after the log file");
            if (!raw) return ParseResult::Error;
            // main starts the audio check when hitLog is not empty, so an empty name would start
            // the game instead.
            if (!*log || !*raw) { error = "--check-hit-audio needs a log file and a recording"; return ParseResult::Error; }
            out.hitLog = log;
            out.hitRecording = raw;
            continue;
        }
        if (a == "--shots-levels") {
            const char* range = value("a level range A-B and a folder");
            if (!range) return ParseResult::Error;
            std::string r = range;
            // The search starts at the second character, so a leading minus sign is not taken for
            // the separator. "3-7" splits at 1 into "3" and "7"; "3-7-9" is refused because "7-9"
            // is not a whole number.
            size_t dash = r.find('-', 1);
            long long from = 0, to = 0;
            if (dash == std::string::npos || !ParseInt(r.substr(0, dash).c_str(), 0, 100000, from) || !ParseInt(r.substr(dash + 1).c_str(), 0, 100000, to)) {
                error = "--shots-levels: \"" + r + "\" is not a range of level indices A-B (0 to 100000 each)";
                return ParseResult::Error;
            }
            const char* dir = value("a folder after the level range");
            if (!dir) return ParseResult::Error;
            if (!*dir) { error = "--shots-levels needs a non-empty folder"; return ParseResult::Error; }
            // Stored only once both the range and the folder have passed. A non-empty shotsLevels
            // is what marks the tool as asked for.
            out.shotsFrom = int(from);
            out.shotsTo = int(to);
            out.shotsLevels = dir;
            continue;
        }
        if (a == "--headless") { out.headless = true; continue; }
        if (a == "--autoplay") { out.autoplay = true; continue; }
        if (a == "--bot") { out.bot = true; continue; }
        if (a == "--autotest") { out.autotest = true; continue; }
        if (a == "--stats") { out.stats = true; continue; }
        if (a == "--no-pacing") { out.noPacing = true; continue; }
        if (a == "--verbose") { out.verbose = true; continue; }
        if (a == "--dev") { out.dev = true; continue; }
        if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return ParseResult::Error;
            // The upper limit fits an int, so the cast below loses nothing. Negative counts are
            // refused because Run reads a negative number as no limit; 0 is allowed and runs no
            // frame.
            if (!ParseInt(v, 0, 1000000000, n)) { error = "--frames: \"" + std::string(v) + "\" is not a number of frames"; return ParseResult::Error; }
            out.frames = int(n);
            continue;
        }
        if (a == "--seed") {
            const char* v = value("a seed");
            if (!v) return ParseResult::Error;
            // The limit is the largest uint32_t, so the cast below keeps every accepted seed
            // unchanged.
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
        // Options with one text value share the missing and empty checks. The last else below
        // handles --ads, so an option added to this condition needs its own branch or it would be
        // checked as an advert mode.
        if (a == "--data-dir" || a == "--scene" || a == "--screenshot" || a == "--lang" || a == "--ads" || a == "--shots"
            || a == "--record" || a == "--replay" || a == "--shots-languages" || a == "--shots-state" || a == "--capture-frames"
            || a == "--difficulty") {
            const char* v = value(a == "--data-dir" ? "a folder" : a == "--screenshot" ? "a file name" : "a value");
            if (!v) return ParseResult::Error;
            if (!*v) { error = a + " needs a non-empty value"; return ParseResult::Error; }
            if (a == "--data-dir") out.dataDir = v;
            else if (a == "--scene") out.scene = v;
            else if (a == "--screenshot") out.screenshot = v;
            else if (a == "--lang") {
                // Works on a copy, so "ja" is stored as "JA" while the error still quotes what was
                // typed.
                std::string code = v;
                if (!KnownLanguage(code)) { error = "--lang: \"" + std::string(v) + "\" is not one of " + LanguageList(); return ParseResult::Error; }
                out.lang = code;
            }
            else if (a == "--shots") out.shots = v;
            else if (a == "--difficulty") out.difficulty = v;
            else if (a == "--record") out.record = v;
            else if (a == "--replay") out.replay = v;
            else if (a == "--shots-languages") out.shotsLanguages = v;
            else if (a == "--capture-frames") out.captureFrames = v;
            else if (a == "--shots-state") {
                std::string s = v;
                // Matched exactly, capitals included: "win" is refused.
                if (s != "Start" && s != "Playing" && s != "Win" && s != "Fail") {
                    error = "--shots-state: \"" + s + "\" is not one of Start, Playing, Win, Fail";
                    return ParseResult::Error;
                }
                out.shotsState = s;
            }
            else {
                std::string m = v;
                if (m != "normal" && m != "fail" && m != "nofill" && m != "slow") { error = "--ads: \"" + m + "\" is not one of normal, fail, nofill, slow"; return ParseResult::Error; }
                out.ads = m;
            }
            continue;
        }
        if (a == "--render-scale") {
            const char* v = value("a scale from 0.25 to 1");
            if (!v) return ParseResult::Error;
            char* end = nullptr;
            float scale = std::strtof(v, &end);
            // Three refusals: no number at all (end did not move), text left after it as in
            // "0.5x", and a value out of range. The range test is written as a negation so that
            // NaN, for which both comparisons are false, is refused too.
            if (end == v || *end != '\0' || !(scale >= 0.25f && scale <= 1.0f)) {
                error = "--render-scale: \"" + std::string(v) + "\" is not a scale from 0.25 to 1";
                return ParseResult::Error;
            }
            out.renderScale = scale;
            continue;
        }
        if (a == "--size") {
            const char* v = value("WIDTHxHEIGHT");
            if (!v) return ParseResult::Error;
            std::string s = v;
            // Splits at the first small x: "720x1280" gives x = 3, then 720 and 1280. A capital X
            // is not found, and a second x makes the height fail as a number.
            size_t x = s.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), 64, 8192, w) || !ParseInt(s.substr(x + 1).c_str(), 64, 8192, h)) {
                error = "--size: \"" + s + "\" is not WIDTHxHEIGHT (64 to 8192 each)";
                return ParseResult::Error;
            }
            out.width = int(w);
            out.height = int(h);
            // Run shrinks the window to fit the display only when this is false, so a size that
            // was asked for is not made smaller that way.
            out.sizeGiven = true;
            continue;
        }
        // Each branch above ends in continue or return, so only an argument that matched none of
        // them gets here.
        error = "unknown option \"" + a + "\"";
        return ParseResult::Error;
    }
    // The combination tests wait until the whole line is read, so the order of the options does
    // not matter.
    if (!out.replay.empty() && (out.autoplay || out.bot || !out.record.empty())) {
        error = "--replay plays recorded input; it cannot be combined with --autoplay, --bot or --record";
        return ParseResult::Error;
    }
    // True for the two tools that picture levels; it is not about out.shots, the folder of
    // --shots, which is tested separately below.
    const bool shots = !out.shotsLevels.empty() || !out.shotsLanguages.empty();
    if (!out.shotsLevels.empty() && !out.shotsLanguages.empty()) {
        error = "--shots-levels and --shots-languages each run the game to their end; give one of them";
        return ParseResult::Error;
    }
    if (!out.shotsState.empty() && !shots) {
        error = "--shots-state goes with --shots-levels or --shots-languages";
        return ParseResult::Error;
    }
    // --shots is missing from this list because the next test catches it: past this point
    // --difficulty implies that neither --autoplay nor --bot is set, and --shots needs one of
    // them.
    if (!out.difficulty.empty() && (out.autoplay || out.bot || out.autotest || !out.replay.empty() || !out.record.empty() || shots)) {
        error = "--difficulty plays every level with its own bot; it cannot be combined with --autoplay, --bot, --autotest, --record, --replay or the screenshot tools";
        return ParseResult::Error;
    }
    if (!out.shots.empty() && !out.autoplay && !out.bot) {
        error = "--shots pictures what the playing bot does; it goes with --autoplay or --bot";
        return ParseResult::Error;
    }
    if (out.headless && !out.shots.empty()) {
        error = "--shots needs a window (run without --headless; SDL_VIDEODRIVER=offscreen works with no display)";
        return ParseResult::Error;
    }
    // One test for both kinds of picture output. If both were given, the message names only the
    // level picture tools.
    if (out.headless && (shots || !out.captureFrames.empty())) {
        error = std::string(shots ? "--shots-levels and --shots-languages need" : "--capture-frames needs") +
                " a window (run without --headless; SDL_VIDEODRIVER=offscreen works with no display)";
        return ParseResult::Error;
    }
    if (shots && (out.autoplay || out.bot || out.autotest || !out.replay.empty())) {
        error = "the screenshot tools load the levels themselves; they cannot be combined with --autoplay, --bot, --autotest or --replay";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

// An empty variable counts as unset. With HOME=/home/player and no XDG_DATA_HOME the result is
// /home/player/.local/share/gravhand; with neither, it is a folder relative to the current
// directory. The folder is only named here: Run creates it.
std::string DefaultDataDir()
{
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/gravhand";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/gravhand";
    return ".gravhand";
}

} // namespace gh::app
