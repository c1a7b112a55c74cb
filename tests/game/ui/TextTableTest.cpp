// The shipped text table: it loads cleanly and every text exists in every language the game ships.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/LocaleManager.h"
#include "game/ui/TextCase.h"
#include "engine/render/text/FontCollection.h"
#include "engine/render/text/Utf8.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <regex>
#include <set>

namespace gh::game {
namespace {

const char* const kShippedLanguages[] = {"EN", "DE", "ES", "FR", "IT", "JA", "KO", "PT", "RU", "ZH", "ZT"};

std::string ContentDir() { return WorldSetup::Startup().contentDir; }

// Reads the table afresh for each test and keeps it twice: the raw text to feed LocaleManager, and
// the parsed JSON to walk entries directly. A failed read ends SetUp before parsing, and the test
// body is then skipped.
struct ShippedTable : ::testing::Test {
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(ReadTextFile(TextTablePath(ContentDir()), text, error)) << error;
        doc = nlohmann::json::parse(text);
    }
    std::string text;
    nlohmann::json doc;
};

// Collects each {...} run, braces included. Being a set, it ignores order and repeats: "{A} of
// {B}, {A}" gives {A} and {B}, so a translation may reorder its placeholders.
std::set<std::string> Placeholders(const std::string& s)
{
    std::set<std::string> out;
    static const std::regex re("\\{[^}]*\\}");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) out.insert(it->str());
    return out;
}

TEST_F(ShippedTable, LoadsWithoutProblems)
{
    LogCapture log;
    LocaleManager m;
    m.init(text, "content/text/locale.json");
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(m.loadIssues().empty()) << m.loadIssues().front();
    ASSERT_NE(m.library, nullptr);
    EXPECT_GE(m.library->size(), 100u);
}

TEST_F(ShippedTable, EveryIdHasEveryLanguage)
{
    for (auto& [id, entry] : doc.items()) {
        for (const char* lang : kShippedLanguages) {
            // Must stop the test here: entry[lang] on a missing key would insert a null, and
            // reading that as a string throws.
            ASSERT_TRUE(entry.contains(lang)) << id << " has no " << lang;
            const std::string t = entry[lang].get<std::string>();
            EXPECT_FALSE(t.empty()) << id << "/" << lang << " is empty";
            EXPECT_EQ(t.find_first_of("\t\r"), std::string::npos) << id << "/" << lang;
            // The copy made through c_str() ends at the first NUL, so the two differ exactly when
            // the text holds one.
            EXPECT_EQ(t, std::string(t.c_str())) << id << "/" << lang << " holds a NUL";
            // Code fills named placeholders; a translation must keep exactly the same ones.
            EXPECT_EQ(Placeholders(t), Placeholders(entry["EN"].get<std::string>())) << id << "/" << lang;
            EXPECT_TRUE(IsUtf8(t)) << id << "/" << lang << " is not UTF-8";
        }
    }
}

TEST_F(ShippedTable, HoldsTheIdsTheGameLooksUp)
{
    for (const char* id : {"level", "play_level", "doublekill", "triplekill", "megakill"})
        EXPECT_TRUE(doc.contains(id)) << id;
    EXPECT_NE(doc["play_level"]["EN"].get<std::string>().find("{LEVEL}"), std::string::npos);
    // The automated level check reads the English level title.
    LocaleManager m;
    m.init(text);
    m.setLanguage("EN");
    // The expected title is in capitals; the space and the number are appended here, not taken
    // from the table.
    EXPECT_EQ(m.getText("level", true) + " 7", "LEVEL 7");
}

// Every character of every text, upper-cased too, is drawn by some installed font: no missing-glyph boxes.
TEST_F(ShippedTable, EveryCharacterHasAGlyph)
{
    auto fonts = FontCollection::Shared();
    ASSERT_FALSE(fonts->empty()) << "no fonts installed (scripts/setup installs them)";
    for (auto& [id, entry] : doc.items()) {
        for (const char* lang : kShippedLanguages) {
            const std::string t = entry[lang].get<std::string>();
            // Upper-casing can bring in characters the text itself lacks, such as É from é, so
            // both forms are checked.
            for (const std::string& s : {t, ToUpper(t, lang)}) {
                for (size_t pos = 0; pos < s.size();) {
                    // DecodeUtf8 moves pos past what it read, which is why the loop has no
                    // increment of its own.
                    uint32_t cp = DecodeUtf8(s, pos);
                    if (cp == ' ') continue;
                    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
                        int face = fonts->FaceFor(char32_t(cp), style);
                        // Guards the face lookup below against a negative index. Glyph 0 is a
                        // font's missing-glyph box, so a face being found is not enough.
                        ASSERT_GE(face, 0);
                        EXPECT_NE(fonts->face(face).GlyphIndex(char32_t(cp)), 0u)
                            << id << "/" << lang << ": U+" << std::hex << cp << " has no glyph";
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace gh::game
