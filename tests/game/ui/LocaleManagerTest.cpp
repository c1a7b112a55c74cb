/*
 * Feeds LocaleManager small JSON tables held in memory and compares the texts, language codes and
 * log lines that come back. The manager has to be given its table through init, which takes effect
 * once; after that getText looks an id up in the current language, then in defaultLang, then in
 * English. fixText puts such a lookup in place of a braced id inside a longer text. Faulty tables,
 * overrides and launch options go through the same calls, and the last test covers the separate
 * FillPlaceholder.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/LaunchOptions.h"
#include "game/ui/LanguageHelper.h"
#include "game/ui/LocaleManager.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

// The device language as the program would hand it over for a device set to this locale.
std::string Device(const char* locale) { return LanguageHelper::CodeFor(LanguageHelper::FromLocaleName(locale)); }

// The gaps are deliberate: "hello" has empty texts for IW and FR, "frOnly" has no English to fall
// back on, "street" grows by a letter in upper case, and "win" needs the Turkish rule for the
// dotless i.
const char* kTable = R"({
  "level":   {"EN": "Level", "DE": "Level", "RU": "Уровень", "TR": "Seviye"},
  "hello":   {"EN": "Hello", "DE": "Hallo", "IW": "", "FR": ""},
  "frOnly":  {"FR": "Bonjour"},
  "enOnly":  {"EN": "English"},
  "street":  {"EN": "street", "DE": "Straße"},
  "win":     {"EN": "win", "TR": "kazandın"}
})";

// Each test gets a new, uninitialised manager. The capture also holds what init logs, so a test
// that looks at lookups alone clears it first.
struct LocaleFixture : ::testing::Test {
    LocaleManager m;
    LogCapture log;
};

TEST_F(LocaleFixture, FallbackChain)
{
    m.init(kTable, "text table", "", Device("en_US.UTF-8"));
    ASSERT_TRUE(m.loadIssues().empty());
    struct Row { const char* lang; const char* defaultLang; const char* id; const char* text; bool warns; };
    const Row rows[] = {
        {"DE", "EN", "hello", "Hallo", false},     // the current language
        {"FR", "DE", "hello", "Hallo", false},     // empty text counts as missing: defaultLang
        {"IT", "DE", "enOnly", "English", false},  // defaultLang missing: "EN"
        {"IT", "EN", "frOnly", "", true},          // none of them: empty and a warning
        {"FR", "EN", "frOnly", "Bonjour", false},
        {"IW", "EN", "hello", "Hello", false},
    };
    // The log is cleared for each row, so a warning from an earlier row cannot count for a later
    // one.
    for (const Row& r : rows) {
        log.Clear();
        m.setLanguage(r.lang);
        m.defaultLang = r.defaultLang;
        EXPECT_EQ(m.getText(r.id, false), r.text) << r.lang << " " << r.id;
        EXPECT_EQ(log.Contains(std::string("[Localization] id not found: ") + r.id), r.warns) << r.lang << " " << r.id;
    }
}

// A label may ask for its text in every frame; without the memory of ids already reported, five
// lookups would give five warnings.
TEST_F(LocaleFixture, MissingLanguageWarnsOncePerId)
{
    m.init(kTable, "text table", "", Device("it_IT.UTF-8"));
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(m.getText("frOnly", true), "");
    EXPECT_EQ(log.Count("[Localization] id not found: frOnly"), 1);
}

// An id that is in no row of the table stays silent, unlike a known id that lacks a usable
// language.
TEST_F(LocaleFixture, UnknownIdIsEmptyAndSilent)
{
    m.init(kTable, "text table", "", Device("de_DE.UTF-8"));
    log.Clear();
    EXPECT_EQ(m.getText("nope", false), "");
    EXPECT_EQ(m.getText("nope", true), "");
    EXPECT_TRUE(log.lines().empty());
}

// The locale name says "he" but the table uses the older code IW. Its "hello" is empty, so the
// lookup goes on to the English text.
TEST_F(LocaleFixture, HebrewDeviceUsesIwAndFallsBackToDefault)
{
    m.init(kTable, "text table", "", Device("he_IL.UTF-8"));
    EXPECT_EQ(m.langCode, "IW");
    EXPECT_EQ(m.getText("hello", false), "Hello");
}

TEST_F(LocaleFixture, OverrideWinsAndIsLoggedOnEveryLookup)
{
    m.init(kTable, "text table", "", Device("ru_RU.UTF-8"));
    m.OVERRIDE_LOCALE = "DE";
    EXPECT_EQ(m.getText("hello", false), "Hallo");
    EXPECT_EQ(m.getText("street", true), "STRASSE");
    EXPECT_EQ(log.Count("[LOCALIZATION] USING OVERRIDE LOCALE:DE"), 2);
    // The override is applied at each lookup and leaves the chosen language alone, so clearing it
    // brings Russian back without another init.
    m.OVERRIDE_LOCALE = "";
    EXPECT_EQ(m.getText("level", false), "Уровень");
}

TEST_F(LocaleFixture, AnOverrideIsWarnedAboutOnceALanguageAndNotWhenItIsTheRunsPurpose)
{
    m.init(kTable, "text table", "", Device("ru_RU.UTF-8"));
    // Counts lines of warning level only, while log.Count takes matching lines of whatever level;
    // the difference between the two is what this test is about.
    auto warnings = [&] {
        int n = 0;
        for (const auto& line : log.lines()) n += line.level == LogLevel::Warning && line.text.find("USING OVERRIDE LOCALE") != std::string::npos;
        return n;
    };
    // Four rounds of two lookups make 8 lines. The language changes to DE, to FR and back to DE,
    // which makes 3 warnings; the second DE in a row adds none.
    for (const char* code : {"DE", "DE", "FR", "DE"}) {
        m.OVERRIDE_LOCALE = code;
        m.getText("hello", false);
        m.getText("street", false);
    }
    EXPECT_EQ(log.Count("USING OVERRIDE LOCALE"), 8) << "every lookup is in the log";
    EXPECT_EQ(warnings(), 3) << "a warning each time the language changes";
    log.Clear();
    m.overrideIntended = true;
    for (const char* code : {"EN", "JA"}) {
        m.OVERRIDE_LOCALE = code;
        m.getText("hello", false);
    }
    EXPECT_EQ(log.Count("USING OVERRIDE LOCALE"), 2);
    EXPECT_EQ(warnings(), 0);
}

// The launch language is passed to init as a language of its own, wins over the Russian device and
// is turned from "de" into "DE". OVERRIDE_LOCALE stays empty, so lookups log nothing about an
// override.
TEST_F(LocaleFixture, LaunchLanguageStandsInForTheDevicesWithoutWarnings)
{
    World world;
    world.Sub<LaunchOptions>().lang = "de";
    world.Sub<LaunchOptions>().deviceLanguage = Device("ru_RU.UTF-8");
    m.init(kTable, "t.json", LocaleManager::LaunchLanguage(world), LocaleManager::DeviceLanguage(world));
    EXPECT_EQ(m.OVERRIDE_LOCALE, "");
    EXPECT_EQ(m.langCode, "DE");
    EXPECT_EQ(m.getText("hello", false), "Hallo");
    EXPECT_EQ(log.Count("USING OVERRIDE LOCALE"), 0);
}

TEST_F(LocaleFixture, NoDeviceLanguageIsEnglishWhateverTheEnvironment)
{
    // A world built by a test has no device language: the machine's locale must not leak in.
    World world;
    EXPECT_EQ(LocaleManager::DeviceLanguage(world), "");
    m.init(kTable, "t.json", LocaleManager::LaunchLanguage(world), LocaleManager::DeviceLanguage(world));
    EXPECT_EQ(m.langCode, "EN");
    EXPECT_EQ(m.getText("level", false), "Level");
}

TEST_F(LocaleFixture, UpperCaseFollowsTheLanguage)
{
    m.init(kTable, "text table", "", Device("tr_TR.UTF-8"));
    EXPECT_EQ(m.getText("win", true), "KAZANDIN");
    EXPECT_EQ(m.fixText("{win} istanbul", true), "KAZANDIN İSTANBUL");
    m.setLanguage("DE");
    EXPECT_EQ(m.fixText("{street}", true), "STRASSE");
}

// What lies between the braces is taken as one id, and an unknown id gives empty text. In "a
// {level} and {level} b" the id is "level} and {level", which leaves "a " and " b" with two spaces
// between them. A brace without its partner stays as it is.
TEST_F(LocaleFixture, FixTextFillsOnePlaceholder)
{
    m.init(kTable, "text table", "", Device("en_GB.UTF-8"));
    struct Row { const char* in; bool upper; const char* out; };
    const Row rows[] = {
        {"{level} 5", true, "LEVEL 5"},
        {"{level} 5", false, "Level 5"},
        {"no braces here", false, "no braces here"},
        {"no braces", true, "NO BRACES"},
        {"a {level} and {level} b", false, "a  b"},        // two placeholders: one span from first { to last }
        {"{hello} {level}", false, ""},
        {"{level}-{level}", false, ""},
        {"({level})", false, "(Level)"},
        {"{lev)el} {level}", false, "{lev)el} Level"},      // ")" stops a match; the next "{" starts one
        {"{{level}}", false, ""},                          // the inner part "{level}" is no id
        {"{unknown} x", false, " x"},
        {"{", false, "{"},
        {"}{", false, "}{"},
        {"{}", false, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(m.fixText(r.in, r.upper), r.out) << r.in;
}

// The second call would change both the table and the language; "Level" and DE show that neither
// was taken.
TEST_F(LocaleFixture, InitRunsOnce)
{
    m.init(kTable, "text table", "", Device("de_DE.UTF-8"));
    m.init(R"({"level": {"EN": "Other"}})", "text table", "", "FR");
    EXPECT_EQ(m.langCode, "DE");
    EXPECT_EQ(m.getText("level", false), "Level");
    EXPECT_EQ(m.getText("hello", false), "Hallo");
}

// Position 3:10 is the brace after "play", where a colon was expected. The manager still counts as
// initialised but has no library, so lookups return the id itself, raised if asked, and fixText
// only drops the braces. Two lookups give one message about the missing table.
TEST_F(LocaleFixture, BrokenTableIsReportedAndIdsShow)
{
    m.init("{\n  \"level\": {\"EN\": \"Level\"},\n  \"play\" {\"EN\": \"Play\"}\n}", "content/text/locale.json", "", "EN");
    ASSERT_EQ(m.loadIssues().size(), 1u);
    EXPECT_NE(m.loadIssues()[0].find("content/text/locale.json:3:10: syntax error"), std::string::npos) << m.loadIssues()[0];
    EXPECT_TRUE(log.Contains("[Localization] content/text/locale.json:3:10: syntax error"));
    EXPECT_TRUE(m.inited);
    EXPECT_EQ(m.library, nullptr);
    EXPECT_EQ(m.getText("level", true), "LEVEL");
    EXPECT_EQ(m.fixText("{play_level} now", false), "play_level now");
    EXPECT_EQ(log.Count("no text table loaded"), 1);
}

// This is valid JSON of the wrong shape, so it is refused after parsing, with the same result as a
// syntax error: no table, and ids as texts.
TEST_F(LocaleFixture, WrongTopLevelLeavesNoTable)
{
    m.init(R"(["level"])");
    EXPECT_EQ(m.library, nullptr);
    ASSERT_EQ(m.loadIssues().size(), 1u);
    EXPECT_NE(m.loadIssues()[0].find("the top level must be an object"), std::string::npos);
    EXPECT_EQ(m.getText("level", false), "level");
}

// One bad member does not cost the rest of the table. Issues give the path as a JSON Pointer, in
// which the slash of the key "a/b" is written ~1. The lower-case "de" is skipped, so "DE" supplies
// "gut".
TEST_F(LocaleFixture, BadMembersAreNamedAndSkipped)
{
    m.init(R"({"level": {"EN": "Level", "DE": 5}, "a/b": "text", "ok": {"de": "klein", "DE": "gut"}})", "t.json", "", "DE");
    std::vector<std::string> expected = {
        "t.json /a~1b: expected an object of language codes to texts, found string \"text\"",
        "t.json /level/DE: expected a string, found number 5",
        "t.json /ok/de: a language code is two upper-case letters such as \"DE\"",
    };
    std::vector<std::string> got = m.loadIssues();
    // Sorted so that the test does not depend on the order in which members are visited.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(m.getText("level", false), "Level");  // the bad text counts as missing
    EXPECT_EQ(m.getText("ok", false), "gut");
}

// The name is passed without its braces. In the second case the value contains the placeholder
// itself, so the search has to go on behind the inserted text; starting over would never end.
TEST(FillPlaceholder, ReplacesEveryOccurrence)
{
    EXPECT_EQ(FillPlaceholder("Play level {LEVEL}", "LEVEL", "12"), "Play level 12");
    EXPECT_EQ(FillPlaceholder("{LEVEL}/{LEVEL}", "LEVEL", "{LEVEL}"), "{LEVEL}/{LEVEL}");
    EXPECT_EQ(FillPlaceholder("开始第{LEVEL}关", "LEVEL", "3"), "开始第3关");
    EXPECT_EQ(FillPlaceholder("no placeholder", "LEVEL", "3"), "no placeholder");
}

} // namespace
} // namespace gh::game
