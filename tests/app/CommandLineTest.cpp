// The command line: what it accepts and refuses, and that the README documents exactly the options
// that --help lists.
#include "app/CommandLine.h"
#include <gtest/gtest.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace gh::app {
namespace {

// Collects the option that opens each indented line, so "  --level N" gives "--level". An option
// mentioned later in a line's description is not picked up. The set drops duplicates and order, so
// two texts can be compared by their names alone.
std::set<std::string> OptionNames(const std::string& text)
{
    std::set<std::string> names;
    // The second group is the name: two hyphens, a lower-case letter, then lower-case letters and
    // hyphens. A space, digit or capital ends it, which keeps argument placeholders out.
    std::regex option(R"((^|\n)\s+(--[a-z][a-z-]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) names.insert((*it)[2]);
    return names;
}

TEST(CommandLine, ReadmeListsTheOptionsOfHelp)
{
    std::ifstream in(std::string(GRAVHAND_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md not found";
    std::stringstream all;
    all << in.rdbuf();
    std::string readme = all.str();
    // The options block is the fenced block that follows the "Command line" heading.
    size_t heading = readme.find("## Command line");
    ASSERT_NE(heading, std::string::npos);
    size_t open = readme.find("```", heading);
    // Starts three characters on, past the opening fence, or the search would find that same fence
    // again and the block would be empty.
    size_t close = readme.find("```", open + 3);
    ASSERT_NE(close, std::string::npos);
    std::set<std::string> documented = OptionNames(readme.substr(open, close - open));
    std::set<std::string> help = OptionNames(HelpText());
    // Without this check two empty sets would compare equal, and the test would pass having
    // compared nothing.
    EXPECT_FALSE(help.empty());
    // Equality works both ways: it fails for an option that the README leaves out and for one that
    // it lists but --help does not.
    EXPECT_EQ(documented, help);
}

// One command line without the program name, and what parsing it must return. The message part is
// looked at only when an error is expected, so it stays empty for Run and Help.
struct Case {
    std::vector<const char*> args;
    ParseResult result;
    std::string errorPart; // for errors: part of the message
};

// Puts the program name in front, as a real argv has it, and takes the list by value so that the
// caller's table keeps its own. The cast drops const from string literals, so the parser must not
// write into its arguments. The list has no null pointer after the last entry, so the parser has
// to go by the count.
ParseResult Parse(std::vector<const char*> args, Options& out, std::string& error)
{
    args.insert(args.begin(), "gravhand");
    return ParseCommandLine(int(args.size()), const_cast<char**>(args.data()), out, error);
}

TEST(CommandLine, AcceptsAndRefuses)
{
    // Most options appear both in a form that is accepted and in one that is refused. The scale
    // range includes its ends: 0.25 and 1 pass, while 0 and 1.5 do not. "nan" has its own row
    // because it compares false with both bounds, so a check for "too small or too large" alone
    // would let it through.
    const Case cases[] = {
        {{"--lang", "JA"}, ParseResult::Run, ""},
        {{"--lang", "ru"}, ParseResult::Run, ""},
        {{"--lang", "XX"}, ParseResult::Error, "\"XX\" is not one of EN, DE"},
        {{"--lang", "english"}, ParseResult::Error, "--lang"},
        {{"--level", "7"}, ParseResult::Run, ""},
        {{"--level", "-1"}, ParseResult::Error, "--level"},
        {{"--level"}, ParseResult::Error, "needs a level index"},
        {{"--frames", "ten"}, ParseResult::Error, "--frames"},
        {{"--autotest-typo"}, ParseResult::Error, "unknown option"},
        {{"--help"}, ParseResult::Help, ""},
        {{"--shots-levels", "3-5", "shots"}, ParseResult::Run, ""},
        {{"--shots-levels", "5", "shots"}, ParseResult::Error, "not a range of level indices"},
        {{"--shots-levels", "3-x", "shots"}, ParseResult::Error, "not a range of level indices"},
        {{"--shots-levels", "3-5"}, ParseResult::Error, "needs a folder after the level range"},
        {{"--shots-languages", "shots", "--shots-state", "Win"}, ParseResult::Run, ""},
        {{"--shots-languages", "shots", "--shots-state", "Dance"}, ParseResult::Error, "not one of Start, Playing, Win, Fail"},
        {{"--shots-state", "Win"}, ParseResult::Error, "goes with --shots-levels or --shots-languages"},
        {{"--headless", "--shots-languages", "shots"}, ParseResult::Error, "need a window"},
        {{"--headless", "--capture-frames", "frames"}, ParseResult::Error, "needs a window"},
        {{"--shots-levels", "0-1", "a", "--shots-languages", "b"}, ParseResult::Error, "give one of them"},
        {{"--shots-levels", "0-1", "a", "--autotest"}, ParseResult::Error, "cannot be combined"},
        {{"--autoplay", "--shots", "shots"}, ParseResult::Run, ""},
        {{"--shots", "shots"}, ParseResult::Error, "goes with --autoplay or --bot"},
        {{"--headless", "--bot", "--shots", "shots"}, ParseResult::Error, "--shots needs a window"},
        {{"--check-hit-audio", "gravhand.log", "out.raw"}, ParseResult::Run, ""},
        {{"--check-hit-audio", "gravhand.log"}, ParseResult::Error, "needs a recording after the log file"},
        {{"--render-scale", "1"}, ParseResult::Run, ""},
        {{"--render-scale", "0.25"}, ParseResult::Run, ""},
        {{"--render-scale", "1.5"}, ParseResult::Error, "\"1.5\" is not a scale from 0.25 to 1"},
        {{"--render-scale", "0"}, ParseResult::Error, "not a scale from 0.25 to 1"},
        {{"--render-scale", "0.5x"}, ParseResult::Error, "not a scale"},
        {{"--render-scale", "nan"}, ParseResult::Error, "not a scale"},
        {{"--render-scale"}, ParseResult::Error, "needs a scale"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an option set by one row cannot make the next one look accepted
        // or refused.
        Options out;
        std::string error;
        ParseResult r = Parse(c.args, out, error);
        EXPECT_EQ(r, c.result) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        if (c.result == ParseResult::Error) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

TEST(CommandLine, LanguageAndLevelReachTheOptions)
{
    Options out;
    std::string error;
    ASSERT_EQ(Parse({"--lang", "ja", "--level", "6"}, out, error), ParseResult::Run);
    // Given as "ja" and stored in capitals, so code that reads the option can rely on one
    // spelling.
    EXPECT_EQ(out.lang, "JA");
    EXPECT_EQ(out.level, 6);
    // Checked before the second parse into the same options, which sets both: they are off unless
    // asked for.
    EXPECT_FALSE(out.stats);
    EXPECT_FALSE(out.noPacing);
    ASSERT_EQ(Parse({"--stats", "--no-pacing"}, out, error), ParseResult::Run);
    EXPECT_TRUE(out.stats);
    EXPECT_TRUE(out.noPacing);
    // A new object, so the values below come from this command line alone. "12-49" is split at the
    // hyphen into the two level indices.
    Options shots;
    ASSERT_EQ(Parse({"--shots-levels", "12-49", "out/levels", "--shots-state", "Fail"}, shots, error), ParseResult::Run);
    EXPECT_EQ(shots.shotsFrom, 12);
    EXPECT_EQ(shots.shotsTo, 49);
    EXPECT_EQ(shots.shotsLevels, "out/levels");
    EXPECT_EQ(shots.shotsState, "Fail");
    EXPECT_EQ(shots.renderScale, 0.0f) << "no --render-scale leaves the scale to the frame-rate rule";
    ASSERT_EQ(Parse({"--render-scale", "0.9"}, shots, error), ParseResult::Run);
    // Compared with a tolerance because 0.9 has no exact binary form. The zero above can be
    // compared exactly: it marks a scale that was not given, and the command line refuses 0 as a
    // value.
    EXPECT_FLOAT_EQ(shots.renderScale, 0.9f);
}

} // namespace
} // namespace gh::app
